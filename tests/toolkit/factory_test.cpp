/*
 * Checks the nodes that Gen builds for a layer: empty and file-based sprites, progress bars and a
 * looping skeleton. The tests run on the fresh scene and layer that Stage sets up, ask Gen for a
 * node and read its parent, z-order, scale and position back through the returned pointer. The
 * layer owns the nodes, so nothing here deletes them. GetCenter is tested apart, as it reads a
 * node and adds none.
 */
#include <string>

#include "engine/scene/progress_bar.h"
#include "engine/scene/skeleton_animation.h"
#include "engine/scene/sprite.h"
#include "toolkit_stage.h"

namespace {

using toolkit::Stage;

class Factory : public Stage {};

constexpr const char* kPicture = "Indication.png";

TEST_F(Factory, EmptySpriteHasNoSizeAndCentreZero) {
    eng::Sprite* s = Gen.GetSprite(layer);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->parent(), layer);
    EXPECT_EQ(s->contentSize(), (eng::Size{0, 0}));
    EXPECT_TRUE(s->image().empty());
    EXPECT_EQ(s->localZOrder(), 0);
    EXPECT_EQ(Gen.GetCenter(s), (eng::Vec2{0, 0}));
}

TEST_F(Factory, SpriteFromFileIsAddedScaledAndPlaced) {
    struct Case {
        // Picks the overload: when false the z argument is left out, and z holds the 0 the sprite
        // must then end up with.
        bool withZ;
        int z;
        float scale;
        eng::Vec2 pos;
    };
    for (const Case& c :
         {Case{false, 0, 0.5f, {10, 20}}, Case{true, 7, 2.0f, {384, 512}}, Case{true, -1, 1.0f, {0, 0}}}) {
        SCOPED_TRACE(c.z);
        eng::Sprite* s = c.withZ ? Gen.GetSprite(layer, c.scale, kPicture, c.pos, c.z)
                                 : Gen.GetSprite(layer, c.scale, kPicture, c.pos);
        EXPECT_EQ(s->parent(), layer);
        EXPECT_EQ(s->image(), kPicture);
        EXPECT_EQ(s->localZOrder(), c.z);
        EXPECT_EQ(s->scaleX(), c.scale);
        EXPECT_EQ(s->scaleY(), c.scale);
        EXPECT_EQ(s->position(), c.pos);
        EXPECT_EQ(s->anchorPoint(), (eng::Vec2{0.5f, 0.5f}));
        EXPECT_GT(s->contentSize().width, 0.0f);
    }
}

// Creation order a (3), low (1), b (3) has to sort to low, a, b: the lower z comes first, and the
// tie at 3 falls back to order of addition.
TEST_F(Factory, EqualZDrawsInOrderOfCreation) {
    eng::Sprite* a = Gen.GetSprite(layer, 1, kPicture, {0, 0}, 3);
    eng::Sprite* low = Gen.GetSprite(layer, 1, kPicture, {0, 0}, 1);
    eng::Sprite* b = Gen.GetSprite(layer, 1, kPicture, {0, 0}, 3);
    const auto& order = layer->sortedChildren();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].get(), low);
    EXPECT_EQ(order[1].get(), a);
    EXPECT_EQ(order[2].get(), b);
}

// A 200 x 100 node keeps its centre at {100, 50} whatever its scale, because contentSize stays
// unscaled.
TEST_F(Factory, CentreIgnoresScale) {
    eng::Node* n = layer->addChild(std::make_unique<eng::Node>());
    n->setContentSize({200, 100});
    for (float scale : {1.0f, 2.0f, 0.25f}) {
        n->setScale(scale);
        EXPECT_EQ(Gen.GetCenter(n), (eng::Vec2{100, 50}));
    }
    eng::Sprite* s = Gen.GetSprite(layer, 3, kPicture, {50, 50});
    const eng::Size size = s->contentSize();
    EXPECT_EQ(Gen.GetCenter(s), (eng::Vec2{size.width * 0.5f, size.height * 0.5f}));
}

TEST_F(Factory, ProgressBarsStartEmptyAndGrowFromTheirEdge) {
    struct Case {
        const char* name;
        bool vertical;
        // The fixed edge in fractions of the picture: x 0 pins the left, y 0 the bottom.
        eng::Vec2 midpoint;
        // How far each axis follows the percentage: {1, 0} changes the width and leaves the height
        // full, so 50 % shows 0.5 x 1.
        eng::Vec2 rate;
        eng::Rect half;  // visible part at 50 %
    };
    const Case cases[] = {
        {"horizontal", false, {0.0f, 0.5f}, {1.0f, 0.0f}, {0, 0, 0.5f, 1}},
        {"vertical", true, {0.5f, 0.0f}, {0.0f, 1.0f}, {0, 0, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ProgressBar* bar = c.vertical ? Gen.GetVerticalProgress(layer, 0.5f, kPicture, {100, 200})
                                           : Gen.GetHorizontalProgress(layer, 0.5f, kPicture, {100, 200});
        EXPECT_EQ(bar->parent(), layer);
        EXPECT_EQ(bar->localZOrder(), 0);
        EXPECT_EQ(bar->position(), (eng::Vec2{100, 200}));
        EXPECT_EQ(bar->scaleX(), 0.5f);
        EXPECT_EQ(bar->scaleY(), 0.5f);
        EXPECT_EQ(bar->sprite().image(), kPicture);
        EXPECT_EQ(bar->type(), eng::ProgressBar::Type::Bar);
        EXPECT_EQ(bar->midpoint(), c.midpoint);
        EXPECT_EQ(bar->barChangeRate(), c.rate);

        EXPECT_EQ(bar->percentage(), 0.0f);
        const eng::Rect empty = bar->visibleFraction();
        // Only the area is checked: one side at 0 is enough for nothing to show, whatever the
        // other holds.
        EXPECT_EQ(empty.size.width * empty.size.height, 0.0f);

        bar->setPercentage(50);
        EXPECT_EQ(bar->visibleFraction(), c.half);
        bar->setPercentage(100);
        EXPECT_EQ(bar->visibleFraction(), (eng::Rect{0, 0, 1, 1}));
    }
}

TEST_F(Factory, SkeletonLoopsItsAnimationOnTrackOne) {
    eng::SkeletonAnimation* s =
        Gen.GetSkeletonAnimation(layer, 0.35f, "QRV_120521_MS_Char", {432, 117}, "Idle_eb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->parent(), layer);
    EXPECT_EQ(s->localZOrder(), 0);
    EXPECT_EQ(s->scaleX(), 0.35f);
    EXPECT_EQ(s->position(), (eng::Vec2{432, 117}));
    EXPECT_EQ(s->currentAnimation(1), "Idle_eb");
}

}  // namespace
