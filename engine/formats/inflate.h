#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

/// Unpacks one gzip or zlib stream (its header decides which), refusing output beyond `maxBytes` so
/// that a small hostile file cannot expand into gigabytes. Bytes after the end of the stream are ignored.
std::optional<std::vector<unsigned char>> inflateAuto(std::span<const unsigned char> packed,
                                                      std::size_t maxBytes, std::string* error = nullptr);

/// The same for a bare deflate stream, without a zlib or gzip header and trailer.
std::optional<std::vector<unsigned char>> inflateRaw(std::span<const unsigned char> packed,
                                                     std::size_t maxBytes, std::string* error = nullptr);

}  // namespace eng
