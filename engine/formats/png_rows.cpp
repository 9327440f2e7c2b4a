/*
 * Splits a PNG file into its header fields and joined image data, and undoes the filters of
 * unpacked rows. readPngChunks fills a PngChunks, whose channels and stride give the size the data
 * must unpack to. unfilterPngRow then works on one row at a time, top to bottom, as a row's filter
 * may refer to the one above.
 */
#include "engine/formats/png_rows.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <string_view>

namespace eng {
namespace {

// Big-endian; the caller has made sure that four bytes follow `at`.
std::uint32_t be32(std::span<const unsigned char> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

// Picks the neighbour nearest to a + b - c, with ties going to a, then b. For a 10, b 20, c 15 the
// estimate is 15, so c wins.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

std::optional<PngChunks> fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

int PngChunks::channels() const {
    switch (colourType) {
        case 0:
        case 3:
            return 1;
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

// Rounded up to whole bytes: 9 pixels of 1 bit take 2 bytes.
std::size_t PngChunks::stride() const {
    const std::size_t bits =
        std::size_t{width} * static_cast<std::size_t>(channels()) * static_cast<std::size_t>(depth);
    return (bits + 7) / 8;
}

std::optional<PngChunks> readPngChunks(std::span<const unsigned char> file, std::string* error) {
    if (file.size() < kPngSignature.size() ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), file.begin()))
        return fail(error, "not a PNG file");
    PngChunks png;
    bool header = false;
    for (std::size_t at = kPngSignature.size(); at < file.size();) {
        // Length, type and CRC take 4 bytes each. Checking for these 12 first keeps the
        // subtraction in the next test from wrapping below zero.
        if (file.size() - at < 12) return fail(error, "truncated");
        const std::uint32_t length = be32(file, at);
        if (length > file.size() - at - 12) return fail(error, "truncated");
        const std::string_view type(reinterpret_cast<const char*>(file.data() + at + 4), 4);
        const std::span<const unsigned char> data = file.subspan(at + 8, length);
        at += 12 + std::size_t{length};
        if (type == "IHDR") {
            if (length != 13) return fail(error, "bad header");
            png.width = be32(data, 0);
            png.height = be32(data, 4);
            png.depth = data[8];
            png.colourType = data[9];
            png.compression = data[10];
            png.filterMethod = data[11];
            png.interlace = data[12];
            // rawSize needs the depth and colour type, so the fields are filled in before this
            // test.
            if (png.width == 0 || png.height == 0 || png.width > kPngMaxSide || png.height > kPngMaxSide ||
                png.rawSize() > kPngMaxRawBytes)
                return fail(error, "size out of range");
            header = true;
        } else if (type == "tRNS") {
            png.paletteAlpha.assign(data.begin(), data.end());
        } else if (type == "IDAT") {
            if (!header) return fail(error, "image data before the header");
            // Several IDAT chunks form one packed stream, so they are joined in file order.
            png.packed.insert(png.packed.end(), data.begin(), data.end());
        } else if (type == "IEND") {
            break;
        }
    }
    if (!header || png.packed.empty()) return fail(error, "no image data");
    return png;
}

bool unfilterPngRow(unsigned char filter, std::span<unsigned char> row, std::span<const unsigned char> above,
                    std::size_t bpp) {
    assert(bpp > 0 && (above.empty() || above.size() == row.size()));
    const std::size_t n = row.size();
    const bool first = above.empty();
    auto up = [&](std::size_t i) -> int { return first ? 0 : above[i]; };
    // The cast keeps the sum modulo 256, as PNG filters require: 250 + 10 gives 4.
    auto add = [&](std::size_t i, int predictor) { row[i] = static_cast<unsigned char>(row[i] + predictor); };
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (std::size_t i = bpp; i < n; ++i) add(i, row[i - bpp]);
            return true;
        case 2:
            for (std::size_t i = 0; i < n; ++i) add(i, up(i));
            return true;
        case 3:
            // The sum is taken as int, so 200 + 100 halves to 150 without losing its top bit.
            for (std::size_t i = 0; i < n; ++i) add(i, ((i >= bpp ? row[i - bpp] : 0) + up(i)) / 2);
            return true;
        case 4:
            for (std::size_t i = 0; i < n; ++i) {
                const int left = i >= bpp ? row[i - bpp] : 0;
                const int corner = i >= bpp ? up(i - bpp) : 0;
                add(i, paeth(left, up(i), corner));
            }
            return true;
        default:
            return false;
    }
}

}  // namespace eng
