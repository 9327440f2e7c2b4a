#pragma once

#include "engine/base/rect.h"
#include "engine/base/vec2.h"

namespace eng {

/// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    /// this applied after `inner`: (this * inner)(p) == this(inner(p)).
    constexpr Affine operator*(const Affine& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }

    Affine inverse() const;

    /// The axis-aligned box around a rectangle pushed through this transform.
    Rect applyToRect(const Rect& r) const;
};

}  // namespace eng
