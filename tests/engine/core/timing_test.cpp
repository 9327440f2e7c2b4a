/*
 * Checks that actions start and end on the right frame when the director is ticked at 1/60 s. Each
 * test gets a fresh running scene with one layer, runs an action sequence on a node and steps a
 * counted number of frames. Expected values follow from the durations, so a lost or extra frame
 * shows up as a wrong count or position.
 */
#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/runtime/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

using namespace eng;

namespace {
struct Stage : ::testing::Test {
    Scene* scene = nullptr;
    Node* layer = nullptr;
    void SetUp() override {
        Director::instance().reset();
        auto s = Scene::create();
        layer = s->addChild(Layer::create());
        // Taken before the move below, which hands the scene to the director and leaves s empty.
        scene = s.get();
        Director::instance().runWithScene(std::move(s));
    }
    void TearDown() override { Director::instance().reset(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().tick();
    }
};
}  // namespace

TEST_F(Stage, SequenceOfDelayAndCallFiresOnTheFrameItsTimeIsReached) {
    int fired = 0;
    layer->runAction(act::sequence(act::delay(0.5), act::call([&] { ++fired; })));
    frames(29);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
    frames(10);
    EXPECT_EQ(fired, 1);
    // A finished sequence must drop off the node by itself.
    EXPECT_EQ(layer->numberOfRunningActions(), 0);
}

TEST_F(Stage, RemovingTheNodeInsideItsOwnCallbackIsSafe) {
    Node* child = layer->addChild(Sprite::create());
    // The callback comes on frame 6 with a moveBy still to follow, so the runner must cope with
    // its node leaving in the middle of a sequence.
    child->runAction(act::sequence(act::delay(0.1), act::call([&] { child->removeFromParent(); }),
                                   act::moveBy(1, {100, 0})));
    frames(20);
    EXPECT_EQ(layer->childCount(), 0u);
}

TEST_F(Stage, MoveByEaseBackOutEndsExactly) {
    Node* n = layer->addChild(Sprite::create());
    n->setPosition(239, -385);
    n->runAction(act::sequence(act::delay(0.5), act::backOut(act::moveBy(0.9, {0, 500})), act::opacity(254)));
    // 0.5 s + 0.9 s is 84 frames. The curve overshoots on the way but must land on -385 + 500 =
    // 115, and the opacity, which takes no time, is set in that same frame.
    frames(84);
    EXPECT_FLOAT_EQ(n->position().y, 115);
    EXPECT_EQ(n->opacity(), 254);
}

TEST_F(Stage, WaitThenEndlessCycleStartsOnTimeAndDoesNotDrift) {
    Node* hand = layer->addChild(Sprite::create());
    hand->setPosition(100000, 100000);
    // One cycle lasts 0.8 + 0.3 = 1.1 s, or 66 frames, since placing the hand takes no time.
    hand->runAction(act::sequence(act::delay(3.0),
                                  act::repeat(act::sequence(act::place({10, 20}), act::moveTo(0.8, {110, 20}),
                                                            act::delay(0.3)),
                                              act::kEndless)));
    frames(179);
    EXPECT_FLOAT_EQ(hand->position().x, 100000);
    frames(1);  // 3.0 s: the first cycle places the hand
    EXPECT_FLOAT_EQ(hand->position().x, 10);
    frames(24);  // 0.4 s into the move
    // Halfway through the move from 10 to 110.
    EXPECT_NEAR(hand->position().x, 60, 1e-3);
    // The hand moves 125 units a second, so losing one frame per cycle would put it about 21 units
    // off after ten cycles.
    frames(66 * 10);  // ten whole cycles later: same phase
    EXPECT_NEAR(hand->position().x, 60, 1e-3);
}
