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
    EXPECT_EQ(layer->numberOfRunningActions(), 0);
}

TEST_F(Stage, RemovingTheNodeInsideItsOwnCallbackIsSafe) {
    Node* child = layer->addChild(Sprite::create());
    child->runAction(act::sequence(act::delay(0.1), act::call([&] { child->removeFromParent(); }),
                                   act::moveBy(1, {100, 0})));
    frames(20);
    EXPECT_EQ(layer->childCount(), 0u);
}

TEST_F(Stage, MoveByEaseBackOutEndsExactly) {
    Node* n = layer->addChild(Sprite::create());
    n->setPosition(239, -385);
    n->runAction(act::sequence(act::delay(0.5), act::backOut(act::moveBy(0.9, {0, 500})), act::opacity(254)));
    frames(84);
    EXPECT_FLOAT_EQ(n->position().y, 115);
    EXPECT_EQ(n->opacity(), 254);
}
