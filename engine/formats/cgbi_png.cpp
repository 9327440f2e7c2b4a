/*
 * Rewrites a CgBI PNG as an ordinary one. The chunk reader supplies the header and the packed
 * data, which is inflated whole; each row is then unfiltered in place and its pixels converted
 * into a second buffer. That buffer is compressed and wrapped in a fresh header, data and end
 * chunk, so nothing else from the source file is carried over. The first step to fail ends the
 * work with its reason.
 */
#include "engine/formats/cgbi_png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/formats/inflate.h"
#include "engine/formats/png_rows.h"

namespace eng {
namespace {

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    // Big-endian, as PNG stores its numbers: 258 goes out as 0, 0, 1, 2.
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

void chunk(std::vector<unsigned char>& out, std::string_view type, std::span<const unsigned char> data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because a PNG checksum covers a chunk's type and data but
    // not its length.
    const std::size_t from = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const auto crc = crc32(0, out.data() + from, static_cast<uInt>(out.size() - from));
    put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool isCgbiPng(std::span<const unsigned char> bytes) {
    // The signature takes 8 bytes and the chunk length 4, so the first chunk's type sits at 12 to
    // 15; the size test comes first to keep those reads in bounds.
    return bytes.size() >= 16 && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()) &&
           bytes[12] == 'C' && bytes[13] == 'g' && bytes[14] == 'B' && bytes[15] == 'I';
}

std::optional<std::vector<unsigned char>> cgbiToPng(std::span<const unsigned char> bytes,
                                                    std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<unsigned char>> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!isCgbiPng(bytes)) return fail("not a CgBI PNG");
    std::string why;
    const auto chunks = readPngChunks(bytes, &why);
    if (!chunks) return fail(why);
    if (chunks->depth != 8 || (chunks->colourType != 6 && chunks->colourType != 2) ||
        chunks->compression != 0 || chunks->filterMethod != 0 || chunks->interlace != 0)
        return fail("only 8-bit RGB or RGBA without interlacing is read");
    const std::uint32_t width = chunks->width, height = chunks->height;

    const std::size_t stride = chunks->stride();
    const auto rawSize = static_cast<std::size_t>(chunks->rawSize());
    auto raw = inflateRaw(chunks->packed, rawSize, &why);
    if (!raw) return fail("image data: " + why);
    // Output beyond rawSize was already refused while inflating, so this catches data that ends
    // early; the row loop indexes raw without further checks.
    if (raw->size() != rawSize) return fail("image data of the wrong size");

    // Undo the row filters, then reorder to RGBA with straight alpha; each row goes out unfiltered.
    std::vector<unsigned char> rows(std::size_t{height} * (std::size_t{width} * 4 + 1));
    const auto bpp = static_cast<std::size_t>(chunks->channels());
    std::span<const unsigned char> above;
    for (std::size_t y = 0; y < height; ++y) {
        unsigned char* in = raw->data() + y * (stride + 1);
        const std::span<unsigned char> current(in + 1, stride);
        // The filters refer to the row above as already unfiltered, so rows must be handled top to
        // bottom; for the first one `above` is empty.
        if (!unfilterPngRow(in[0], current, above, bpp)) return fail("unknown row filter");
        above = current;
        unsigned char* out = rows.data() + y * (std::size_t{width} * 4 + 1);
        out[0] = 0;
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned char* p = current.data() + x * bpp;
            const unsigned alpha = bpp == 4 ? p[3] : 255;
            auto straight = [alpha](unsigned v) {
                // Divides alpha out, rounding to nearest: v 64 at alpha 128 gives (16320 + 64) /
                // 128 = 128. Zero alpha would divide by zero, so it gives black, and the cap holds
                // colours larger than their alpha at 255.
                return alpha == 0 ? 0u : std::min(255u, (v * 255 + alpha / 2) / alpha);
            };
            unsigned char* q = out + 1 + x * 4;
            q[0] = static_cast<unsigned char>(straight(p[2]));
            q[1] = static_cast<unsigned char>(straight(p[1]));
            q[2] = static_cast<unsigned char>(straight(p[0]));
            q[3] = static_cast<unsigned char>(alpha);
        }
    }

    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> idat(size);
    if (compress2(idat.data(), &size, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK)
        return fail("cannot pack the picture again");
    // compress2 has replaced the upper bound in `size` with the bytes really written; the unused
    // tail must not reach the chunk.
    idat.resize(size);

    std::vector<unsigned char> png(kPngSignature.begin(), kPngSignature.end());
    std::vector<unsigned char> ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    // Depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", {});
    return png;
}

}  // namespace eng
