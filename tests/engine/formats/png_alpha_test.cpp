// PNG pictures made here byte by byte (zlib for the data), so that each colour type and row filter is
// known exactly, and read back for their alpha.
#include "engine/formats/png_alpha.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the highest byte first, the byte order PNG uses for its lengths, sizes and CRCs: 3
// becomes 0 0 0 3.
void put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>((v >> s) & 0xFF));
}

// The length counts the data alone, but the CRC covers the type and the data, so those two are
// joined in `typed` before it is computed. `type` must have at least four characters.
void chunk(Bytes& png, const char* type, const Bytes& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put32(png, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// Ties go to a, then b, then c: for a 5, b 20, c 10 the estimate is 15, both b and c are 5 away,
// and b wins.
int paethOf(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

/// Rows of raw pixel bytes, each written with `filter` (0..4), as a complete PNG.
Bytes makePng(int width, int colourType, int channels, const std::vector<Bytes>& rows, int filter,
              const Bytes& trns = {}, int depth = 8, int interlace = 0) {
    // The row above the first counts as zeros. `rows` must not be empty, and no row may be longer
    // than the first, because `prior` is indexed by the same i.
    Bytes raw, prior(rows.front().size(), 0);
    for (const Bytes& row : rows) {
        raw.push_back(static_cast<unsigned char>(filter));
        for (std::size_t i = 0; i < row.size(); ++i) {
            const auto n = static_cast<std::size_t>(channels);
            // a is the same channel one pixel to the left and c the one above it; both are 0 in
            // the first pixel.
            const int a = i >= n ? row[i - n] : 0, b = prior[i], c = i >= n ? prior[i - n] : 0;
            // A filter above 4 predicts 0, so the bytes go out unchanged under a filter number the
            // reader has to refuse.
            const int predicted = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? paethOf(a, b, c)
                                                : 0;
            // Differences wrap modulo 256: with Sub, the second green of the first RGBA row is 5 -
            // 200 = -195, stored as 61.
            raw.push_back(static_cast<unsigned char>((row[i] - predicted) & 0xFF));
        }
        // The next row is predicted from raw bytes, not filtered ones, since a reader has the
        // restored row at that point.
        prior = row;
    }
    // compress needs room for the worst case and then sets packedSize to the length it really
    // wrote, hence the resize.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(rows.size()));
    // Depth and interlace change just the header; the rows stay 8-bit and in plain order.
    header.insert(header.end(), {static_cast<unsigned char>(depth), static_cast<unsigned char>(colourType), 0,
                                 0, static_cast<unsigned char>(interlace)});
    chunk(png, "IHDR", header);
    if (!trns.empty()) chunk(png, "tRNS", trns);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

// RGBA rows of three pixels whose values make every predictor matter.
const std::vector<Bytes> kRgba = {
    {10, 200, 30, 0, 250, 5, 90, 128, 7, 7, 7, 255},
    {60, 40, 220, 255, 3, 180, 77, 17, 140, 90, 12, 64},
};

TEST(PngAlpha, EveryRowFilterGivesTheSameAlpha) {
    for (int filter = 0; filter <= 4; ++filter) {
        SCOPED_TRACE(filter);
        std::string error;
        const auto mask = eng::readPngAlpha(makePng(3, 6, 4, kRgba, filter), &error);
        ASSERT_TRUE(mask) << error;
        EXPECT_EQ(mask->width, 3);
        EXPECT_EQ(mask->height, 2);
        EXPECT_EQ(mask->alpha, (std::vector<std::uint8_t>{0, 128, 255, 255, 17, 64}));
        EXPECT_EQ(mask->at(1, 1), 17);
        // x = 3 is one past the row. Plain indexing, 0 * 3 + 3, would land on the 255 that starts
        // the second row.
        EXPECT_EQ(mask->at(3, 0), 0) << "outside";
        EXPECT_EQ(mask->at(0, -1), 0) << "outside";
    }
}

TEST(PngAlpha, ColourTypesWithAndWithoutAlpha) {
    struct Case {
        const char* name;
        int colourType;
        int channels;
        std::vector<Bytes> rows;
        Bytes trns;
        std::vector<std::uint8_t> alpha;
    };
    // The palette has three pixels but two tRNS bytes, so entry 2 has no alpha of its own and must
    // come out as 255.
    const Case cases[] = {
        {"grey with alpha", 4, 2, {{9, 0, 9, 200}}, {}, {0, 200}},
        {"grey", 0, 1, {{0, 99}}, {}, {255, 255}},
        {"rgb", 2, 3, {{1, 2, 3, 4, 5, 6}}, {}, {255, 255}},
        {"palette, alpha for the first two entries", 3, 1, {{0, 1, 2}}, {0, 77}, {0, 77, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = static_cast<int>(c.rows.front().size()) / c.channels;
        const auto mask = eng::readPngAlpha(makePng(width, c.colourType, c.channels, c.rows, 1, c.trns));
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->alpha, c.alpha);
    }
}

TEST(PngAlpha, WhatItCannotReadGivesNone) {
    Bytes truncated = makePng(3, 6, 4, kRgba, 0);
    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the CRC of the image data
    // and its last four bytes.
    truncated.resize(truncated.size() - 20);
    Bytes notPng = makePng(3, 6, 4, kRgba, 0);
    notPng[1] = 'X';
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"not a PNG", notPng},
        {"16-bit", makePng(3, 6, 4, kRgba, 0, {}, 16)},
        {"interlaced", makePng(3, 6, 4, kRgba, 0, {}, 8, 1)},
        {"an unknown row filter", makePng(3, 6, 4, kRgba, 5)},
        {"cut short", truncated},
        {"empty", {}},
    };
    for (const auto& [name, png] : cases) {
        std::string error;
        EXPECT_FALSE(eng::readPngAlpha(png, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

}  // namespace
