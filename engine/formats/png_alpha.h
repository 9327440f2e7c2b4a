#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

/// How opaque each pixel of a picture is, row 0 at the top: what hit tests need to tell a picture's
/// drawn part from the empty part of its box.
struct AlphaMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;  // width * height, row by row

    /// 0 outside the picture.
    std::uint8_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)];
    }
};

/// The alpha of a PNG file's pixels. Reads 8-bit grey, grey with alpha, RGB, RGBA and palette pictures
/// (palette alpha from tRNS), not interlaced; a picture without alpha is opaque everywhere. Anything else, or
/// a damaged file, gives none (and the reason in `error`).
std::optional<AlphaMask> readPngAlpha(std::span<const unsigned char> file, std::string* error = nullptr);

}  // namespace eng
