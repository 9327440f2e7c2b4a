/*
 * Tests timed actions by running them on nodes in a Stage and stepping it frame by frame, normally
 * 1/60 s at a time. A table covers the single actions and easings: a row gives a factory, the
 * frame on which the action ends and values to expect on chosen frames, and one parameterised test
 * plays it on a progress bar. The tests after it cover what a table cannot show: callback order,
 * leftover time between steps, endless repeats, image animation, and stopping or starting actions
 * from inside a callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/scene/images.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "stage.h"

using namespace eng;
using stage::Stage;

namespace {

// Properties a row can sample. Heading is the rotation brought into one turn, for cases where the
// number of full turns does not matter.
enum class Field { X, Y, ScaleX, ScaleY, Heading, Rotation, RotationY, Opacity, Visible, Percent };

// Turns any sampled property into a float, so one comparison serves the whole table. A progress
// bar is used because it has the percentage as well as the usual node properties.
float read(ProgressBar& n, Field f) {
    switch (f) {
        case Field::X:
            return n.position().x;
        case Field::Y:
            return n.position().y;
        case Field::ScaleX:
            return n.scaleX();
        case Field::ScaleY:
            return n.scaleY();
        case Field::Heading:
            // Adding two turns first keeps the remainder positive for rotations down to -720: -10
            // becomes 710 and then 350. A turn from 350 to 10 may thus end at 370 or at 10 and
            // read the same.
            return std::fmod(n.rotation() + 720.0f, 360.0f);
        case Field::Rotation:
            return n.rotation();
        case Field::RotationY:
            return n.rotationY();
        case Field::Opacity:
            // Whole steps only: fading from 250 to 255 is at 252.5 halfway and reads 252.
            return n.opacity();
        case Field::Visible:
            return n.visible() ? 1.0f : 0.0f;
        case Field::Percent:
            return n.percentage();
    }
    return 0;
}

struct Sample {
    int frame;  // frames stepped since the action was run (0: before the first)
    Field field;
    float expected;
};

// Values set on the node before the action runs; rows that leave this out start unturned and fully
// opaque.
struct Start {
    float rotation = 0;
    std::uint8_t opacity = 255;
};

struct ActionCase {
    const char* name;
    // A factory rather than an action, since the table is const and running an action hands it
    // over to the node.
    std::function<act::Finite()> make;
    int endFrame;  // the frame on which it finishes
    std::vector<Sample> samples;
    Start start = {};
};
// GoogleTest finds this by name and prints the case's name on a failure instead of its raw bytes.
void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

using F = Field;

// Every node starts at (100, 200), scale 1, rotation 0, opacity 255, 0 %.
const ActionCase kActions[] = {
    {"Delay", [] { return act::delay(0.5); }, 30, {{30, F::X, 100}, {30, F::Opacity, 255}}},
    {"MoveTo",
     [] {
         // 60 units over 60 frames, so one unit a frame and x = 101 after the first.
         return act::moveTo(1, {160, 260});
     },
     60,
     {{0, F::X, 100}, {1, F::X, 101}, {30, F::X, 130}, {30, F::Y, 230}, {60, F::X, 160}, {60, F::Y, 260}}},
    {"MoveBy",
     [] {
         return act::moveBy(1, {60, -60});
     },
     60,
     {{0, F::Y, 200}, {30, F::X, 130}, {30, F::Y, 170}, {60, F::X, 160}, {60, F::Y, 140}}},
    {"JumpByOneArc",
     [] {
         // The height follows 4 * 40 * t * (1 - t): 30 at a quarter of the way, 40 at the middle.
         return act::jumpBy(1, {60, 0}, 40, 1);
     },
     60,
     {{15, F::X, 115}, {15, F::Y, 230}, {30, F::Y, 240}, {45, F::Y, 230}, {60, F::X, 160}, {60, F::Y, 200}}},
    {"JumpByTwoArcs",
     [] {
         // Two arcs on top of a steady climb of 20. At frame 15 the first arc is at its top, 40 +
         // 5 = 45; at frame 30 the node touches the climbing line, 10 up.
         return act::jumpBy(1, {0, 20}, 40, 2);
     },
     60,
     {{15, F::Y, 245}, {30, F::Y, 210}, {45, F::Y, 255}, {60, F::Y, 220}}},
    {"JumpTo",
     [] {
         return act::jumpTo(1, {160, 200}, 40, 1);
     },
     60,
     {{30, F::X, 130}, {30, F::Y, 240}, {60, F::X, 160}, {60, F::Y, 200}}},
    {"ScaleToUniform",
     [] { return act::scaleTo(1, 2); },
     60,
     {{30, F::ScaleX, 1.5f}, {30, F::ScaleY, 1.5f}, {60, F::ScaleX, 2}, {60, F::ScaleY, 2}}},
    {"ScaleToPerAxis",
     [] { return act::scaleTo(0.5, 2, 3); },
     30,
     {{15, F::ScaleX, 1.5f}, {15, F::ScaleY, 2}, {30, F::ScaleX, 2}, {30, F::ScaleY, 3}}},
    {"RotateTo", [] { return act::rotateTo(1, 90); }, 60, {{30, F::Rotation, 45}, {60, F::Rotation, 90}}},
    {"RotateToShortWayUp",
     [] { return act::rotateTo(1, 10); },
     60,
     {{15, F::Heading, 355}, {30, F::Heading, 0}, {60, F::Heading, 10}},
     {350}},
    {"RotateToShortWayDown",
     [] { return act::rotateTo(1, 350); },
     60,
     {{15, F::Heading, 5}, {30, F::Heading, 0}, {60, F::Heading, 350}},
     {10}},
    {"RotateToTurnsUnderHalfATurn",
     [] { return act::rotateTo(1, 810); },
     60,
     {{30, F::Heading, 45}, {60, F::Heading, 90}}},
    {"RotateBy", [] { return act::rotateBy(1, -90); }, 60, {{30, F::Rotation, -45}, {60, F::Rotation, -90}}},
    {"TurnTo", [] { return act::turnTo(1, 60); }, 60, {{30, F::RotationY, 30}, {60, F::RotationY, 60}}},
    // Opacity drops the fraction: a fade up reaches its value only when it ends.
    {"FadeOut",
     [] { return act::fadeOut(1); },
     60,
     {{30, F::Opacity, 127}, {59, F::Opacity, 4}, {60, F::Opacity, 0}}},
    {"FadeIn",
     [] { return act::fadeIn(1); },
     60,
     {{0, F::Opacity, 0}, {30, F::Opacity, 127}, {59, F::Opacity, 250}, {60, F::Opacity, 255}},
     {0, 0}},
    {"FadeTo", [] { return act::fadeTo(1, 100); }, 60, {{30, F::Opacity, 177}, {60, F::Opacity, 100}}},
    {"FadeUpOneStepOnlyAtTheEnd",
     [] { return act::fadeTo(0.15, 255); },
     9,
     {{1, F::Opacity, 254}, {8, F::Opacity, 254}, {9, F::Opacity, 255}},
     {0, 254}},
    {"FadeBackFromBusy",
     [] { return act::fadeTo(0.5, 255); },
     30,
     {{15, F::Opacity, 252}, {29, F::Opacity, 254}, {30, F::Opacity, 255}},
     {0, 250}},
    {"OpacityAtOnce", [] { return act::opacity(254); }, 1, {{0, F::Opacity, 255}, {1, F::Opacity, 254}}},
    {"ProgressTo", [] { return act::progressTo(1, 80); }, 60, {{30, F::Percent, 40}, {60, F::Percent, 80}}},
    {"Hide", [] { return act::hide(); }, 1, {{0, F::Visible, 1}, {1, F::Visible, 0}}},
    {"Place",
     [] {
         return act::place({5, 6});
     },
     1,
     {{0, F::X, 100}, {1, F::X, 5}, {1, F::Y, 6}}},
    {"ShowAfterHide",
     [] { return act::sequence(act::hide(), act::delay(0.1), act::show()); },
     6,
     {{1, F::Visible, 0}, {5, F::Visible, 0}, {6, F::Visible, 1}}},
    {"SpawnLastsAsItsLongest",
     [] {
         // The fade is done at frame 30 and holds its result while the move runs on to frame 60.
         return act::spawn(act::moveBy(1, {60, 0}), act::fadeOut(0.5));
     },
     60,
     {{15, F::Opacity, 127}, {30, F::Opacity, 0}, {30, F::X, 130}, {60, F::X, 160}}},
    {"SequenceSumsItsParts",
     [] {
         // The second move starts where the first ended, so x stays at 130 while y climbs.
         return act::sequence(act::moveBy(0.5, {30, 0}), act::moveBy(0.5, {0, 30}));
     },
     60,
     {{30, F::X, 130}, {30, F::Y, 200}, {45, F::Y, 215}, {60, F::X, 130}, {60, F::Y, 230}}},
    {"RepeatTimes",
     [] {
         // A run takes 15 frames. Frame 20 is a third into the second run: 10 + 10 / 3.
         return act::times(act::moveBy(0.25, {10, 0}), 4);
     },
     60,
     {{15, F::X, 110}, {20, F::X, 113.333333f}, {30, F::X, 120}, {60, F::X, 140}}},
    {"RepeatOfASequence",
     [] {
         // Placing takes no time, so frame 1 already shows the first step of the move, 40 / 15.
         // Frame 16 shows the same value because the second run places the node again.
         return act::times(act::sequence(act::place({0, 0}), act::moveBy(0.25, {40, 0})), 2);
     },
     30,
     {{1, F::X, 2.666667f}, {14, F::X, 37.333333f}, {16, F::X, 2.666667f}, {30, F::X, 40}}},
    // Easings: back overshoot 1.70158, elastic period 0.3.
    {"EaseBackOut",
     [] {
         // Halfway in time the factor is 1.0877, so y is 543.85 along a path of 500, past its end,
         // before it settles back.
         return act::backOut(act::moveBy(0.9, {0, 500}));
     },
     54,
     {{27, F::Y, 743.84875f}, {54, F::Y, 700}}},
    {"EaseBackIn",
     [] {
         // The mirror of the above: at the middle the factor is -0.0877 and the node has backed
         // away from its target.
         return act::backIn(act::moveBy(1, {0, 100}));
     },
     60,
     {{30, F::Y, 191.23025f}, {60, F::Y, 300}}},
    {"EaseElasticOut",
     [] {
         // The swing around the target shrinks as 2^(-10t). At t = 0.25 it is 0.1768 * -0.5, so x
         // lies 8.84 short; at t = 0.5 it is 0.03125 * 0.5, so x lies 1.56 beyond.
         return act::elasticOut(act::moveBy(1, {100, 0}), 0.3);
     },
     60,
     {{15, F::X, 191.161165f}, {30, F::X, 201.5625f}, {60, F::X, 200}}},
    {"EaseElasticIn",
     [] {
         // The same swing run backwards: small at first, with x 1.56 behind the start at the
         // middle.
         return act::elasticIn(act::moveBy(1, {100, 0}), 0.3);
     },
     60,
     {{30, F::X, 98.4375f}, {60, F::X, 200}}},
    {"EaseBounceOut",
     [] {
         // The samples fall on three different arcs of the bounce. The first is 7.5625 * t * t,
         // which at t = 0.2 gives 0.3025.
         return act::bounceOut(act::moveBy(1, {100, 0}));
     },
     60,
     {{12, F::X, 130.25f}, {30, F::X, 176.5625f}, {48, F::X, 194}, {60, F::X, 200}}},
    {"EaseSineOut",
     [] {
         // The sine of 45 degrees, 0.7071, at half time.
         return act::sineOut(act::moveBy(1, {100, 0}));
     },
     60,
     {{30, F::X, 170.710678f}, {60, F::X, 200}}},
    {"PressBounce",
     [] { return act::sequence(act::scaleTo(0.2, 0.7f), act::elasticOut(act::scaleTo(0.5, 1.0f), 0.3)); },
     42,
     {{6, F::ScaleX, 0.85f}, {12, F::ScaleX, 0.7f}, {27, F::ScaleX, 1.0046875f}, {42, F::ScaleX, 1}}},
};

class ActionTable : public Stage, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionTable, StartMiddleAndEnd) {
    const ActionCase& c = GetParam();
    auto owned = ProgressBar::create(Sprite::create());
    // The layer takes ownership and returns the plain pointer, which stays usable while the node
    // is in the tree.
    ProgressBar* n = layer->addChild(std::move(owned));
    n->setPosition(100, 200);
    n->setRotation(c.start.rotation);
    n->setOpacity(c.start.opacity);
    // Run after the start values are set, since the path is measured from them.
    n->runAction(c.make());
    // Two frames beyond the end, so an action that lingers or a value that moves after the finish
    // would be noticed.
    int last = c.endFrame + 2;
    for (const Sample& s : c.samples) last = std::max(last, s.frame);
    for (int f = 0; f <= last; ++f) {
        // Frame 0 is checked before any step, which shows whether an action changes the node as
        // soon as it is run.
        if (f > 0) frames(1);
        for (const Sample& s : c.samples) {
            if (s.frame == f) {
                EXPECT_FLOAT_EQ(read(*n, s.field), s.expected) << "frame " << f;
            }
        }
        // The action must be gone on its end frame itself, not one later.
        EXPECT_EQ(n->numberOfRunningActions(), f < c.endFrame ? 1 : 0) << "frame " << f;
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Actions, ActionTable, ::testing::ValuesIn(kActions),
                         [](const auto& c) { return std::string(c.param.name); });

// --- sequences ----------------------------------------------------------------------------------

TEST_F(Stage, SequenceOfDelayAndCallFiresOnTheFrameItsTimeIsReached) {
    // 0.5 s is 30 frames, so the call is due on the thirtieth, and the ten after it show that it
    // does not repeat.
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

TEST_F(Stage, InstantsInsideOneFrameRunOnceEachInOrder) {
    Node* n = addNode();
    std::string log;
    // The two short delays add up to 0.01 s, less than one frame of 0.0167 s, so everything up to
    // 'c' happens in the first. The rest of that frame counts towards the one-second delay, which
    // is why 'd' comes on frame 61 and not 62.
    n->runAction(act::sequence(act::delay(0.005), act::call([&] { log += 'a'; }), act::place({1, 2}),
                               act::delay(0.005), act::call([&] { log += 'b'; }), act::hide(),
                               act::call([&] { log += 'c'; }), act::delay(1),
                               act::call([&] { log += 'd'; })));
    frames(1);
    EXPECT_EQ(log, "abc");
    EXPECT_EQ(n->position(), Vec2(1, 2));
    EXPECT_FALSE(n->visible());
    frames(59);
    EXPECT_EQ(log, "abc");
    frames(1);  // 1.01 s
    EXPECT_EQ(log, "abcd");
}

TEST_F(Stage, LongFrameJumpsPastSeveralChildren) {
    // Half-second frames: the first covers both the delay and the whole move, which ends at 0.3 s.
    // The long delay then ends at 1.3 s, inside the third frame.
    director().setAnimationInterval(0.5);
    Node* n = addNode();
    std::string log;
    n->runAction(act::sequence(act::call([&] { log += 'a'; }), act::delay(0.1),
                               act::call([&] { log += 'b'; }), act::moveBy(0.2, {10, 0}),
                               act::call([&] { log += 'c'; }), act::delay(1),
                               act::call([&] { log += 'd'; })));
    frames(1);
    EXPECT_EQ(log, "abc");
    EXPECT_FLOAT_EQ(n->position().x, 10);
    frames(1);
    EXPECT_EQ(log, "abc");
    frames(1);
    EXPECT_EQ(log, "abcd");
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(Stage, MoveByEaseBackOutEndsExactly) {
    Node* n = addNode({}, {239, -385});
    // 0.5 s and 0.9 s make 84 frames. The eased move must land on -385 + 500 exactly, despite its
    // overshoot, and the opacity change falls on that same frame.
    n->runAction(act::sequence(act::delay(0.5), act::backOut(act::moveBy(0.9, {0, 500})), act::opacity(254)));
    frames(84);
    EXPECT_FLOAT_EQ(n->position().y, 115);
    EXPECT_EQ(n->opacity(), 254);
}

TEST_F(Stage, MovesByAndJumpsByAtOnceAddUp) {
    Node* n = addNode({}, {100, 200});
    // Each action adds just its own change since its last step. At frame 30 the two sideways moves
    // have given 50 each, the short one is done with 50 up, and the jump is at its top of 40:
    // (200, 290).
    n->runAction(act::moveBy(1, {100, 0}));
    n->runAction(act::moveBy(0.5, {0, 50}));
    n->runAction(act::moveBy(1, {100, 0}));
    n->runAction(act::jumpBy(1, {0, 0}, 40, 1));
    frames(30);
    EXPECT_NEAR(n->position().x, 200, 1e-3);
    EXPECT_NEAR(n->position().y, 290, 1e-3);
    frames(30);
    EXPECT_NEAR(n->position().x, 300, 1e-3);
    EXPECT_NEAR(n->position().y, 250, 1e-3);
    // Whatever else moves the node (the game placing it) carries the path along.
    n->runAction(act::moveBy(1, {60, 0}));
    frames(30);
    // Moves y away in mid-flight. The move must carry on from there and not pull the node back to
    // a path fixed at its start.
    n->setPosition(n->position().x, 0);
    frames(30);
    EXPECT_NEAR(n->position().x, 360, 1e-3);
    EXPECT_FLOAT_EQ(n->position().y, 0);
}

TEST_F(Stage, NestedRepeatsRunEveryInnerRun) {
    std::vector<int> firedAt;
    // Declared outside the loop because the callback reads it by reference, to note the frame it
    // fired on.
    int frame = 0;
    layer->runAction(act::times(
        act::times(act::sequence(act::call([&] { firedAt.push_back(frame); }), act::delay(0.1)), 3), 2));
    for (frame = 1; frame <= 40; ++frame) frames(1);
    // Runs start at 0, 0.1, ..., 0.5 s; time 0 is seen on the first frame.
    EXPECT_EQ(firedAt, (std::vector<int>{1, 6, 12, 18, 24, 30}));
    EXPECT_EQ(layer->numberOfRunningActions(), 0);
}

TEST_F(Stage, SpeedScalesTime) {
    Node* n = addNode({}, {100, 0});
    int done = 0;
    // At double speed the one-second move takes 30 frames, so frame 15 is its middle, and the call
    // follows in the frame that ends it.
    n->runAction(act::speed(act::Any(act::sequence(act::moveBy(1, {60, 0}), act::call([&] { ++done; }))), 2));
    frames(15);
    EXPECT_FLOAT_EQ(n->position().x, 130);
    frames(14);
    EXPECT_EQ(done, 0);
    frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(Stage, EndlessPulseAtReducedSpeed) {
    // A 0.7 s cycle at 0.4 times speed: one pulse every 1.75 s.
    int pulses = 0;
    // The inner action has no end, so speed has to work without a known duration. 1.75 s is 105
    // frames, and the second pulse on frame 210 shows that the scaled time does not drift.
    layer->runAction(
        act::speed(act::forever(act::sequence(act::delay(0.7), act::call([&] { ++pulses; }))), 0.4));
    frames(104);
    EXPECT_EQ(pulses, 0);
    frames(1);
    EXPECT_EQ(pulses, 1);
    frames(104);
    EXPECT_EQ(pulses, 1);
    frames(1);
    EXPECT_EQ(pulses, 2);
    EXPECT_EQ(layer->numberOfRunningActions(), 1);
}

// --- endless repeats --------------------------------------------------------------------------------

TEST_F(Stage, RepeatWithTheEndlessCountRunsWithoutEnd) {
    // 6000 frames are 100 s, or 1000 cycles of 0.1 s. The last one is due on the very last frame,
    // so lost time would show as a count of 999.
    int endless = 0, three = 0;
    layer->runAction(
        act::repeat(act::sequence(act::delay(0.1), act::call([&] { ++endless; })), act::kEndless));
    Node* n = addNode();
    n->runAction(act::repeat(act::sequence(act::delay(0.1), act::call([&] { ++three; })), 3));
    frames(6000);
    EXPECT_EQ(endless, 1000);
    EXPECT_EQ(three, 3);
    EXPECT_EQ(layer->numberOfRunningActions(), 1);
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(Stage, RepeatForeverCarriesTheLeftoverOfEachCycle) {
    // 0.125 s is 7.5 frames: each end falls inside a frame, and the rest of that frame starts the next cycle.
    int cycles = 0;
    layer->runAction(act::forever(act::sequence(act::delay(0.125), act::call([&] { ++cycles; }))));
    for (int f = 1; f <= 1200; ++f) {
        frames(1);
        // Whole cycles in f frames of 7.5 each, rounded down: none at frame 7, one at 8, two at
        // 15.
        ASSERT_EQ(cycles, f * 2 / 15) << "frame " << f;
    }
}

TEST_F(Stage, WaitThenEndlessCycleStartsOnTimeAndDoesNotDrift) {
    // Starts far away, so the first placing cannot be mistaken for the wait.
    Node* hand = addNode({}, {100000, 100000});
    hand->runAction(act::sequence(
        act::delay(3.0),
        act::repeat(act::sequence(act::place({10, 20}), act::moveTo(0.8, {110, 20}), act::delay(0.3)),
                    act::kEndless)));
    frames(179);
    EXPECT_FLOAT_EQ(hand->position().x, 100000);
    frames(1);  // 3.0 s: the first cycle places the hand
    EXPECT_FLOAT_EQ(hand->position().x, 10);
    frames(24);  // 0.4 s into the move
    EXPECT_NEAR(hand->position().x, 60, 1e-3);
    // 66 frames are one cycle: 0.8 s of moving and 0.3 s of waiting, the placing taking no time.
    frames(66 * 1000);  // a thousand 1.1 s cycles later: same phase
    EXPECT_NEAR(hand->position().x, 60, 1e-3);
    frames(24);
    EXPECT_FLOAT_EQ(hand->position().x, 110);
    frames(18);  // the wait ends: placed again
    EXPECT_FLOAT_EQ(hand->position().x, 10);
}

// --- frame animation ----------------------------------------------------------------------------

struct Animation : Stage {
    // Owned by the layer.
    Sprite* sprite = nullptr;
    std::filesystem::path dir;
    void SetUp() override {
        // The base comes first because it provides the layer that the sprite is added to.
        Stage::SetUp();
        dir = stage::useTempAssets();
        // Forgets images loaded by earlier tests; the files are then written before the sprite
        // asks for one.
        images::reset();
        for (const char* f : {"core_anim_a.png", "core_anim_b.png", "core_anim_c.png"}) {
            stage::writePng(dir, f, 10, 10);
        }
        sprite = layer->addChild(Sprite::create("core_anim_a.png"));
    }
    void TearDown() override {
        // Cached images are dropped before their files go, and the stage is taken down last.
        images::reset();
        std::filesystem::remove_all(dir);
        Stage::TearDown();
    }
    const std::vector<std::string> abc{"core_anim_a.png", "core_anim_b.png", "core_anim_c.png"};
};

TEST_F(Animation, ShowsEachFrameForItsDelayAndStaysOnTheLast) {
    struct Shown {
        int frame;
        const char* image;
    };
    const Shown once[] = {{1, "core_anim_a.png"},  {5, "core_anim_a.png"},  {6, "core_anim_b.png"},
                          {11, "core_anim_b.png"}, {12, "core_anim_c.png"}, {18, "core_anim_c.png"},
                          {100, "core_anim_c.png"}};
    // 0.1 s is six frames, so the images change on frames 6 and 12 and the run ends on frame 18.
    // The last image is not taken back.
    sprite->runAction(act::animate(abc, 0.1));
    int at = 0;
    for (const Shown& s : once) {
        // Steps by the difference, so the entries must be in rising order.
        frames(s.frame - at);
        at = s.frame;
        EXPECT_EQ(sprite->image(), s.image) << "frame " << s.frame;
    }
    EXPECT_EQ(sprite->numberOfRunningActions(), 0);
}

TEST_F(Animation, LoopsAndRestarts) {
    // Two loops of 18 frames: the first image returns on frame 18 and the action ends on frame 36.
    sprite->runAction(act::animate(abc, 0.1, 2));
    frames(18);
    EXPECT_EQ(sprite->image(), "core_anim_a.png");  // the second loop
    frames(17);
    EXPECT_EQ(sprite->image(), "core_anim_c.png");
    frames(1);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0);
    EXPECT_EQ(sprite->image(), "core_anim_c.png");

    // Each run of a repeated animation shows its first frame again, whatever was shown meanwhile.
    sprite->runAction(act::forever(act::sequence(act::animate({"core_anim_a.png"}, 0.1),
                                                 act::call([this] { sprite->setImage("core_anim_b.png"); }),
                                                 act::delay(0.1))));
    frames(6);
    EXPECT_EQ(sprite->image(), "core_anim_b.png");
    // Frame 13 is one step into the second 12-frame cycle. The animation has a single image, yet
    // it must set it again over the one the callback put there.
    frames(7);
    EXPECT_EQ(sprite->image(), "core_anim_a.png");
}

// --- stopping from inside ------------------------------------------------------------------------

TEST_F(Stage, StopAllActionsInsideItsOwnCallbackStopsTheRest) {
    Node* n = addNode({}, {0, 0});
    int after = 0;
    // The sequence was added first, so it is stepped before the move below and stops it on frame
    // 6.
    n->runAction(act::sequence(act::delay(0.1), act::call([&] { n->stopAllActions(); }),
                               act::call([&] { ++after; }), act::moveBy(1, {100, 0}),
                               act::call([&] { ++after; })));
    n->runAction(act::moveBy(1, {0, 60}));
    int cycles = 0;
    Node* m = addNode();
    // The third call stops its own action while it is being stepped; the counter after it must not
    // run again.
    m->runAction(act::forever(act::sequence(act::delay(0.1), act::call([&] {
                                                if (++cycles == 3) m->stopAllActions();
                                            }),
                                            act::call([&] { ++after; }))));
    frames(120);
    EXPECT_EQ(after, 2);  // m's first two cycles only
    EXPECT_EQ(cycles, 3);
    EXPECT_FLOAT_EQ(n->position().x, 0);
    EXPECT_FLOAT_EQ(n->position().y, 5);  // the other action stopped with it, before its sixth step
    EXPECT_EQ(n->numberOfRunningActions(), 0);
    EXPECT_EQ(m->numberOfRunningActions(), 0);
}

TEST_F(Stage, StopOneActionFromAnother) {
    Node* n = addNode({}, {0, 0});
    Action* move = nullptr;
    // `move` is still null here; the callback holds it by reference and reads it half a second
    // later, once it has been set.
    n->runAction(act::sequence(act::delay(0.5), act::call([&] { n->stopAction(move); })));
    move = n->runAction(act::moveBy(1, {60, 0}));
    frames(60);
    EXPECT_FLOAT_EQ(n->position().x, 29);  // stopped on frame 30, before its own step
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(Stage, ActionRunInsideACallbackStartsOnTheNextFrame) {
    Node* n = addNode({}, {0, 0});
    // The new move is counted at once but gets its first step on frame 2. Its ten frames therefore
    // end on frame 11.
    n->runAction(act::call([&] { n->runAction(act::moveBy(1.0 / 6, {10, 0})); }));
    frames(1);
    EXPECT_FLOAT_EQ(n->position().x, 0);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
    frames(1);
    EXPECT_FLOAT_EQ(n->position().x, 1);
    frames(9);
    EXPECT_FLOAT_EQ(n->position().x, 10);
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(Stage, ActionsWaitForTheNodeToEnterTheRunningScene) {
    auto owned = std::make_unique<Node>();
    // The plain pointer stays valid after the move, since the node only changes owner.
    Node* n = owned.get();
    n->runAction(act::moveBy(1, {60, 0}));
    // Time that passes outside the scene is not made up later: after 30 more frames the move is at
    // its middle, not its end.
    frames(30);
    EXPECT_FLOAT_EQ(n->position().x, 0);
    layer->addChild(std::move(owned));
    frames(30);
    EXPECT_FLOAT_EQ(n->position().x, 30);
}

}  // namespace
