/*
 * Cuts a textured triangle to the rectangle of the picture that a smaller texture holds. Texture
 * coordinates become picture pixels, the polygon is cut at the four sides of the area in turn, and
 * the result is scaled to 0..1 of the texture.
 */
#include "engine/render/picture_clip.h"

#include <algorithm>
#include <cmath>

namespace eng::render {
namespace {
// Position, colour and texture coordinate all move by the same t, so the cut triangle shows what
// the whole one did there. cut() gives t from 0 to 1, which keeps the colours within a byte.
SDL_Vertex lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    return {
        {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t},
        {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
         mix(a.color.a, b.color.a)},
        {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t,
         a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t}};
}

// Keeps the part of the polygon where side(v) >= 0 (texture coordinates in picture pixels).
template <typename Side>
int cut(const SDL_Vertex* in, int n, SDL_Vertex* out, Side side) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const SDL_Vertex& a = in[i];
        const SDL_Vertex& b = in[(i + 1) % n];
        const float sa = side(a), sb = side(b);
        if (sa >= 0) out[m++] = a;
        // The edge crosses the line where side is 0: with sa 3 and sb -1, t is 0.75. The signs
        // differ here, so the divisor is not 0.
        if ((sa >= 0) != (sb >= 0)) out[m++] = lerp(a, b, sa / (sa - sb));
    }
    return m;
}
}  // namespace

int clipToArea(const SDL_Vertex (&triangle)[3], int width, int height, const SDL_Rect& area,
               std::span<SDL_Vertex, 7> out) {
    const auto fw = static_cast<float>(width), fh = static_cast<float>(height);
    const auto x0 = static_cast<float>(area.x), y0 = static_cast<float>(area.y);
    const auto x1 = static_cast<float>(area.x + area.w), y1 = static_cast<float>(area.y + area.h);
    // Each cut adds a corner at most: 3 + 4.
    SDL_Vertex a[7], b[7];
    for (int i = 0; i < 3; ++i) {
        a[i] = triangle[i];
        a[i].tex_coord = {triangle[i].tex_coord.x * fw, triangle[i].tex_coord.y * fh};
    }
    int n = 3;
    const bool inside = std::all_of(a, a + 3, [&](const SDL_Vertex& v) {
        return v.tex_coord.x >= x0 && v.tex_coord.x <= x1 && v.tex_coord.y >= y0 && v.tex_coord.y <= y1;
    });
    if (!inside) {
        // Four cuts pass the polygon back and forth between the arrays and leave it in a, where
        // the loop below reads it; an odd number would leave it in b.
        n = cut(a, n, b, [x0](const SDL_Vertex& v) { return v.tex_coord.x - x0; });
        n = cut(b, n, a, [x1](const SDL_Vertex& v) { return x1 - v.tex_coord.x; });
        n = cut(a, n, b, [y0](const SDL_Vertex& v) { return v.tex_coord.y - y0; });
        n = cut(b, n, a, [y1](const SDL_Vertex& v) { return y1 - v.tex_coord.y; });
    }
    // With area.x 20 and a width of 50, picture pixel 45 becomes 0.5.
    const auto w = static_cast<float>(area.w), h = static_cast<float>(area.h);
    for (int i = 0; i < n; ++i) {
        out[static_cast<std::size_t>(i)] = a[i];
        // SDL refuses a whole call for a coordinate a rounding error outside 0..1.
        out[static_cast<std::size_t>(i)].tex_coord = {std::clamp((a[i].tex_coord.x - x0) / w, 0.0f, 1.0f),
                                                      std::clamp((a[i].tex_coord.y - y0) / h, 0.0f, 1.0f)};
    }
    return n;
}

}  // namespace eng::render
