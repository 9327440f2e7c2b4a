/*
 * Checks that an inverse undoes its transform, that a product applies its right side first, and
 * that a transformed rectangle gives the box around its corners.
 */
#include "engine/base/affine.h"

#include <gtest/gtest.h>

using eng::Affine;

TEST(Affine, InverseUndoesAndComposes) {
    const Affine m{0.0f, 2.0f, -3.0f, 0.0f, 5.0f, 7.0f};
    const Affine inv = m.inverse();
    const eng::Vec2 p{1.5f, -4.0f};
    const eng::Vec2 q = inv.apply(m.apply(p));
    EXPECT_NEAR(q.x, p.x, 1e-5f);
    EXPECT_NEAR(q.y, p.y, 1e-5f);
    const Affine shift{1, 0, 0, 1, 10, 0};
    // m takes p to (17, 10); the shift then makes x 27.
    EXPECT_FLOAT_EQ((shift * m).apply(p).x, m.apply(p).x + 10);
}

TEST(Affine, RectBoxOfRotatedSquare) {
    // 90 degrees: (x, y) -> (-y, x)
    const Affine rot{0, 1, -1, 0, 0, 0};
    const eng::Rect box = rot.applyToRect({0, 0, 20, 10});
    EXPECT_FLOAT_EQ(box.minX(), -10);
    EXPECT_FLOAT_EQ(box.minY(), 0);
    EXPECT_FLOAT_EQ(box.size.width, 10);
    EXPECT_FLOAT_EQ(box.size.height, 20);
}
