/*
 * Limits the view's own shape to the allowed range, then trims whichever side is too long.
 */
#include "engine/platform/canvas_fit.h"

#include <algorithm>
#include <cmath>

namespace eng::platform {

Rect fitCanvas(Size view, float aspect, float stretch) {
    const Rect all{0, 0, view.width, view.height};
    // The negated comparisons send NaN out here too.
    if (!(aspect > 0) || !(view.width >= 1) || !(view.height >= 1)) return all;
    const float k = std::max(stretch, 1.0f);
    const float own = view.width / view.height;
    const float shape = std::clamp(own, aspect / k, aspect * k);
    // Exact comparison works because clamp returns an in-range value unchanged.
    if (shape == own) return all;
    float w = view.width, h = view.height;
    if (own > shape) {
        w = std::max(1.0f, std::round(h * shape));
    } else {
        h = std::max(1.0f, std::round(w / shape));
    }
    // Rounding down puts an odd spare pixel on the right or below.
    return {std::floor((view.width - w) / 2), std::floor((view.height - h) / 2), w, h};
}

}  // namespace eng::platform
