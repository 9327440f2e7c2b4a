#include "engine/formats/cgbi_png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/formats/inflate.h"

namespace eng {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint32_t kMaxSide = 16384;
constexpr std::size_t kMaxRawBytes = std::size_t{256} << 20;

std::uint32_t be32(std::span<const unsigned char> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

void chunk(std::vector<unsigned char>& out, std::string_view type, std::span<const unsigned char> data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t from = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const auto crc = crc32(0, out.data() + from, static_cast<uInt>(out.size() - from));
    put32(out, static_cast<std::uint32_t>(crc));
}

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

bool isCgbiPng(std::span<const unsigned char> bytes) {
    return bytes.size() >= 16 && std::equal(kSignature, kSignature + 8, bytes.begin()) && bytes[12] == 'C' &&
           bytes[13] == 'g' && bytes[14] == 'B' && bytes[15] == 'I';
}

std::optional<std::vector<unsigned char>> cgbiToPng(std::span<const unsigned char> bytes,
                                                    std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<unsigned char>> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!isCgbiPng(bytes)) return fail("not a CgBI PNG");
    std::uint32_t width = 0, height = 0;
    int channels = 0;
    bool header = false;
    std::vector<unsigned char> packed;
    std::size_t at = 8;
    for (bool end = false; !end && at < bytes.size();) {
        if (at + 12 > bytes.size()) return fail("truncated");
        const std::uint32_t length = be32(bytes, at);
        if (length > bytes.size() - at - 12) return fail("truncated");
        const std::string_view type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        const std::span<const unsigned char> data = bytes.subspan(at + 8, length);
        if (type == "IHDR") {
            if (length != 13) return fail("bad header");
            width = be32(data, 0);
            height = be32(data, 4);
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
                return fail("size out of range");
            if (data[8] != 8 || (data[9] != 6 && data[9] != 2) || data[10] != 0 || data[11] != 0 ||
                data[12] != 0)
                return fail("only 8-bit RGB or RGBA without interlacing is read");
            channels = data[9] == 6 ? 4 : 3;
            header = true;
        } else if (type == "IDAT") {
            if (!header) return fail("image data before the header");
            packed.insert(packed.end(), data.begin(), data.end());
        } else if (type == "IEND") {
            end = true;
        }
        at += 12 + std::size_t{length};
    }
    if (!header || packed.empty()) return fail("no image data");

    const std::size_t stride = std::size_t{width} * static_cast<std::size_t>(channels);
    const std::size_t rawSize = (stride + 1) * height;
    if (rawSize > kMaxRawBytes) return fail("size out of range");
    std::string why;
    const auto raw = inflateRaw(packed, rawSize, &why);
    if (!raw) return fail("image data: " + why);
    if (raw->size() != rawSize) return fail("image data of the wrong size");

    // Undo the row filters, then reorder to RGBA with straight alpha; each row goes out unfiltered.
    std::vector<unsigned char> rows(std::size_t{height} * (std::size_t{width} * 4 + 1));
    std::vector<unsigned char> previous(stride, 0), current(stride);
    const auto bpp = static_cast<std::size_t>(channels);
    for (std::size_t y = 0; y < height; ++y) {
        const unsigned char* in = raw->data() + y * (stride + 1);
        const unsigned char filter = in[0];
        if (filter > 4) return fail("unknown row filter");
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= bpp ? current[i - bpp] : 0, b = previous[i],
                      c = i >= bpp ? previous[i - bpp] : 0;
            const int predictor = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? paeth(a, b, c)
                                                : 0;
            current[i] = static_cast<unsigned char>(in[1 + i] + predictor);
        }
        unsigned char* out = rows.data() + y * (std::size_t{width} * 4 + 1);
        out[0] = 0;
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned char* p = current.data() + x * bpp;
            const unsigned alpha = channels == 4 ? p[3] : 255;
            auto straight = [alpha](unsigned v) {
                return alpha == 0 ? 0u : std::min(255u, (v * 255 + alpha / 2) / alpha);
            };
            unsigned char* q = out + 1 + x * 4;
            q[0] = static_cast<unsigned char>(straight(p[2]));
            q[1] = static_cast<unsigned char>(straight(p[1]));
            q[2] = static_cast<unsigned char>(straight(p[0]));
            q[3] = static_cast<unsigned char>(alpha);
        }
        std::swap(previous, current);
    }

    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> idat(size);
    if (compress2(idat.data(), &size, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK)
        return fail("cannot pack the picture again");
    idat.resize(size);

    std::vector<unsigned char> png(kSignature, kSignature + 8);
    std::vector<unsigned char> ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", {});
    return png;
}

}  // namespace eng
