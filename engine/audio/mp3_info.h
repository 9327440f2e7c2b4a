#pragma once

#include <optional>
#include <span>

namespace eng {

/// The playing time in seconds of an MPEG audio layer III stream (MPEG-1, 2 or 2.5), read from its frame
/// headers; nothing when the data is not such a stream. A leading ID3v2 tag is skipped. An encoder's
/// Xing/Info frame is not counted as audio, and the encoder delay and padding in its LAME tag are taken off,
/// as gapless decoders do. Free-format streams are not recognised.
std::optional<double> mp3Duration(std::span<const unsigned char> data);

}  // namespace eng
