/*
 * Works out where a picture of a wanted shape sits in a view and which colour suits the bars
 * beside it. Both functions keep no state: the placement comes from sizes alone, the colour from a
 * sample of the pixels given.
 */
#include "engine/platform/canvas_fit.h"

#include <algorithm>
#include <cmath>

namespace eng::platform {

Rect fitCanvas(Size view, float aspect, float stretch) {
    const Rect all{0, 0, view.width, view.height};
    if (!(aspect > 0) || !(view.width >= 1) || !(view.height >= 1)) return all;
    const float k = std::max(stretch, 1.0f);
    const float own = view.width / view.height;
    const float shape = std::clamp(own, aspect / k, aspect * k);
    if (shape == own) return all;
    float w = view.width, h = view.height;
    if (own > shape) {
        // A 2000 by 1000 view with aspect 1.5 and stretch 1.05 is clamped to shape 1.575: the
        // width becomes 1575 and the left edge floor(212.5) = 212.
        w = std::max(1.0f, std::round(h * shape));
    } else {
        h = std::max(1.0f, std::round(w / shape));
    }
    return {std::floor((view.width - w) / 2), std::floor((view.height - h) / 2), w, h};
}

Color4B mostCommonColour(const std::uint8_t* rgba, int count) {
    if (!rgba || count <= 0) return {0, 0, 0, 255};
    constexpr int kLooks = 32;
    const int n = std::min(count, kLooks);
    std::uint32_t seen[kLooks];
    for (int i = 0; i < n; ++i) {
        // First and last pixel are both looked at: 100 pixels give indices 0 to 99. A single look
        // would divide by zero.
        const std::uint8_t* p = rgba + 4 * (n == 1 ? 0 : static_cast<long>(i) * (count - 1) / (n - 1));
        seen[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    int best = 0, bestCount = 0;
    for (int i = 0; i < n; ++i) {
        const int c = static_cast<int>(std::count(seen, seen + n, seen[i]));
        if (c > bestCount) {
            best = i;
            bestCount = c;
        }
    }
    return {static_cast<std::uint8_t>(seen[best] >> 16), static_cast<std::uint8_t>(seen[best] >> 8),
            static_cast<std::uint8_t>(seen[best]), 255};
}

}  // namespace eng::platform
