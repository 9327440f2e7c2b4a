#include "engine/formats/png_alpha.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/formats/inflate.h"

namespace eng {
namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint32_t kMaxSide = 16384;

std::uint32_t be32(std::span<const unsigned char> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

int channels(int colourType) {
    switch (colourType) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 3:
            return 1;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

unsigned char paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

std::optional<AlphaMask> fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<AlphaMask> readPngAlpha(std::span<const unsigned char> png, std::string* error) {
    if (png.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), png.begin()))
        return fail(error, "not a PNG file");
    std::uint32_t width = 0, height = 0;
    int depth = 0, colourType = -1, interlace = 0;
    std::vector<unsigned char> packed;
    std::vector<std::uint8_t> paletteAlpha;
    bool ended = false;
    for (std::size_t at = 8; at + 12 <= png.size() && !ended;) {
        const std::uint32_t length = be32(png, at);
        if (length > png.size() - at - 12) return fail(error, "a chunk runs past the end");
        const std::span<const unsigned char> type = png.subspan(at + 4, 4);
        const std::span<const unsigned char> data = png.subspan(at + 8, length);
        auto is = [&](const char* name) { return std::equal(type.begin(), type.end(), name); };
        if (is("IHDR")) {
            if (length < 13) return fail(error, "short IHDR");
            width = be32(data, 0);
            height = be32(data, 4);
            depth = data[8];
            colourType = data[9];
            interlace = data[12];
        } else if (is("tRNS")) {
            paletteAlpha.assign(data.begin(), data.end());
        } else if (is("IDAT")) {
            packed.insert(packed.end(), data.begin(), data.end());
        } else if (is("IEND")) {
            ended = true;
        }
        at += 12 + length;
    }
    const int n = channels(colourType);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return fail(error, "size out of range");
    if (depth != 8 || n == 0) return fail(error, "only 8-bit pictures are read");
    if (interlace != 0) return fail(error, "interlaced pictures are not read");

    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(n);
    const std::size_t rows = height;
    std::string why;
    auto raw = inflateAuto(packed, (stride + 1) * rows, &why);
    if (!raw || raw->size() < (stride + 1) * rows) return fail(error, "image data cannot be unpacked");

    AlphaMask mask;
    mask.width = static_cast<int>(width);
    mask.height = static_cast<int>(height);
    mask.alpha.assign(static_cast<std::size_t>(width) * rows, 255);
    std::vector<unsigned char> prior(stride, 0), line(stride);
    const auto bpp = static_cast<std::size_t>(n);
    for (std::size_t y = 0; y < rows; ++y) {
        const unsigned char* in = raw->data() + y * (stride + 1);
        const unsigned char filter = in[0];
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= bpp ? line[i - bpp] : 0;
            const int b = prior[i];
            const int c = i >= bpp ? prior[i - bpp] : 0;
            int v = in[1 + i];
            switch (filter) {
                case 0:
                    break;
                case 1:
                    v += a;
                    break;
                case 2:
                    v += b;
                    break;
                case 3:
                    v += (a + b) / 2;
                    break;
                case 4:
                    v += paeth(a, b, c);
                    break;
                default:
                    return fail(error, "unknown row filter");
            }
            line[i] = static_cast<unsigned char>(v & 0xFF);
        }
        std::uint8_t* out = mask.alpha.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned char* px = line.data() + x * bpp;
            if (colourType == 6 || colourType == 4) {
                out[x] = px[bpp - 1];
            } else if (colourType == 3) {
                out[x] = px[0] < paletteAlpha.size() ? paletteAlpha[px[0]] : 255;
            }
        }
        std::swap(prior, line);
    }
    return mask;
}

}  // namespace eng
