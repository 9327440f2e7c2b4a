#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

/// The eight bytes every PNG file starts with.
inline constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

/// The largest picture side we read; beyond any texture a phone can hold.
inline constexpr std::uint32_t kPngMaxSide = 16384;
/// The most unpacked image data (rows with their filter bytes) we accept, so that a small file cannot
/// claim gigabytes.
inline constexpr std::size_t kPngMaxRawBytes = std::size_t{256} << 20;

/// What the chunks of a PNG file say: the header's fields, the palette's alpha (tRNS) and the image data
/// of every IDAT chunk joined, still packed.
struct PngChunks {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0;
    int colourType = 0;
    int compression = 0;
    int filterMethod = 0;
    int interlace = 0;
    std::vector<unsigned char> paletteAlpha;
    std::vector<unsigned char> packed;

    /// Samples a pixel has in this colour type; 0 for a type PNG does not define.
    int channels() const;
    /// Bytes in one unpacked row, without its filter byte.
    std::size_t stride() const;
    /// Bytes of all unpacked rows, each with its filter byte (64 bits: a header's claim can pass 4 GiB).
    std::uint64_t rawSize() const { return (std::uint64_t{stride()} + 1) * height; }
};

/// Walks the chunks of a PNG file from the signature to IEND (or the end of the bytes); chunks other
/// than IHDR, tRNS and IDAT are skipped, CRCs are not checked. A damaged walk, a header out of range
/// (a side of 0 or above kPngMaxSide, more than kPngMaxRawBytes unpacked) or no image data gives none
/// and the reason in `error`. Whether the reader can use the depth, colour type and interlacing is
/// left to it.
std::optional<PngChunks> readPngChunks(std::span<const unsigned char> file, std::string* error = nullptr);

/// Undoes the filter of one unpacked row in place. `above` is the row before, already unfiltered, of the
/// same length, or empty for the first row; `bpp` the bytes of one pixel (at least 1). An unknown filter
/// type leaves the row as it is and gives false.
bool unfilterPngRow(unsigned char filter, std::span<unsigned char> row, std::span<const unsigned char> above,
                    std::size_t bpp);

}  // namespace eng
