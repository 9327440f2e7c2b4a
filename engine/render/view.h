#pragma once

#include "engine/base/rect.h"
#include "engine/base/vec2.h"

namespace eng::render {

/// The exact-fit view: the design canvas stretched over the pixels on each axis on its own.
/// Design units have the origin bottom-left and y up; pixels the origin top-left and y down.
struct View {
    Size design{768, 1024};
    Size pixels{768, 1024};

    float scaleX() const { return design.width > 0 ? pixels.width / design.width : 1.0f; }
    float scaleY() const { return design.height > 0 ? pixels.height / design.height : 1.0f; }

    Vec2 toPixel(Vec2 d) const { return {d.x * scaleX(), (design.height - d.y) * scaleY()}; }
    Vec2 toDesign(Vec2 p) const {
        return {pixels.width > 0 ? p.x / scaleX() : p.x,
                pixels.height > 0 ? design.height - p.y / scaleY() : p.y};
    }
    /// A design rectangle as a pixel rectangle (origin its top-left corner).
    Rect toPixel(const Rect& d) const {
        const Vec2 tl = toPixel({d.minX(), d.maxY()});
        return {tl.x, tl.y, d.size.width * scaleX(), d.size.height * scaleY()};
    }
};

}  // namespace eng::render
