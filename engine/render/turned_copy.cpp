#include "engine/render/turned_copy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::render {
namespace {
bool same(float a, float b) {
    return std::fabs(a - b) < 1e-5f;
}
bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
// A texel edge, or nothing when `t` falls inside a texel (the copy would shift it).
std::optional<int> texel(float t, int size) {
    const float x = t * static_cast<float>(size);
    const float r = std::round(x);
    if (std::fabs(x - r) > 0.02f) return std::nullopt;
    return static_cast<int>(r);
}
}  // namespace

std::optional<TurnedCopy> turnedCopy(const SDL_Vertex (&q)[4], int width, int height, const SDL_Rect& area) {
    for (int i = 1; i < 4; ++i) {
        if (!sameColor(q[0].color, q[i].color)) return std::nullopt;
    }
    float u0 = q[0].tex_coord.x, u1 = u0, v0 = q[0].tex_coord.y, v1 = v0;
    for (const SDL_Vertex& v : q) {
        u0 = std::min(u0, v.tex_coord.x);
        u1 = std::max(u1, v.tex_coord.x);
        v0 = std::min(v0, v.tex_coord.y);
        v1 = std::max(v1, v.tex_coord.y);
    }
    if (!(u1 > u0) || !(v1 > v0)) return std::nullopt;
    // Each corner on its own corner of the picture's rectangle: 0 (u0, v0), 1 (u1, v0), 2 (u0, v1), 3 (u1,
    // v1).
    int at[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint& t = q[i].tex_coord;
        const bool right = same(t.x, u1), bottom = same(t.y, v1);
        if ((!right && !same(t.x, u0)) || (!bottom && !same(t.y, v0))) return std::nullopt;
        int& slot = at[(right ? 1 : 0) + (bottom ? 2 : 0)];
        if (slot >= 0) return std::nullopt;
        slot = i;
    }
    const SDL_FPoint a = q[at[0]].position, b = q[at[1]].position, d = q[at[2]].position,
                     c = q[at[3]].position;
    const SDL_FPoint ex{b.x - a.x, b.y - a.y}, ey{d.x - a.x, d.y - a.y};
    // A rectangle: the fourth corner where the other three put it, the sides square to within a fraction
    // of a pixel at the far corners.
    constexpr float kSlack = 0.25f;
    if (std::fabs(a.x + ex.x + ey.x - c.x) > kSlack || std::fabs(a.y + ex.y + ey.y - c.y) > kSlack) {
        return std::nullopt;
    }
    const float w = std::hypot(ex.x, ex.y), h = std::hypot(ey.x, ey.y);
    if (!(w > 0.5f) || !(h > 0.5f)) return std::nullopt;
    const float dot = ex.x * ey.x + ex.y * ey.y;
    if (std::fabs(dot) / w > kSlack || std::fabs(dot) / h > kSlack) return std::nullopt;

    const auto x0 = texel(u0, width), x1 = texel(u1, width);
    const auto y0 = texel(v0, height), y1 = texel(v1, height);
    if (!x0 || !x1 || !y0 || !y1 || *x1 <= *x0 || *y1 <= *y0) return std::nullopt;

    // Mirrored when the picture's right and down turn the other way round than the screen's.
    const bool mirrored = ex.x * ey.y - ex.y * ey.x < 0;
    const float ax = mirrored ? -ex.x : ex.x, ay = mirrored ? -ex.y : ex.y;
    TurnedCopy out;
    out.angle = std::atan2(static_cast<double>(ay), static_cast<double>(ax)) * 180.0 / std::numbers::pi;
    out.flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;

    // Upright about the middle, then only what the texture holds of the picture, on its share of it.
    const SDL_FPoint mid{(a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f};
    const int cx0 = std::max(*x0, area.x), cx1 = std::min(*x1, area.x + area.w);
    const int cy0 = std::max(*y0, area.y), cy1 = std::min(*y1, area.y + area.h);
    if (cx1 <= cx0 || cy1 <= cy0) return out;  // src stays empty: nothing to draw
    const float kx = w / static_cast<float>(*x1 - *x0), ky = h / static_cast<float>(*y1 - *y0);
    const int left = mirrored ? *x1 - cx1 : cx0 - *x0;
    out.dst = {mid.x - w * 0.5f + static_cast<float>(left) * kx,
               mid.y - h * 0.5f + static_cast<float>(cy0 - *y0) * ky, static_cast<float>(cx1 - cx0) * kx,
               static_cast<float>(cy1 - cy0) * ky};
    out.center = {mid.x - out.dst.x, mid.y - out.dst.y};
    out.src = {cx0 - area.x, cy0 - area.y, cx1 - cx0, cy1 - cy0};
    return out;
}

}  // namespace eng::render
