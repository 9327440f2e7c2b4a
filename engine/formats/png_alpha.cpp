/*
 * Turns the bytes of a PNG file into one opacity byte per pixel. readPngAlpha gets the header and
 * packed data from readPngChunks, unpacks them with inflateAuto, then undoes the row filters from
 * the top down and copies out the alpha. A failure at any stage leaves through fail with a reason.
 */
#include "engine/formats/png_alpha.h"

#include "engine/formats/inflate.h"
#include "engine/formats/png_rows.h"

namespace eng {
namespace {

std::optional<AlphaMask> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<AlphaMask> readPngAlpha(std::span<const unsigned char> file, std::string* error) {
    std::string why;
    auto png = readPngChunks(file, &why);
    if (!png) return fail(error, why);
    const int colourType = png->colourType;
    if (png->depth != 8 || png->channels() == 0) return fail(error, "only 8-bit pictures are read");
    if (png->interlace != 0) return fail(error, "interlaced pictures are not read");

    const auto bpp = static_cast<std::size_t>(png->channels());
    const std::size_t stride = png->stride();
    const std::size_t width = png->width, rows = png->height;
    auto raw = inflateAuto(png->packed, static_cast<std::size_t>(png->rawSize()), &why);
    if (!raw || raw->size() < png->rawSize()) return fail(error, "image data cannot be unpacked");

    AlphaMask mask;
    mask.width = static_cast<int>(width);
    mask.height = static_cast<int>(rows);
    // Grey and RGB pixels match neither branch in the loop and keep this 255.
    mask.alpha.assign(width * rows, 255);
    std::span<const unsigned char> above;
    for (std::size_t y = 0; y < rows; ++y) {
        unsigned char* in = raw->data() + y * (stride + 1);
        const std::span<unsigned char> line(in + 1, stride);
        if (!unfilterPngRow(in[0], line, above, bpp)) return fail(error, "unknown row filter");
        // Rows are unfiltered in place, so this one stays in raw as the reference for the next.
        above = line;
        std::uint8_t* out = mask.alpha.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned char* px = line.data() + x * bpp;
            if (colourType == 6 || colourType == 4) {
                out[x] = px[bpp - 1];
            } else if (colourType == 3) {
                // tRNS may hold fewer entries than the palette; an index past its end is opaque.
                out[x] = px[0] < png->paletteAlpha.size() ? png->paletteAlpha[px[0]] : 255;
            }
        }
    }
    return mask;
}

}  // namespace eng
