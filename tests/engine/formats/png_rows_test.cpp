// The chunk walk and row unfilter under both PNG readers, on files put together chunk by chunk.
#include "engine/formats/png_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/formats/helpers.h"

namespace eng {
namespace {

using Bytes = std::vector<unsigned char>;
using formats_test::bytes;
using formats_test::pngChunk;
using formats_test::put32;

Bytes header(std::uint32_t width, std::uint32_t height, int colourType = 6, int depth = 8,
             std::size_t length = 13) {
    Bytes h;
    put32(h, width);
    put32(h, height);
    h.insert(h.end(), {static_cast<unsigned char>(depth), static_cast<unsigned char>(colourType), 0, 0, 0});
    h.resize(length);
    return h;
}

/// The signature, then the chunks in order.
Bytes file(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes out(kPngSignature.begin(), kPngSignature.end());
    for (const auto& [type, data] : chunks) pngChunk(out, type, data);
    return out;
}

TEST(PngChunks, HeaderFieldsPaletteAlphaAndTheJoinedImageData) {
    Bytes ihdr = header(3, 2);
    ihdr[8] = 16;  // every field its own value, to see each read from its own byte
    ihdr[9] = 4;
    ihdr[10] = 5;
    ihdr[11] = 6;
    ihdr[12] = 1;
    Bytes png = file({{"CgBI", {1, 2, 3, 4}},
                      {"IHDR", ihdr},
                      {"tRNS", {0, 77}},
                      {"IDAT", bytes("ab")},
                      {"tEXt", bytes("note")},
                      {"IDAT", bytes("cd")},
                      {"IEND", {}}});
    png.insert(png.end(), {'x', 'y', 'z'});  // after the end: not read
    std::string error;
    const auto chunks = readPngChunks(png, &error);
    ASSERT_TRUE(chunks) << error;
    EXPECT_EQ(chunks->width, 3u);
    EXPECT_EQ(chunks->height, 2u);
    EXPECT_EQ(chunks->depth, 16);
    EXPECT_EQ(chunks->colourType, 4);
    EXPECT_EQ(chunks->compression, 5);
    EXPECT_EQ(chunks->filterMethod, 6);
    EXPECT_EQ(chunks->interlace, 1);
    EXPECT_EQ(chunks->paletteAlpha, (Bytes{0, 77}));
    EXPECT_EQ(chunks->packed, bytes("abcd"));
    EXPECT_EQ(chunks->rawSize(), 2u * (3 * 2 * 2 + 1));
}

TEST(PngChunks, RowLengthFollowsColourTypeDepthAndWidth) {
    struct Case {
        int colourType, depth;
        std::uint32_t width;
        std::size_t stride;
    };
    const Case cases[] = {
        {6, 8, 3, 12}, {2, 8, 5, 15}, {4, 16, 3, 12}, {0, 1, 9, 2}, {3, 4, 3, 2}, {0, 8, 1, 1}, {5, 8, 3, 0},
    };
    for (const Case& c : cases) {
        PngChunks png;
        png.width = c.width;
        png.colourType = c.colourType;
        png.depth = c.depth;
        EXPECT_EQ(png.stride(), c.stride) << "colour type " << c.colourType << ", depth " << c.depth;
    }
}

TEST(PngChunks, DamagedWalksAndSizesOutOfRangeAreRefusedWithTheReason) {
    const Bytes data = {1};
    Bytes tail = file({{"IHDR", header(1, 1)}, {"IDAT", data}});
    tail.insert(tail.end(), {0, 0, 0, 0, 'I'});
    Bytes past = file({{"IHDR", header(1, 1)}, {"IDAT", data}});
    past[past.size() - 10] = 2;  // the last chunk claims one byte more than there is
    Bytes badSignature = file({{"IHDR", header(1, 1)}, {"IDAT", data}});
    badSignature[3] = 'X';
    struct Case {
        const char* what;
        Bytes png;
        const char* reason;
    };
    const Case cases[] = {
        {"no bytes", {}, "not a PNG file"},
        {"a damaged signature", badSignature, "not a PNG file"},
        {"a few bytes after the last chunk", tail, "truncated"},
        {"a chunk longer than the file", past, "truncated"},
        {"a short header", file({{"IHDR", header(1, 1, 6, 8, 12)}, {"IDAT", data}}), "bad header"},
        {"a long header", file({{"IHDR", header(1, 1, 6, 8, 14)}, {"IDAT", data}}), "bad header"},
        {"no width", file({{"IHDR", header(0, 1)}, {"IDAT", data}}), "size out of range"},
        {"too tall", file({{"IHDR", header(1, kPngMaxSide + 1)}, {"IDAT", data}}), "size out of range"},
        {"unpacking to more than the most", file({{"IHDR", header(8192, 8192)}, {"IDAT", data}}),
         "size out of range"},
        {"image data first", file({{"IDAT", data}, {"IHDR", header(1, 1)}}), "image data before the header"},
        {"no image data", file({{"IHDR", header(1, 1)}, {"IEND", {}}}), "no image data"},
        {"no header", file({{"IEND", {}}}), "no image data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(readPngChunks(c.png, &error));
        EXPECT_EQ(error, c.reason);
    }
    // Just below the most that may be unpacked: 8191 x 8192 RGBA is (8191 * 4 + 1) * 8192 bytes.
    const auto largest = readPngChunks(file({{"IHDR", header(8191, 8192)}, {"IDAT", data}}));
    ASSERT_TRUE(largest);
    EXPECT_LE(largest->rawSize(), kPngMaxRawBytes);
}

// A first row is unfiltered as if a row of zeros stood above it; an unknown filter leaves it alone.
TEST(PngRows, FirstRowAndUnknownFilter) {
    const Bytes filtered = {200, 7, 90, 255, 3, 180, 77, 17};
    for (unsigned char filter = 0; filter <= 4; ++filter) {
        SCOPED_TRACE(static_cast<int>(filter));
        Bytes first = filtered, belowZeros = filtered;
        const Bytes zeros(filtered.size(), 0);
        ASSERT_TRUE(unfilterPngRow(filter, first, {}, 2));
        ASSERT_TRUE(unfilterPngRow(filter, belowZeros, zeros, 2));
        EXPECT_EQ(first, belowZeros);
    }
    Bytes row = filtered;
    const Bytes above(filtered.size(), 9);
    EXPECT_FALSE(unfilterPngRow(5, row, above, 2));
    EXPECT_EQ(row, filtered);
}

// Paeth breaks ties left first, then up. One byte a pixel; the first byte of each row is set
// up (Paeth with no left neighbour predicts from above) so that the second sees the wanted neighbours.
TEST(PngRows, PaethTiesGoLeftFirstThenUp) {
    struct Case {
        const char* what;
        Bytes above, filtered, unfiltered;
    };
    const Case cases[] = {
        // left 5, up 20, up-left 10: the estimate 15 is 10 from left, 5 from up and from up-left.
        {"up over up-left", {10, 20}, {251, 0}, {5, 20}},
        // left 6, up 12, up-left 10: the estimate 8 is 2 from left and from up-left, 4 from up.
        {"left over up-left", {10, 12}, {252, 0}, {6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes row = c.filtered;
        ASSERT_TRUE(unfilterPngRow(4, row, c.above, 1));
        EXPECT_EQ(row, c.unfiltered);
    }
}

}  // namespace
}  // namespace eng
