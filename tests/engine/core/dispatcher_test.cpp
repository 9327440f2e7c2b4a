/*
 * Checks which of several overlapping nodes hear touches and key releases, and in what order. The
 * fixture builds a small tree whose listeners write to a shared log and answer from a table of
 * claims; a test sets claims, sends touches straight to the dispatcher and compares the log it
 * takes out. A touch is offered from the topmost node downwards until a swallowing listener claims
 * it, and its moves and end then go to the claimers alone. Keys have no claiming and go to each
 * enabled key listener.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stage.h"

using namespace eng;

namespace {

/// Listeners on overlapping nodes that write down who was asked and who heard what.
struct Touches : stage::Stage {
    std::vector<std::string> log;
    // Raw pointers to nodes that the tree owns. An entry dangles once its node has been removed
    // and a frame has run.
    std::map<std::string, Node*> nodes;
    // Read when a touch begins, so a test can fill it after the listeners are set. A name without
    // an entry does not claim.
    std::map<std::string, bool> claims;

    void SetUp() override {
        Stage::SetUp();
        // Drawing order: under, layer, a, bneg, b, bc, top, second.
        nodes["layer"] = layer;
        nodes["a"] = layer->addChild(std::make_unique<Node>());
        nodes["b"] = layer->addChild(std::make_unique<Node>());
        nodes["under"] = layer->addChild(std::make_unique<Node>(), -1);
        nodes["top"] = layer->addChild(std::make_unique<Node>(), 2);
        nodes["bc"] = nodes["b"]->addChild(std::make_unique<Node>());
        nodes["bneg"] = nodes["b"]->addChild(std::make_unique<Node>(), -1);
        nodes["second"] = scene->addChild(Layer::create());
        // The map iterates by name, so listeners are set in the order a, b, bc, bneg, layer and so
        // on. The expected logs follow the drawing order instead.
        for (auto& [name, node] : nodes) listen(name, true);
    }

    // A second call for the same name replaces the listener, which is how a test turns swallowing
    // off.
    void listen(const std::string& name, bool swallow) {
        TouchListener l;
        l.swallow = swallow;
        l.began = [this, name](const Touch&) {
            log.push_back(name);
            return claims[name];
        };
        l.moved = [this, name](const Touch& t) {
            log.push_back(name + " moved " + std::to_string(static_cast<int>(t.location.x)) + " from " +
                          std::to_string(static_cast<int>(t.previous.x)));
        };
        l.ended = [this, name](const Touch& t) {
            log.push_back(name + " ended " + std::to_string(static_cast<int>(t.location.x)) + " start " +
                          std::to_string(static_cast<int>(t.start.x)));
        };
        nodes[name]->setTouchListener(l);
    }

    void down(float x = 1) { director().dispatcher().touchBegan(scene, {x, 1}); }
    void move(float x) { director().dispatcher().touchMoved(scene, {x, 1}); }
    void up(float x) { director().dispatcher().touchEnded(scene, {x, 1}); }
    // Empties the log, so each comparison covers only what happened since the one before.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

using Log = std::vector<std::string>;

TEST_F(Touches, WhatIsDrawnOnTopIsAskedFirst) {
    down();
    EXPECT_EQ(take(), (Log{"second", "top", "bc", "b", "bneg", "a", "layer", "under"}));
    // Re-ordering while running changes who is on top.
    nodes["a"]->setLocalZOrder(3);
    // Now below its sibling layer, second drops from first place to last, after all that layer
    // holds.
    nodes["second"]->setLocalZOrder(-1);
    down();
    EXPECT_EQ(take(), (Log{"a", "top", "bc", "b", "bneg", "layer", "under", "second"}));
}

TEST_F(Touches, SwallowingClaimerGetsTheRestOfTheTouchAlone) {
    claims["b"] = true;
    claims["a"] = true;
    down(10);
    // b claims and swallows, so a is not asked, though it would claim too.
    EXPECT_EQ(take(), (Log{"second", "top", "bc", "b"}));
    move(20);
    move(30);
    director().dispatcher().touchMoved(scene, {99, 1}, 7);  // another finger: not this touch
    up(40);
    EXPECT_EQ(take(), (Log{"b moved 20 from 10", "b moved 30 from 20", "b ended 40 start 10"}));
    move(50);
    up(60);
    EXPECT_TRUE(take().empty());
}

TEST_F(Touches, NonSwallowingClaimerLetsTheTouchThrough) {
    listen("top", false);
    claims["top"] = true;
    claims["a"] = true;
    down(10);
    // top claims but lets the touch go on to a, which claims and swallows, so layer and under are
    // not reached.
    EXPECT_EQ(take(), (Log{"second", "top", "bc", "b", "bneg", "a"}));
    move(20);
    up(30);
    EXPECT_EQ(take(), (Log{"top moved 20 from 10", "a moved 20 from 10", "top ended 30 start 10",
                           "a ended 30 start 10"}));
}

TEST_F(Touches, DisabledListenersAreSkipped) {
    claims["top"] = true;
    claims["layer"] = true;
    nodes["top"]->setListenersEnabled(false);
    nodes["second"]->setListenersEnabled(false);
    down();
    // top would claim and swallow, but being disabled it is passed over and the touch gets down to
    // layer.
    EXPECT_EQ(take(), (Log{"bc", "b", "bneg", "a", "layer"}));
    nodes["layer"]->setListenersEnabled(false);  // the claimer turned off mid-touch
    move(5);
    up(6);
    EXPECT_TRUE(take().empty());
}

TEST_F(Touches, DisabledDispatcherDeliversNothing) {
    claims["b"] = true;
    auto& d = director().dispatcher();
    d.setEnabled(false);
    EXPECT_FALSE(d.enabled());
    down();
    move(5);
    up(6);
    EXPECT_TRUE(take().empty());

    d.setEnabled(true);
    down();
    d.setEnabled(false);  // off mid-touch: the rest is lost
    move(5);
    up(6);
    d.setEnabled(true);
    // Enabling again does not bring the claim back: the expected log ends with b being asked.
    move(7);
    EXPECT_EQ(take(), (Log{"second", "top", "bc", "b"}));
}

TEST_F(Touches, ClaimerRemovedMidTouchHearsNoMore) {
    claims["b"] = true;
    down();
    take();
    // Takes bc and bneg along. The first move below comes before b is destroyed, so removal alone
    // must silence it.
    nodes["b"]->removeFromParent();
    move(5);
    frames(1);  // now destroyed
    move(6);
    up(7);
    EXPECT_TRUE(take().empty());
    // A claimer removing itself in its moved handler.
    claims["a"] = true;
    TouchListener l;
    l.began = [](const Touch&) { return true; };
    l.moved = [this](const Touch&) {
        log.emplace_back("a moved");
        nodes["a"]->removeFromParent();
    };
    l.ended = [this](const Touch&) { log.emplace_back("a ended"); };
    nodes["a"]->setTouchListener(l);
    // With b gone and these two disabled, a is the first to be asked.
    nodes["top"]->setListenersEnabled(false);
    nodes["second"]->setListenersEnabled(false);
    down();
    take();
    move(1);
    frames(1);
    move(2);
    up(3);
    EXPECT_EQ(take(), (Log{"a moved"}));
}

TEST_F(Touches, BackKeyReachesEveryEnabledKeyListenerTopFirst) {
    std::vector<std::string> heard;
    // Set in an order unlike the drawing order, so the result shows that keys also go from top to
    // bottom.
    for (const char* name : {"layer", "b", "second", "a"}) {
        KeyListener k;
        k.released = [&heard, name](int code) {
            heard.push_back(std::string(name) + " " + std::to_string(code));
        };
        nodes[name]->setKeyListener(k);
    }
    nodes["a"]->setListenersEnabled(false);
    auto& d = director().dispatcher();
    d.keyReleased(scene, static_cast<int>(KeyCode::Back));
    EXPECT_EQ(heard, (Log{"second 6", "b 6", "layer 6"}));
    heard.clear();
    d.setEnabled(false);
    d.keyReleased(scene, 6);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
