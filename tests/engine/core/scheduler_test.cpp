/*
 * Checks on which frames scheduled callbacks fire, what time they are given, and what happens when
 * schedules are replaced, cancelled or started from inside callbacks. Tests step the stage frame
 * by frame at 1/60 s, and the callbacks record frame numbers or counts for comparison. Timing is
 * therefore exact: 0.5 s means the 30th frame. The later tests cover changes made while the
 * scheduler is running, where new work waits for the next frame and cancelled work stops.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "stage.h"

using namespace eng;
using stage::Stage;

namespace {

/// The frames on which a schedule fired and the time each call was given.
struct Calls {
    std::vector<int> frames;
    std::vector<float> dts;
};

struct ScheduleCase {
    const char* name;
    // Zero means a call on each frame.
    float interval;
    // Counts the calls after the first, so 2 gives three calls; kForever never runs out.
    unsigned repeat;
    float delay;
    int run;  // frames to step
    // Frames are numbered from 1, the first one stepped after scheduling.
    std::vector<int> firedOn;
    std::vector<float> dts;  // empty: not checked
};
void PrintTo(const ScheduleCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr float kFrame = 1.0f / 60;

const ScheduleCase kSchedules[] = {
    {"EveryFrame", 0, Node::kForever, 0, 5, {1, 2, 3, 4, 5}, {kFrame, kFrame, kFrame, kFrame, kFrame}},
    {"EveryHalfSecond", 0.5f, Node::kForever, 0, 100, {30, 60, 90}, {0.5f, 0.5f, 0.5f}},
    {"EverySecondAfterADelay", 1, Node::kForever, 0.5f, 160, {30, 90, 150}, {0.5f, 1, 1}},
    {"ThreeTimes", 0.1f, 2, 0, 60, {6, 12, 18}, {}},
    {"EveryFrameTwiceMore", 0, 2, 0, 10, {1, 2, 3}, {}},
    {"OnceAfterADelay", 0, 0, 0.7f, 100, {42}, {0.7f}},
    {"OnceAfterASecond", 0, 0, 1, 100, {60}, {1}},
};

class ScheduleTable : public Stage, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(ScheduleTable, FiresOnItsFrames) {
    const ScheduleCase& c = GetParam();
    Calls calls;
    int frame = 0;
    layer->schedule(
        [&](float dt) {
            calls.frames.push_back(frame);
            calls.dts.push_back(dt);
        },
        "tick", c.interval, c.repeat, c.delay);
    // The callback captures this counter by reference, so it records the number of the frame being
    // stepped.
    for (frame = 1; frame <= c.run; ++frame) frames(1);
    EXPECT_EQ(calls.frames, c.firedOn);
    if (!c.dts.empty()) {
        // Has to stop the test on a mismatch, since the loop below indexes both lists.
        ASSERT_EQ(calls.dts.size(), c.dts.size());
        for (std::size_t i = 0; i < c.dts.size(); ++i) EXPECT_NEAR(calls.dts[i], c.dts[i], 1e-5f) << i;
    }
    // A finite schedule is gone once it has run out.
    EXPECT_EQ(layer->isScheduled("tick"), c.repeat == Node::kForever);
}

INSTANTIATE_TEST_SUITE_P(Schedules, ScheduleTable, ::testing::ValuesIn(kSchedules),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Stage, ScheduleOnceIsTheOneShotForm) {
    int fired = 0;
    layer->scheduleOnce([&](float) { ++fired; }, "arm", 0.5f);
    EXPECT_TRUE(layer->isScheduled("arm"));
    // Frame 29 is one short of 0.5 s, which proves that the call does not come early.
    frames(29);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(layer->isScheduled("arm"));
    frames(60);
    EXPECT_EQ(fired, 1);
}

TEST_F(Stage, UnscheduleOneOrAll) {
    int a = 0, b = 0, c = 0;
    layer->schedule([&](float) { ++a; }, "a");
    layer->schedule([&](float) { ++b; }, "b");
    // An interval of 0.1 s is six frames, so this fires on frames 6 and 12 while the other two
    // count single frames.
    layer->schedule([&](float) { ++c; }, "c", 0.1f);
    frames(6);
    layer->unschedule("a");
    EXPECT_FALSE(layer->isScheduled("a"));
    EXPECT_TRUE(layer->isScheduled("b"));
    frames(6);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 12);
    EXPECT_EQ(c, 2);
    layer->unscheduleAll();
    frames(12);
    EXPECT_EQ(b, 12);
    EXPECT_EQ(c, 2);
    EXPECT_FALSE(layer->isScheduled("b"));
    EXPECT_FALSE(layer->isScheduled("c"));
    layer->unschedule("nothing");  // harmless
}

TEST_F(Stage, SameKeyReplacesTheSchedule) {
    int first = 0, second = 0;
    layer->schedule([&](float) { ++first; }, "k");
    frames(2);
    // Replacing drops the old callback and starts the time from zero: the new one fires 30 frames
    // from here, not 28.
    layer->schedule([&](float) { ++second; }, "k", 0.5f);
    frames(30);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(Stage, UnschedulingInsideItsOwnCallback) {
    int a = 0, b = 0;
    layer->schedule(
        [&](float) {
            if (++a == 3) layer->unschedule("a");
        },
        "a");
    layer->schedule(
        [&](float) {
            // Falls on frame 12. It clears the node's schedules, including the one being run, from
            // within its own call.
            if (++b == 2) layer->unscheduleAll();
        },
        "b", 0.1f);
    frames(60);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(layer->isScheduled("a"));
}

TEST_F(Stage, WorkStartedInsideACallbackRunsFromTheNextFrame) {
    int frame = 0;
    std::vector<int> late, moved;
    Node* n = addNode();
    layer->scheduleOnce(
        [&](float) {
            // The starter fires on frame 6, so this runs on 7 and 8, not on 6 itself.
            layer->schedule([&](float) { late.push_back(frame); }, "late");
            // The zero delay finishes on the action's first step, which is frame 7, and the call
            // follows in that same step.
            n->runAction(act::sequence(act::delay(0), act::call([&] { moved.push_back(frame); })));
        },
        "start", 0.1f);
    // A timer started by an action's callback too.
    n->runAction(act::sequence(act::delay(0.05), act::call([&] {
                                   // The action reaches 0.05 s on frame 3 and the timer fires on
                                   // 4. The minus sign tells its entry apart from those of the
                                   // other timer.
                                   n->scheduleOnce([&](float) { late.push_back(-frame); }, "inner", 0);
                               })));
    for (frame = 1; frame <= 8; ++frame) frames(1);
    EXPECT_EQ(late, (std::vector<int>{-4, 7, 8}));
    EXPECT_EQ(moved, (std::vector<int>{7}));
}

TEST_F(Stage, RescheduledFromItsOwnCallbackStartsAfresh) {
    int frame = 0;
    std::vector<int> fired;
    // A named std::function, because the callback has to refer to itself to arm itself again.
    std::function<void(float)> arm = [&](float) {
        fired.push_back(frame);
        // The key is the one now firing: the finished one-shot must not take the new schedule away
        // with it. Stopping at three leaves frames 91 to 120 silent.
        if (fired.size() < 3) layer->scheduleOnce(arm, "arm", 0.5f);
    };
    layer->scheduleOnce(arm, "arm", 0.5f);
    for (frame = 1; frame <= 120; ++frame) frames(1);
    EXPECT_EQ(fired, (std::vector<int>{30, 60, 90}));  // each counts its 0.5 s from the next frame on
}

TEST_F(Stage, SchedulesRunOnlyInTheRunningSceneAndStopWithTheirNode) {
    int offStage = 0, removed = 0;
    auto owned = std::make_unique<Node>();
    Node* n = owned.get();
    // Accepted on a node outside any scene; it lies idle until the node joins the running one.
    n->schedule([&](float) { ++offStage; }, "k");
    frames(5);
    EXPECT_EQ(offStage, 0);
    layer->addChild(std::move(owned));
    frames(5);
    EXPECT_EQ(offStage, 5);

    Node* m = addNode();
    m->schedule([&](float) { ++removed; }, "k");
    frames(2);
    // The node is destroyed at the end of a frame, so m must not be used after the next step.
    m->removeFromParent();
    frames(5);
    EXPECT_EQ(removed, 2);
}

}  // namespace
