// Every level played by a child who does only what the hints show: drags the armed tool from where the
// hand starts to where it points and wiggles a little there, taps where the tap hint pulses, rubs where the
// rub hint strokes. The close-ups with falling germs show no hint: they are played as their own tests do.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "level2_driver.h"
#include "level5_driver.h"
#include "level_fixture.h"
#include "levels/frame/treatment_level.h"
#include "levels/level1/view1.h"
#include "levels/level3/view3.h"
#include "levels/level4/view4.h"
#include "levels/level6/view6.h"

namespace {

using Hint = TreatmentLevel::Hint;

/// A level's own play where it shows no hint: whether it is wanted now, and the play.
struct CloseUp {
    bool (*wanted)(TreatmentLevel& level) = nullptr;
    void (*play)(LevelTest& t, TreatmentLevel& level) = nullptr;
};

struct LevelCase {
    const char* name;
    std::unique_ptr<eng::Scene> (*make)();
    CloseUp closeUp;
};
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

const LevelCase kLevels[] = {
    {"level1", &View1::createScene, {}},
    {"level2",
     &View2::createScene,
     {[](TreatmentLevel& l) {
          auto& v = static_cast<View2&>(l);
          return v.Mini.IsOpen() && !v.Mini.Ended();
      },
      [](LevelTest& t, TreatmentLevel& l) { ShootGerms2(t, static_cast<View2&>(l)); }}},
    {"level3", &View3::createScene, {}},
    {"level4", &View4::createScene, {}},
    {"level5",
     &View5::createScene,
     {[](TreatmentLevel& l) {
          auto& v = static_cast<View5&>(l);
          return !v.TouchLock && v.MiniGun->opacity() == TreatmentLevel::kArmed;
      },
      [](LevelTest& t, TreatmentLevel& l) { ShootGerms5(t, static_cast<View5&>(l)); }}},
    {"level6", &View6::createScene, {}},
};

/// Moves on the target beyond which a step counts as one that needed more than a little wiggle.
constexpr int kFewWiggles = 8;
/// The most moves a finger keeps wiggling on a target while the step has not moved on.
constexpr int kMaxWiggles = 250;
/// Game seconds from the first arming to the next button, at most.
constexpr double kLevelLimit = 180;
/// Same step armed again with the same hint this many times in a row: following the hint does nothing.
constexpr int kStuckArmings = 3;

bool SameHint(const Hint& a, const Hint& b) {
    return a.kind == b.kind && LevelTest::near(a.from, b.from) && LevelTest::near(a.via, b.via) &&
           LevelTest::near(a.to, b.to);
}

class HintFollowerTest : public LevelTest,
                         public ::testing::WithParamInterface<std::tuple<LevelCase, Screen>> {
  public:
    TreatmentLevel& lv() {
        auto* l = levelAs<TreatmentLevel>();
        if (!l) throw std::runtime_error("no treatment level is running");
        return *l;
    }
    bool fingerRubArmed() {
        for (const auto& d : lv().drags()) {
            if (!d.held && d.on) return true;
        }
        return false;
    }
    bool armed() {
        return !lv().TouchLock && (lv().shownHint().kind != Hint::Kind::None || fingerRubArmed());
    }
    bool nextShown() {
        const TreatmentLevel& l = lv();
        return l.NextBtn->opacity() == TreatmentLevel::kIdle && l.NextBtn->position().x == 700.0f;
    }

    /// Whether each plucking tool holds its piece.
    std::vector<bool> holdings() {
        std::vector<bool> h;
        for (const auto& d : lv().drags()) h.push_back(d.holding && *d.holding);
        return h;
    }

    /// Slides the finger to the world point w and wiggles there while the step has not moved on: the same
    /// step, the finger's drag still set, no new hint, no piece taken or given up on the way or there, no rub
    /// finished (its loop stops). Returns the moves made there.
    int slideAndWiggle(eng::Vec2 w, int step, const Hint& followed) {
        const std::vector<bool> holding = holdings();
        bool rubbing = lv().RubSoundOn();
        slideTo(w);
        int moves = 0;
        while (moves < kMaxWiggles && lv().StepNo == step && lv().dragging() && holdings() == holding) {
            const Hint& now = lv().shownHint();
            if (now.kind != Hint::Kind::None && !SameHint(now, followed)) break;
            if (rubbing && !lv().RubSoundOn()) break;
            rubbing = rubbing || lv().RubSoundOn();
            wiggle(w, 1);
            ++moves;
        }
        return moves;
    }

    /// Does what the shown hint asks, once; returns the most moves spent wiggling on one target.
    int followHint(const Hint& shown) {
        const int step = lv().StepNo;
        if (shown.kind == Hint::Kind::Tap) {
            tapAt(worldAt(shown.from));
            return 0;
        }
        down(worldAt(shown.from));
        Hint followed = shown;
        int most = 0;
        for (int targets = 0; targets < 20; ++targets) {
            if (followed.kind == Hint::Kind::DoubleMove) {
                most = std::max(most, slideAndWiggle(worldAt(followed.via), step, followed));
            }
            most = std::max(most, slideAndWiggle(worldAt(followed.to), step, followed));
            // The next sub-target's hint while the tool is still in hand: the finger follows it there.
            const Hint& now = lv().shownHint();
            if (!lv().dragging() || now.kind == Hint::Kind::None || SameHint(now, followed)) break;
            followed = now;
        }
        up();
        return most;
    }

    struct Played {
        int step;
        int wiggles;
    };

    /// Follows the hints from the first arming until the next button shows; the steps that needed more than
    /// a few wiggles are returned.
    std::vector<Played> followToNext(const CloseUp& closeUp) {
        std::vector<Played> slow;
        int lastStep = -1;
        Hint lastHint;
        int sameArmings = 0;
        for (int armings = 0; armings < 200; ++armings) {
            const bool ready = runUntil(
                [&] { return armed() || nextShown() || (closeUp.wanted && closeUp.wanted(lv())); }, 20.0);
            if (!ready) {
                ADD_FAILURE() << "nothing armed after step " << lv().StepNo;
                return slow;
            }
            if (nextShown()) return slow;
            if (closeUp.wanted && closeUp.wanted(lv())) {
                closeUp.play(*this, lv());
                continue;
            }
            const int step = lv().StepNo;
            const Hint shown = lv().shownHint();
            if (shown.kind == Hint::Kind::None) {
                ADD_FAILURE() << "step " << step << " is armed with no hint shown";
                return slow;
            }
            EXPECT_NE(hint(), nullptr) << "step " << step << ": the hint kept is not on screen";
            sameArmings = (step == lastStep && SameHint(shown, lastHint)) ? sameArmings + 1 : 1;
            if (sameArmings >= kStuckArmings) {
                ADD_FAILURE() << "step " << step << ": following its hint (" << static_cast<int>(shown.kind)
                              << ", from " << shown.from.x << "," << shown.from.y << " to " << shown.to.x
                              << "," << shown.to.y << ") does not move it on";
                return slow;
            }
            lastStep = step;
            lastHint = shown;
            const int wiggles = followHint(shown);
            if (wiggles > kFewWiggles) slow.push_back({step, wiggles});
        }
        ADD_FAILURE() << "too many armings";
        return slow;
    }
};

TEST_P(HintFollowerTest, FollowingOnlyTheHintsReachesTheNextButton) {
    const auto& [level, screen] = GetParam();
    useScreen(screen);
    startScene(level.make());
    ASSERT_TRUE(runUntil([&] { return armed(); })) << "the first step is never armed";
    const double began = now();

    const std::vector<Played> slow = followToNext(level.closeUp);

    EXPECT_TRUE(nextShown()) << "the next button never came; stopped at step " << lv().StepNo;
    EXPECT_LT(now() - began, kLevelLimit) << "game seconds to the next button";
    std::string report;
    for (const Played& p : slow)
        report += ' ' + std::to_string(p.step) + '(' + std::to_string(p.wiggles) + ')';
    std::printf("[ hints    ] %s on %s: %.0f s; steps wiggled on longer:%s\n", level.name, screen.name,
                now() - began, report.empty() ? " none" : report.c_str());
}

INSTANTIATE_TEST_SUITE_P(Levels, HintFollowerTest,
                         ::testing::Combine(::testing::ValuesIn(kLevels),
                                            ::testing::Values(kPlainScreen, kTallScreen)),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
                         });

}  // namespace
