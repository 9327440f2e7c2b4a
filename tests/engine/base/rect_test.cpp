/*
 * Checks that rectangles count their edges as inside, for points and for overlaps, even with a
 * zero-size rectangle.
 */
#include "engine/base/rect.h"

#include <gtest/gtest.h>

using eng::Rect;
using eng::Vec2;

TEST(Rect, ContainsPointIncludesEdges) {
    // Spans x 10 to 40 and y 20 to 60.
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},      {{40, 60}, true}, {{25, 40}, true},  {{9.99f, 40}, false},
        {{25, 60.01f}, false}, {{40, 20}, true}, {{41, 20}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Rect, IntersectsIncludingZeroSizeOnEdge) {
    const Rect r(0, 0, 100, 100);
    struct Case {
        Rect o;
        bool hit;
    } cases[] = {
        {Rect(50, 50, 10, 10), true},   {Rect(100, 0, 0, 0), true},        {Rect(100.5f, 0, 0, 0), false},
        {Rect(-10, -10, 10, 10), true}, {Rect(-10, -10, 9.9f, 50), false}, {Rect(-50, 40, 200, 1), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.intersectsRect(c.o), c.hit);
        // Overlap must not depend on which side asks.
        EXPECT_EQ(c.o.intersectsRect(r), c.hit);
    }
}
