#include "engine/formats/cgbi_png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/formats/inflate.h"
#include "tests/engine/formats/helpers.h"

namespace eng {
namespace {

using formats_test::cgbiPng;

// Two rows of two pixels, blue-green-red-alpha and premultiplied, the first row written with the Sub
// filter, the second with Paeth.
//   row 0: red at alpha 128 (0, 0, 128, 128) and (10, 20, 30) opaque (30, 20, 10, 255);
//          Sub: 0 0 128 128, then 30-0 20-0 10-128 255-128 = 30 20 138 127.
//   row 1: blue at alpha 64 (64, 0, 0, 64) and clear (0, 0, 0, 0); Paeth against row 0:
//          no left neighbour, so the byte above predicts: 64-0 0-0 0-128 64-128 = 64 0 128 192;
//          then (left, up, up-left) = (64, 30, 0) picks left: 0-64 = 192; (0, 20, 0) picks up:
//          0-20 = 236; (0, 10, 128) picks left: 0; (64, 255, 128) picks up-left: 0-128 = 128.
// Straight alpha: 128 * 255 / 128 = 255, and 64 * 255 / 64 = 255; a clear pixel stays all 0.
TEST(CgbiPng, RowsAreUnfilteredReorderedAndUnpremultiplied) {
    const std::vector<unsigned char> rows = {1, 0,  0, 128, 128, 30,  20,  138, 127,  //
                                             4, 64, 0, 128, 192, 192, 236, 0,   128};
    const std::vector<unsigned char> file = cgbiPng(2, 2, rows);
    ASSERT_TRUE(isCgbiPng(file));
    std::string error;
    const auto png = cgbiToPng(file, &error);
    ASSERT_TRUE(png) << error;
    EXPECT_FALSE(isCgbiPng(*png));
    // Signature, then the header chunk of a 2 x 2, 8-bit RGBA picture.
    const std::vector<unsigned char> head(png->begin(), png->begin() + 33);
    const std::vector<unsigned char> want = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0,
                                             0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 2,
                                             0,    0,   0,   2,   8,    6,    0,    0,    0};
    EXPECT_EQ(std::vector<unsigned char>(head.begin(), head.begin() + 29), want);
    // The image data, unpacked: each row unfiltered (filter byte 0), RGBA with straight alpha.
    const std::size_t length = (std::size_t{(*png)[33]} << 24) | (std::size_t{(*png)[34]} << 16) |
                               (std::size_t{(*png)[35]} << 8) | (*png)[36];
    ASSERT_EQ(std::string(png->begin() + 37, png->begin() + 41), "IDAT");
    const auto pixels = inflateAuto(std::span<const unsigned char>(png->data() + 41, length), 100, &error);
    ASSERT_TRUE(pixels) << error;
    EXPECT_EQ(*pixels, (std::vector<unsigned char>{0, 255, 0, 0, 128, 10, 20, 30, 255,  //
                                                   0, 0, 0, 255, 64, 0, 0, 0, 0}));
}

TEST(CgbiPng, WhatItCannotReadIsRefusedWithTheReason) {
    const std::vector<unsigned char> row = {0, 1, 2, 3, 4};
    struct Case {
        const char* what;
        std::vector<unsigned char> file;
        const char* reason;
    };
    std::vector<unsigned char> cut = cgbiPng(1, 1, row);
    cut.resize(cut.size() - 20);
    std::vector<unsigned char> plain = cgbiPng(1, 1, row);
    plain[12] = 'I';
    const Case cases[] = {
        {"16 bits a channel", cgbiPng(1, 1, row, 6, 16), "only 8-bit RGB or RGBA"},
        {"grey", cgbiPng(1, 1, row, 0), "only 8-bit RGB or RGBA"},
        {"too few pixels", cgbiPng(2, 1, row), "wrong size"},
        {"an unknown filter", cgbiPng(1, 1, std::vector<unsigned char>{7, 1, 2, 3, 4}), "unknown row filter"},
        {"cut short", cut, "truncated"},
        {"an ordinary PNG", plain, "not a CgBI PNG"},
        {"no pixels at all", cgbiPng(0, 1, {}), "size out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(cgbiToPng(c.file, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace eng
