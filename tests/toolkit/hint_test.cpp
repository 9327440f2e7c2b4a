/*
 * Checks the animated hand that shows a player where to tap, drag or hold, by comparing its
 * position and scale with hand-worked samples at chosen times. Each case holds a function that
 * starts one kind of hint and the samples its cycle must pass through; one parameterized test runs
 * them all, from the parked hand through the delay into repeated cycles. A second group covers
 * removing hints, which goes by tag, one hand per call, among the direct children of the given
 * node.
 */
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/sprite.h"
#include "toolkit_stage.h"

namespace {

using toolkit::Stage;

constexpr float kDelay = 0.5f;

struct Sample {
    double t;  // seconds since the hint was asked for
    eng::Vec2 pos;
    float scale;
};

struct HintCase {
    const char* name;
    // Called once with the fixture's layer, which must have no children yet.
    std::function<void(eng::Node*)> start;
    eng::Vec2 anchor;
    // The test only ticks forward by the difference between samples, so one out of order would be
    // checked at the wrong time.
    std::vector<Sample> samples;  // in time order
};

// GoogleTest finds this by its name and the argument's namespace and prints the case's name in
// messages, where it would otherwise dump the struct's bytes.
void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<HintCase>& hintCases() {
    static const std::vector<HintCase> cases = {
        {"tap",
         [](eng::Node* p) {
             // One cycle is 0.3 s growing to 1.1, 0.3 s shrinking back and 0.2 s of rest, 0.8 s in
             // all. The last sample, 9 * 0.8 + 0.3, is the peak of the tenth cycle and shows that
             // the timing does not drift.
             Gen.SetScaleInstruction(p, {300, 400}, kDelay);
         },
         {0.1f, 0.9f},
         {
             {0.45, kParked, 1.0f},
             {kDelay + 0.15, {300, 400}, 1.05f},
             {kDelay + 0.3, {300, 400}, 1.1f},
             {kDelay + 0.45, {300, 400}, 1.05f},
             {kDelay + 0.7, {300, 400}, 1.0f},  // the 0.2 s rest
             {kDelay + 0.8 + 0.15, {300, 400}, 1.05f},
             {kDelay + 9 * 0.8 + 0.3, {300, 400}, 1.1f},
         }},
        {"drag",
         [](eng::Node* p) {
             // The way takes 0.8 s and the rest 0.3 s, so a cycle is 1.1 s. At 0.2 s into the
             // second cycle a quarter of the way is done: 100 + 400 / 4 = 200 and 200 + 400 / 4 =
             // 300.
             Gen.SetMoveInstruction(p, {100, 200}, {500, 600}, kDelay);
         },
         {0.2f, 0.9f},
         {
             {0.45, kParked, 1.0f},
             {kDelay + 0.4, {300, 400}, 1.0f},
             {kDelay + 0.95, {500, 600}, 1.0f},  // the 0.3 s rest at the target
             {kDelay + 1.1 + 0.2, {200, 300}, 1.0f},
             {kDelay + 10 * 1.1 + 0.4, {300, 400}, 1.0f},
         }},
        {"two-leg drag",
         [](eng::Node* p) {
             // Both legs run at 600 units per second, so the cycle is 0.1 + 1.0 + 0.5 + 0.2 = 1.8
             // s. After it the hand is back at the first point at once, without travelling there.
             Gen.SetDoubleMoveInstruction(p, {0, 0}, {600, 0}, {600, 300}, kDelay);
         },
         {0.2f, 0.9f},
         {
             {0.45, kParked, 1.0f},
             {kDelay + 0.05, {0, 0}, 1.0f},         // 0.1 s at the start
             {kDelay + 0.1 + 0.5, {300, 0}, 1.0f},  // 600 units in 1.0 s
             {kDelay + 1.1, {600, 0}, 1.0f},
             {kDelay + 1.1 + 0.25, {600, 150}, 1.0f},  // 300 units in 0.5 s
             {kDelay + 1.6, {600, 300}, 1.0f},
             {kDelay + 1.75, {600, 300}, 1.0f},  // 0.2 s at the end
             {kDelay + 1.8 + 0.05, {0, 0}, 1.0f},
             {kDelay + 1.8 + 0.6, {300, 0}, 1.0f},
         }},
        {"hold and slide",
         [](eng::Node* p) {
             // Slides at 300 units per second with the scale held at 0.9: 0.2 s pressing, 0.5 s to
             // the first end, 1.0 s to the other, 0.5 s back, 0.2 s letting go and 0.3 s of rest
             // make 2.7 s.
             Gen.SetHoldSlideInstruction(p, {300, 100}, {450, 100}, {150, 100}, kDelay);
         },
         {0.2f, 0.9f},
         {
             {0.45, kParked, 1.0f},
             {kDelay + 0.1, {300, 100}, 0.95f},        // pressing
             {kDelay + 0.2 + 0.25, {375, 100}, 0.9f},  // held down all the way: 150 units in 0.5 s
             {kDelay + 0.7, {450, 100}, 0.9f},
             {kDelay + 0.7 + 0.5, {300, 100}, 0.9f},  // back through the start, 300 units in 1.0 s
             {kDelay + 1.7, {150, 100}, 0.9f},
             {kDelay + 2.2, {300, 100}, 0.9f},
             {kDelay + 2.3, {300, 100}, 0.95f},        // letting go
             {kDelay + 2.55, {300, 100}, 1.0f},        // the 0.3 s rest
             {kDelay + 2.7 + 0.45, {375, 100}, 0.9f},  // the next cycle
         }},
        {"two-leg drag, first leg empty",
         [](eng::Node* p) {
             // A leg of no length takes no time: 0.1 + 0 + 0.5 + 0.2 = 0.8 s. At 0.35 s the hand
             // is therefore already halfway along the second leg, at x = 200.
             Gen.SetDoubleMoveInstruction(p, {50, 50}, {50, 50}, {350, 50}, kDelay);
         },
         {0.2f, 0.9f},
         {
             {kDelay + 0.05, {50, 50}, 1.0f},
             {kDelay + 0.1 + 0.25, {200, 50}, 1.0f},
             {kDelay + 0.65, {350, 50}, 1.0f},
             {kDelay + 0.8 + 0.05, {50, 50}, 1.0f},
         }},
    };
    return cases;
}

class Hints : public Stage, public testing::WithParamInterface<HintCase> {};

TEST_P(Hints, HandIsParkedThenCyclesWithoutEnd) {
    const HintCase& c = GetParam();
    c.start(layer);
    // The hand is there from the call on, parked, and not first added when the delay is over.
    ASSERT_EQ(layer->childCount(), 1u);
    auto* hand = dynamic_cast<eng::Sprite*>(layer->childAt(0));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->image(), "Indication.png");
    EXPECT_EQ(hand->tag(), GeneratorClass2::kHintTag);
    EXPECT_EQ(hand->tag(), 101);
    EXPECT_EQ(hand->localZOrder(), 100);
    EXPECT_EQ(hand->anchorPoint(), c.anchor);
    EXPECT_EQ(hand->position(), kParked);
    EXPECT_EQ(hand->scale(), 1.0f);

    int done = 0;
    for (const Sample& s : c.samples) {
        SCOPED_TRACE(testing::Message() << "at " << s.t << " s");
        // Counted from the start for each sample, not from the previous one, so rounding to frames
        // cannot add up over many cycles.
        const int target = frames(s.t);
        tick(target - done);
        done = target;
        // A tight bound: at 600 units per second the hand covers 0.5 units in under a millisecond,
        // so being a single frame off fails while it moves.
        EXPECT_NEAR(hand->position().x, s.pos.x, 0.5f);
        EXPECT_NEAR(hand->position().y, s.pos.y, 0.5f);
        EXPECT_NEAR(hand->scaleX(), s.scale, 1e-3f);
        EXPECT_NEAR(hand->scaleY(), s.scale, 1e-3f);
        // Holds during the delay as well as in later cycles: waiting and repeating are part of one
        // action, and repeats do not pile up.
        EXPECT_EQ(hand->numberOfRunningActions(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Hints, testing::ValuesIn(hintCases()),
                         [](const testing::TestParamInfo<HintCase>& param) {
                             // Test names may hold only letters, digits and underscores, so
                             // spaces, commas and hyphens are dropped: "two-leg drag" becomes
                             // "twolegdrag". What is left must still differ between cases.
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p) {
                                 // The cast is needed because isalnum is undefined for a negative
                                 // char.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

class ClearHints : public Stage {};

TEST_F(ClearHints, OneClearRemovesTheFirstHandAdded) {
    // Same picture as a hint but another tag, so it must outlive both clears.
    eng::Sprite* other = Gen.GetSprite(layer, 1, "Indication.png", {0, 0}, 200);
    other->setTag(5);
    Gen.SetScaleInstruction(layer, {10, 10}, 0);
    Gen.SetMoveInstruction(layer, {20, 20}, {30, 30}, 0);
    std::vector<eng::Node*> hands = tagged(layer, GeneratorClass2::kHintTag);
    ASSERT_EQ(hands.size(), 2u);
    eng::Node* second = hands[1];
    // The drag's anchor; a tap hand has {0.1, 0.9}. It proves that the hand kept below is the one
    // added second.
    EXPECT_EQ(second->anchorPoint(), (eng::Vec2{0.2f, 0.9f}));

    Gen.ClearInstruction(layer);
    // Fetched again, as the old list still names the hand just removed.
    hands = tagged(layer, GeneratorClass2::kHintTag);
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_EQ(hands[0], second);
    tick(3);  // the one left keeps moving
    EXPECT_EQ(second->numberOfRunningActions(), 1);

    Gen.ClearInstruction(layer);
    EXPECT_TRUE(tagged(layer, GeneratorClass2::kHintTag).empty());
    EXPECT_EQ(layer->childCount(), 1u);
    EXPECT_EQ(layer->childAt(0), other);
}

TEST_F(ClearHints, WithoutAHintNothingHappens) {
    eng::Sprite* other = Gen.GetSprite(layer, 1, "Indication.png", {0, 0});
    Gen.ClearInstruction(layer);
    Gen.ClearInstruction(layer);
    tick();
    ASSERT_EQ(layer->childCount(), 1u);
    EXPECT_EQ(layer->childAt(0), other);
    // A hand on another node is not this parent's hint.
    Gen.SetScaleInstruction(other, {0, 0}, 0);
    // The layer's grandchildren are not searched, so the hand under the sprite stays.
    Gen.ClearInstruction(layer);
    EXPECT_EQ(other->childCount(), 1u);
}

}  // namespace
