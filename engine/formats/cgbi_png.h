#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

/// PNG files as phone build tools rewrite them for one platform's loader: a "CgBI" chunk before the
/// header, image data packed as bare deflate (no zlib header or checksum), pixels in blue, green, red
/// (, alpha) order with the colour already multiplied by alpha. Ordinary PNG readers refuse them.

/// The file starts with the PNG signature and a CgBI chunk.
bool isCgbiPng(std::span<const unsigned char> bytes);

/// The same picture as an ordinary 8-bit RGBA PNG (straight alpha). Only what those tools write is read:
/// 8 bits per channel, RGB or RGBA, not interlaced; anything else, or damage, gives nothing and the
/// reason in `error`.
std::optional<std::vector<unsigned char>> cgbiToPng(std::span<const unsigned char> bytes,
                                                    std::string* error = nullptr);

}  // namespace eng
