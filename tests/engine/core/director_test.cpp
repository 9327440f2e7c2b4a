/*
 * Drives the director frame by frame and checks which scene runs, is drawn, hears input or is
 * destroyed as scenes are pushed, popped, replaced and faded. A frame advances one sixtieth of a
 * second, so a one-second move of 60 units doubles as a frame counter: one unit for each frame its
 * scene runs. Changes asked for between frames are in force during the next one, while those asked
 * for by an action or timer wait until that frame has run. The later tests remove nodes or whole
 * scenes from inside their own callbacks, where destroyed flags and counters show what still ran.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/action/actions.h"
#include "stage.h"

using namespace eng;
using stage::Stage;

namespace {

// The scene owns the layer and the node. Both pointers stay usable after the scene is moved into
// the director, and dangle once it is destroyed.
struct Built {
    std::unique_ptr<stage::WatchedScene> scene;
    Layer* layer;
    Node* node;
};

/// A scene with a layer holding one node at the origin.
Built makeScene(bool* destroyed = nullptr) {
    Built b;
    b.scene = stage::WatchedScene::create(destroyed);
    b.layer = b.scene->addChild(Layer::create());
    b.node = b.layer->addChild(std::make_unique<Node>());
    return b;
}

// Claims and counts each touch offered, so a count of 0 means that none reached the layer. The
// counter is held by address and must outlive the listener.
TouchListener claimAll(int* began) {
    TouchListener l;
    l.began = [began](const Touch&) {
        ++*began;
        return true;
    };
    return l;
}

TEST_F(Stage, PushPausesTheSceneBeneathAndPopResumesItWhereItWas) {
    Node* n = addNode({}, {100, 0});
    // One unit per frame, so x shows how many frames the scene has run: 100 + 30 = 130 after the
    // first 30.
    n->runAction(act::moveBy(1, {60, 0}));
    int ticks = 0, once = 0, touched = 0;
    layer->schedule([&](float) { ++ticks; }, "tick");
    // Due after 60 running frames: 30 before the push, then 1 + 28 + 1 after the pop. If the 60
    // frames spent beneath the other scene counted, it would fire too early.
    layer->scheduleOnce([&](float) { ++once; }, "once", 1);
    layer->setTouchListener(claimAll(&touched));
    frames(30);
    EXPECT_FLOAT_EQ(n->position().x, 130);

    bool topGone = false;
    Built top = makeScene(&topGone);
    top.node->runAction(act::moveBy(1, {60, 0}));
    // Taken before the move into the director, which leaves top.scene empty.
    Scene* topScene = top.scene.get();
    director().pushScene(std::move(top.scene));
    frames(60);
    EXPECT_EQ(director().runningScene(), topScene);
    EXPECT_EQ(director().stackDepth(), 2u);
    EXPECT_FLOAT_EQ(top.node->position().x, 60);
    EXPECT_FLOAT_EQ(n->position().x, 130);
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
    // Nothing beneath hears touches, even if asked directly.
    director().dispatcher().touchBegan(director().runningScene(), {10, 10});
    director().dispatcher().touchEnded(director().runningScene(), {10, 10});
    director().dispatcher().touchBegan(scene, {10, 10});
    director().dispatcher().touchEnded(scene, {10, 10});
    EXPECT_EQ(touched, 0);

    director().popScene();
    // One frame is enough for the pop to apply, the popped scene to be destroyed and the scene
    // beneath to step from 130 to 131.
    frames(1);
    EXPECT_EQ(director().runningScene(), scene);
    EXPECT_TRUE(topGone);
    EXPECT_FLOAT_EQ(n->position().x, 131);
    EXPECT_EQ(ticks, 31);
    frames(28);
    EXPECT_EQ(once, 0);
    frames(1);  // a second of running time
    EXPECT_EQ(once, 1);
    EXPECT_FLOAT_EQ(n->position().x, 160);
    director().dispatcher().touchBegan(director().runningScene(), {10, 10});
    EXPECT_EQ(touched, 1);
}

TEST_F(Stage, PushAndPopFromCallbacksTakeEffectWhenTheFrameEnds) {
    Node* n = addNode();
    n->runAction(act::moveBy(1, {60, 0}));
    Built top = makeScene();
    // Half a second is 30 frames of the top scene's own time, counted from its first frame as the
    // running scene.
    top.node->runAction(act::sequence(act::delay(0.5), act::call([] { Director::instance().popScene(); })));
    Scene* topScene = top.scene.get();
    // A lambda that held the unique_ptr itself could not be copied. The shared holder keeps it
    // copyable, and the callback moves the scene out of the holder, which works only once.
    auto pending = std::make_shared<std::unique_ptr<stage::WatchedScene>>(std::move(top.scene));
    layer->runAction(act::sequence(act::delay(10.0 / 60), act::call([pending] {
                                       Director::instance().pushScene(std::move(*pending));
                                   })));
    frames(10);
    EXPECT_EQ(director().runningScene(), topScene);
    EXPECT_FLOAT_EQ(n->position().x, 10);  // the pushing frame still ran beneath
    frames(30);                            // the top runs 0.5 s and pops itself
    EXPECT_EQ(director().runningScene(), scene);
    EXPECT_FLOAT_EQ(n->position().x, 10);
    frames(1);
    EXPECT_FLOAT_EQ(n->position().x, 11);
    // 11 + 49 = 60: the move took 60 running frames, with the 30 beneath the top scene left out.
    frames(49);
    EXPECT_FLOAT_EQ(n->position().x, 60);
}

TEST_F(Stage, ReplaceWithAFade) {
    Node* old = addNode();
    old->runAction(act::moveBy(1, {60, 0}));
    int oldTouched = 0, newTouched = 0;
    layer->setTouchListener(claimAll(&oldTouched));
    bool oldGone = false;
    {
        // The fixture's scene is not watched; a watched one takes its place first.
        Built first = makeScene(&oldGone);
        first.node->runAction(act::moveBy(1, {60, 0}));
        // A replacement without a fade destroys the scene it replaces, so old has to leave the
        // fixture's node before that node goes.
        old = first.node;
        first.layer->setTouchListener(claimAll(&oldTouched));
        director().replaceScene(std::move(first.scene));
        // The replacement applies before this frame steps, so the node has already moved one unit
        // when the fade is asked for.
        frames(1);
    }
    Scene* outgoing = director().runningScene();
    EXPECT_FLOAT_EQ(old->position().x, 1);

    Built next = makeScene();
    next.node->runAction(act::moveBy(0.5, {30, 0}));
    next.layer->setTouchListener(claimAll(&newTouched));
    Scene* incoming = next.scene.get();
    // 0.5 s is 30 frames: the outgoing scene darkens over the first 15 and the incoming one
    // lightens over the rest.
    director().replaceScene(std::move(next.scene), 0.5);

    // The fade is over at k = 30; k = 31 checks that the finished state holds.
    for (int k = 1; k <= 31; ++k) {
        frames(1);
        SCOPED_TRACE(k);
        const bool fading = k < 30;
        EXPECT_EQ(director().fade() != nullptr, fading);
        EXPECT_EQ(director().runningScene(), incoming);
        // The drawn scene changes on the fully black frame, k = 15, where the swap cannot be seen.
        EXPECT_EQ(director().sceneToDraw(), k < 15 ? outgoing : incoming);
        // Rises to 1 and falls back: k = 5 gives 5/15, k = 15 gives 1, k = 20 gives 10/15.
        const float black = k >= 30   ? 0.0f
                            : k <= 15 ? static_cast<float>(k) / 15
                                      : static_cast<float>(30 - k) / 15;
        EXPECT_NEAR(director().blackness(), black, 1e-5f);
        EXPECT_EQ(director().dispatcher().transitioning(), fading);
        EXPECT_FLOAT_EQ(next.node->position().x, static_cast<float>(std::min(k, 30)));  // runs from the start
        EXPECT_EQ(oldGone, !fading);  // kept for drawing until the fade ends
        // old may be dereferenced only while the fade lasts: at k = 30 its scene is destroyed and
        // the pointer dangles.
        if (fading) {
            EXPECT_FLOAT_EQ(old->position().x, 1);  // the outgoing scene stands still
            EXPECT_EQ(director().fade()->outgoing, outgoing);
            EXPECT_EQ(director().fade()->incoming, incoming);
            // A whole touch on each of the 29 fading frames. None may reach either layer, which
            // the counts after the loop confirm.
            director().dispatcher().touchBegan(director().runningScene(), {1, 1});
            director().dispatcher().touchEnded(director().runningScene(), {1, 1});
        }
    }
    EXPECT_EQ(newTouched, 0);
    director().dispatcher().touchBegan(director().runningScene(), {1, 1});
    EXPECT_EQ(newTouched, 1);
    EXPECT_EQ(oldTouched, 0);
}

TEST_F(Stage, PushWithAFadeKeepsTheSceneBeneath) {
    Node* n = addNode();
    n->runAction(act::moveBy(1, {60, 0}));
    Built top = makeScene();
    Scene* topScene = top.scene.get();
    int keys = 0;
    top.layer->setKeyListener({[&keys](int) { ++keys; }});
    // 0.2 s is 12 frames: frame 5 still shows the scene beneath, frame 6 is the black one and
    // frame 12 ends the fade.
    director().pushScene(std::move(top.scene), 0.2);
    frames(5);
    EXPECT_EQ(director().sceneToDraw(), scene);
    EXPECT_TRUE(director().dispatcher().transitioning());
    // Touches wait for the fade's end; a key (Back) reaches the incoming scene at once.
    director().dispatcher().keyReleased(director().runningScene(), 6);
    EXPECT_EQ(keys, 1);
    frames(1);  // halfway: the black frame, from which the new scene shows
    EXPECT_EQ(director().sceneToDraw(), topScene);
    EXPECT_NEAR(director().blackness(), 1, 1e-5f);
    frames(6);
    EXPECT_EQ(director().fade(), nullptr);
    EXPECT_EQ(director().sceneToDraw(), topScene);
    EXPECT_FALSE(director().dispatcher().transitioning());
    // Still zero after 12 frames: the scene beneath is paused from the fade's first frame, even
    // while it is the one being drawn.
    EXPECT_FLOAT_EQ(n->position().x, 0);
    director().popScene();
    frames(1);
    EXPECT_FLOAT_EQ(n->position().x, 1);
}

TEST_F(Stage, LoopStoppedAndEnded) {
    Node* n = addNode();
    n->runAction(act::moveBy(1, {60, 0}));
    // While the loop is stopped, frames pass without stepping anything and without being counted.
    director().stopAnimation();
    frames(10);
    EXPECT_FLOAT_EQ(n->position().x, 0);
    EXPECT_EQ(director().frames(), 0u);
    director().startAnimation();
    frames(10);
    EXPECT_FLOAT_EQ(n->position().x, 10);
    // Only the 10 running frames count; the stopped ones add no time and cause no jump to catch
    // up.
    EXPECT_DOUBLE_EQ(director().time(), 10.0 / 60);
    director().popScene();  // the last scene: the game ends
    // True as soon as the call returns, with no frame in between. The frames that follow leave n
    // at 10.
    EXPECT_TRUE(director().ended());
    frames(10);
    EXPECT_FLOAT_EQ(n->position().x, 10);
}

// --- removal from inside -------------------------------------------------------------------------

TEST_F(Stage, NodeRemovedInsideItsOwnActionCallback) {
    bool gone = false;
    Node* child = layer->addChild(std::make_unique<stage::Watched>(&gone));
    int after = 0;
    // 0.1 s is 6 frames, so the removal comes on the 6th. The rest of the sequence must not run,
    // although it belongs to the very action being stepped.
    child->runAction(act::sequence(act::delay(0.1), act::call([&] { child->removeFromParent(); }),
                                   act::call([&] { ++after; }), act::moveBy(1, {100, 0})));
    // With a zero delay the loop calls once per frame. It is started second, so on frame 6 its
    // turn would come after the removal.
    child->runAction(act::forever(act::sequence(act::delay(0), act::call([&] { ++after; }))));
    child->schedule([&](float) { ++after; }, "t");
    frames(5);
    // Drops the counts of frames 1 to 5, so that the check covers only the frame of the removal.
    after = 0;
    frames(1);
    EXPECT_EQ(after, 1);  // the timer ran before the removal; nothing of the node after it
    EXPECT_TRUE(gone);
    frames(20);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(layer->childCount(), 0u);
}

TEST_F(Stage, NodeRemovedInsideItsOwnTimer) {
    bool gone = false;
    Node* child = layer->addChild(std::make_unique<stage::Watched>(&gone));
    int calls = 0, acted = 0;
    child->schedule(
        [&](float) {
            ++calls;
            child->removeFromParent();
        },
        "t", 0.1f);
    // Scheduled after "t", so on frame 6 its turn comes second and the removal cuts it off.
    child->schedule([&](float) { ++calls; }, "u");
    child->runAction(act::forever(act::sequence(act::delay(0), act::call([&] { ++acted; }))));
    frames(30);
    EXPECT_TRUE(gone);
    EXPECT_EQ(calls, 5 + 1);  // "u" ran on frames 1..5; frame 6 stopped at the removal
    // Actions step after timers, so on frame 6 the node is already removed and its action gets no
    // sixth step.
    EXPECT_EQ(acted, 5);
}

TEST_F(Stage, ParentAndSiblingsRemovedInsideAChildsCallback) {
    bool parentGone = false, siblingGone = false;
    Node* parent = layer->addChild(std::make_unique<stage::Watched>(&parentGone));
    Node* sibling = layer->addChild(std::make_unique<stage::Watched>(&siblingGone));
    Node* child = parent->addChild(std::make_unique<Node>());
    int siblingSteps = 0;
    sibling->runAction(act::forever(act::sequence(act::delay(0), act::call([&] { ++siblingSteps; }))));
    // The callback takes away the child's parent, and with it the child whose sequence is being
    // stepped.
    child->runAction(act::sequence(act::delay(0.1), act::call([&] { layer->removeAllChildren(); }),
                                   act::moveBy(1, {10, 0})));
    parent->runAction(act::moveBy(1, {10, 0}));
    frames(6);
    EXPECT_TRUE(parentGone);
    EXPECT_TRUE(siblingGone);
    EXPECT_EQ(siblingSteps, 6);  // it stepped before the child on that frame
    // Six more frames would step any action left behind on a destroyed node.
    frames(6);
    EXPECT_EQ(layer->childCount(), 0u);
}

TEST_F(Stage, NodeRemovedInsideItsOwnTouchHandler) {
    bool gone = false;
    Node* n = layer->addChild(std::make_unique<stage::Watched>(&gone));
    int moved = 0, ended = 0;
    TouchListener l;
    // The handler removes its node and still claims the touch, which leaves the dispatcher with a
    // claimer that is no longer in the tree.
    l.began = [&](const Touch&) {
        n->removeFromParent();
        return true;
    };
    l.moved = [&](const Touch&) { ++moved; };
    l.ended = [&](const Touch&) { ++ended; };
    n->setTouchListener(l);
    auto& d = director().dispatcher();
    d.touchBegan(scene, {5, 5});
    // Comes between the removal and the next frame: being out of the tree is enough to silence the
    // node.
    d.touchMoved(scene, {6, 6});
    frames(2);  // the claimer is destroyed while the finger is still down
    EXPECT_TRUE(gone);
    d.touchMoved(scene, {7, 7});
    d.touchEnded(scene, {8, 8});
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(ended, 0);
}

TEST_F(Stage, SceneReplacedInsideItsOwnCallbacks) {
    struct Where {
        const char* name;
        int frame;  // the frame on which the running scene has changed
        int later;  // steps of the scene's other work on that frame
    };
    // A timer's change lets the rest of its frame run; a touch's applies before the next frame.
    const Where table[] = {{"action", 6, 0}, {"timer", 3, 1}, {"touch", 1, 0}};
    // The delays give the frames in the table: 0.1 s ends on frame 6 and 0.05 s on frame 3. The
    // touch is made between frames, so its change shows on frame 1.
    for (const Where& w : table) {
        SCOPED_TRACE(w.name);
        bool gone = false;
        Built cur = makeScene(&gone);
        Layer* l = cur.layer;
        Node* node = cur.node;
        director().replaceScene(std::move(cur.scene));
        frames(1);
        auto replace = [] {
            Built next = makeScene();
            Director::instance().replaceScene(std::move(next.scene));
        };
        int later = 0;
        // Comparing the char pointers themselves would compare addresses, hence the string_view.
        if (std::string_view(w.name) == "action") {
            node->runAction(act::sequence(act::delay(0.1), act::call([&] {
                                              replace();
                                              // Removes the node whose action is running, so
                                              // neither the next call nor the looping action below
                                              // gets another turn and later stays 0.
                                              l->removeAllChildren();  // the scene tearing itself down too
                                          }),
                                          act::call([&] { ++later; })));
        } else if (std::string_view(w.name) == "timer") {
            l->scheduleOnce([&](float) { replace(); }, "go", 0.05f);
        } else {
            TouchListener t;
            t.began = [&](const Touch&) {
                replace();
                return true;
            };
            t.ended = [&](const Touch&) { ++later; };
            l->setTouchListener(t);
            director().dispatcher().touchBegan(director().runningScene(), {1, 1});
        }
        Scene* before = director().runningScene();
        // Stands for the scene's other work. In the timer row it still steps once after the timer
        // on frame 3, hence the 1 in the table.
        node->runAction(act::forever(act::sequence(act::delay(0), act::call([&] { ++later; }))));
        const int steps = w.frame;
        // Zero frames for the touch row, so the next check shows that the handler's replacement is
        // still waiting.
        frames(steps - 1);
        EXPECT_EQ(director().runningScene(), before);
        EXPECT_FALSE(gone);
        later = 0;
        frames(1);
        // before dangles by now and is only compared. The new scene was created while the old one
        // was alive, so the two addresses cannot be the same.
        EXPECT_NE(director().runningScene(), before);
        EXPECT_TRUE(gone);
        // Lifts the touch row's finger over the new scene; the old listener's ended handler must
        // not add to later.
        director().dispatcher().touchEnded(director().runningScene(), {1, 1});
        frames(3);
        EXPECT_EQ(later, w.later);
        EXPECT_EQ(director().stackDepth(), 1u);
    }
}

TEST_F(Stage, PushedScenePopsItselfInsideItsCallback) {
    bool gone = false;
    Built top = makeScene(&gone);
    Layer* l = top.layer;
    top.node->runAction(act::sequence(act::delay(0.1), act::call([l] {
                                          // The pop waits for the frame's end, so l is still valid
                                          // on the next line.
                                          Director::instance().popScene();
                                          l->removeFromParent();
                                      })));
    director().pushScene(std::move(top.scene));
    // The push applies before the first of these frames, so the delay runs out on the 6th, and the
    // scene is popped and destroyed within that frame.
    frames(6);
    EXPECT_TRUE(gone);
    EXPECT_EQ(director().runningScene(), scene);
    EXPECT_EQ(director().stackDepth(), 1u);
}

}  // namespace
