// Every level played by a child who does only what the hints show, exactly: takes the armed tool where the
// hand starts, puts the finger exactly where the hand ends (and keeps it there, moving on the spot, for a
// rub), taps where the tap hint pulses. No search around the hand's end: if the tool's working point does not
// meet its target there, the step fails. At every arming the hand starts on the armed sprite as it rests and
// ends inside the screen (or the pop-up's card). The gun's close-up is played as its own tests do.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/progress_bar.h"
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

/// A level's own play where it shows no hint to follow: whether it is wanted now, and the play.
struct CloseUp {
    bool (*wanted)(TreatmentLevel& level) = nullptr;
    void (*play)(LevelTest& t, TreatmentLevel& level) = nullptr;
};

struct LevelCase {
    const char* name;
    std::unique_ptr<eng::Scene> (*make)();
    CloseUp closeUp;
    /// The pop-up card a step happens in while one is open, or null (the screen).
    const eng::Node* (*card)(TreatmentLevel& level) = nullptr;
};
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

bool Open(const eng::Node* n) {
    return n->scaleX() == 1.0f && n->scaleY() == 1.0f;
}

const LevelCase kLevels[] = {
    {"level1", &View1::createScene, {}, nullptr},
    {"level2",
     &View2::createScene,
     {[](TreatmentLevel& l) {
          auto& v = static_cast<View2&>(l);
          return v.Mini.IsOpen() && !v.Mini.Ended();
      },
      [](LevelTest& t, TreatmentLevel& l) { ShootGerms2(t, static_cast<View2&>(l)); }},
     nullptr},
    {"level3",
     &View3::createScene,
     {},
     [](TreatmentLevel& l) -> const eng::Node* {
         auto& v = static_cast<View3&>(l);
         return Open(v.PopupLayer) ? v.PopupBG : nullptr;
     }},
    {"level4",
     &View4::createScene,
     {},
     [](TreatmentLevel& l) -> const eng::Node* {
         auto& v = static_cast<View4&>(l);
         if (Open(v.BonePopupLayer)) return v.BonePopupBg;
         return Open(v.GermPopup) ? v.GPopup : nullptr;
     }},
    {"level5",
     &View5::createScene,
     {[](TreatmentLevel& l) {
          auto& v = static_cast<View5&>(l);
          return !v.TouchLock && v.MiniGun->opacity() == TreatmentLevel::kArmed;
      },
      [](LevelTest& t, TreatmentLevel& l) { ShootGerms5(t, static_cast<View5&>(l)); }},
     nullptr},
    {"level6", &View6::createScene, {}, nullptr},
};

/// The most moves a finger makes on the spot where a hand ends while the step goes on.
constexpr int kMaxMoves = 250;
/// Game seconds from the first arming to the next button, at most.
constexpr double kLevelLimit = 180;
/// Within this of the screen's edge a sprite's anchor counts as not quite seen.
constexpr float kEdge = 30;
/// How long the armed sprites are watched for still moving after an arming.
constexpr double kRestWatch = 0.3;
/// Moves in a row that fill nothing while a rub plays: the sub-target under the finger is done.
constexpr int kStalledMoves = 3;

bool SameHint(const Hint& a, const Hint& b) {
    return a.kind == b.kind && LevelTest::near(a.from, b.from) && LevelTest::near(a.via, b.via) &&
           LevelTest::near(a.to, b.to);
}

eng::Rect WorldBox(const eng::Node* n) {
    const eng::Size size = n->contentSize();
    return n->nodeToWorld().applyToRect({0, 0, size.width, size.height});
}

eng::Rect Inset(const eng::Rect& r, float by) {
    return {r.minX() + by, r.minY() + by, r.size.width - 2 * by, r.size.height - 2 * by};
}

std::string Show(eng::Vec2 p) {
    std::string s(1, '(');
    s += std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ')';
    return s;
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

    /// What a step shows of its progress: a move that changes none of it did nothing.
    struct Progress {
        int step;
        bool dragging;
        std::vector<bool> holding;
        bool rubbing;
        float bar;
        Hint::Kind hint;
        bool operator==(const Progress&) const = default;
    };
    Progress progress() {
        Progress p{
            lv().StepNo,          lv().dragging(), {}, lv().RubSoundOn(), lv().ProgressBar->percentage(),
            lv().shownHint().kind};
        for (const auto& d : lv().drags()) p.holding.push_back(d.holding && *d.holding);
        return p;
    }

    /// The hand of a fresh arming: it starts on an armed sprite that has come to rest, and all its points
    /// lie inside what is seen above the banner, or inside the open pop-up's card.
    void checkArming(const LevelCase& level, const Hint& shown) {
        const int step = lv().StepNo;
        const std::vector<eng::Sprite*> armedNow = lv().armedSprites();
        std::vector<eng::Rect> boxes;
        for (const eng::Sprite* s : armedNow) boxes.push_back(WorldBox(s));
        const eng::Node* card = level.card ? level.card(lv()) : nullptr;
        const float bottom = std::max(0.0f, layer().toWorldSpace({0, 0}).y);
        const eng::Rect screen{0, bottom, 768, 1024 - bottom};
        const eng::Rect area = card ? WorldBox(card) : screen;
        if (!armedNow.empty()) {
            // A drag's hand starts on the tool's anchor as the tool is now (or, where the anchor lies at the
            // screen's edge, on the part of it that is seen); a tap's anywhere on the sprite.
            const eng::Vec2 from = worldAt(shown.from);
            const bool drag = shown.kind == Hint::Kind::Move || shown.kind == Hint::Kind::DoubleMove;
            bool onOne = false;
            for (std::size_t i = 0; i < armedNow.size(); ++i) {
                const eng::Vec2 at = worldOf(armedNow[i]);
                const bool seen = Inset(screen, kEdge).containsPoint(at);
                onOne = onOne || near(from, at, 1.0f) || ((!drag || !seen) && boxes[i].containsPoint(from));
            }
            EXPECT_TRUE(onOne) << "step " << step << ": the hand starts at " << Show(from)
                               << ", not on the armed sprite where it is";
        }

        // A tool lies on the tray wherever a card is open; what the hand reaches lies on the card.
        EXPECT_TRUE((armedNow.empty() ? area : screen).containsPoint(worldAt(shown.from)))
            << "step " << step << ": the hand starts at " << Show(worldAt(shown.from)) << ", off the screen";
        std::vector<eng::Vec2> ends;
        if (shown.kind == Hint::Kind::DoubleMove) ends.push_back(shown.via);
        if (shown.kind != Hint::Kind::Tap) ends.push_back(shown.to);
        for (const eng::Vec2 p : ends) {
            EXPECT_TRUE(area.containsPoint(worldAt(p)))
                << "step " << step << ": the hand reaches " << Show(worldAt(p)) << ", outside the "
                << (card ? "card" : "screen");
        }

        // The hand was placed for sprites that stay where they are.
        runFor(kRestWatch);
        for (std::size_t i = 0; i < armedNow.size(); ++i) {
            const eng::Rect now = WorldBox(armedNow[i]);
            EXPECT_TRUE(near(now.origin, boxes[i].origin, 0.5f))
                << "step " << step << ": an armed sprite was still moving when its hand was placed (from "
                << Show(boxes[i].origin) << " to " << Show(now.origin) << ")";
        }
    }

    /// What the scene shows, as far as a step changes it: each node's visibility and opacity, leaving out
    /// the nodes that animate by themselves (blinking eyes, wandering germs) and the hint hand.
    std::vector<int> looks() {
        std::vector<int> seen;
        std::vector<const eng::Node*> todo{&layer()};
        while (!todo.empty()) {
            const eng::Node* n = todo.back();
            todo.pop_back();
            const bool idles = n->numberOfRunningActions() > n->numberOfEndingActions();
            if (n->tag() != GeneratorClass2::kHintTag && !idles)
                seen.push_back(n->visible() ? 256 + n->opacity() : -1);
            for (std::size_t i = 0; i < n->childCount(); ++i) todo.push_back(n->childAt(i));
        }
        return seen;
    }

    /// Puts the finger exactly on w (in one move) and keeps it there, moving on the spot, while the step goes
    /// on: the first move must do something (the step's progress, a sound, something shown or hidden).
    void stayAt(eng::Vec2 w, const Hint& followed) {
        const int step = lv().StepNo;
        const std::vector<bool> holding = progress().holding;
        const Progress before = progress();
        const std::vector<int> seen = looks();
        audioCalls();
        move(w);
        const std::vector<std::string> heard = playedNow();
        EXPECT_TRUE(!(progress() == before) || !heard.empty() || looks() != seen)
            << "step " << step << ": the finger exactly where the hand ends, " << Show(w) << ", does nothing";
        bool rubbing = lv().RubSoundOn();
        int stalled = 0;
        for (int moves = 0; moves < kMaxMoves; ++moves) {
            if (lv().StepNo != step || !lv().dragging() || progress().holding != holding) break;
            const Hint& now = lv().shownHint();
            if (now.kind != Hint::Kind::None && !SameHint(now, followed)) break;
            if (rubbing && (!lv().RubSoundOn() || stalled >= kStalledMoves)) break;
            rubbing = rubbing || lv().RubSoundOn();
            const float filled = lv().ProgressBar->percentage();
            move(w);
            stalled = lv().ProgressBar->percentage() == filled ? stalled + 1 : 0;
        }
    }

    /// Does what the shown hint asks, once.
    void followHint(const Hint& shown) {
        if (shown.kind == Hint::Kind::Tap) {
            tapAt(worldAt(shown.from));
            return;
        }
        down(worldAt(shown.from));
        EXPECT_TRUE(lv().dragging()) << "step " << lv().StepNo << ": nothing taken where the hand starts";
        Hint followed = shown;
        for (int targets = 0; targets < 20 && lv().dragging(); ++targets) {
            if (followed.kind == Hint::Kind::DoubleMove) stayAt(worldAt(followed.via), followed);
            if (lv().dragging()) stayAt(worldAt(followed.to), followed);
            // The next sub-target's hint while the tool is still in hand: the finger follows it there.
            const Hint& now = lv().shownHint();
            if (!lv().dragging() || now.kind == Hint::Kind::None || SameHint(now, followed)) break;
            followed = now;
        }
        up();
    }

    /// Follows the hints from the first arming until the next button shows.
    void followToNext(const LevelCase& level) {
        const CloseUp& closeUp = level.closeUp;
        int lastStep = -1;
        Hint lastHint;
        for (int armings = 0; armings < 200; ++armings) {
            const bool ready = runUntil(
                [&] { return armed() || nextShown() || (closeUp.wanted && closeUp.wanted(lv())); }, 20.0);
            if (!ready) {
                ADD_FAILURE() << "nothing armed after step " << lv().StepNo;
                return;
            }
            if (nextShown()) return;
            if (closeUp.wanted && closeUp.wanted(lv())) {
                closeUp.play(*this, lv());
                continue;
            }
            const int step = lv().StepNo;
            const Hint shown = lv().shownHint();
            if (shown.kind == Hint::Kind::None) {
                ADD_FAILURE() << "step " << step << " is armed with no hint shown";
                return;
            }
            EXPECT_NE(hint(), nullptr) << "step " << step << ": the hint kept is not on screen";
            // Following a hint exactly always moves on: the same arming twice means it did nothing.
            if (step == lastStep && SameHint(shown, lastHint)) {
                ADD_FAILURE() << "step " << step << ": following its hint exactly (from "
                              << Show(worldAt(shown.from)) << " to " << Show(worldAt(shown.to))
                              << ") does not move it on";
                return;
            }
            lastStep = step;
            lastHint = shown;
            checkArming(level, shown);
            if (::testing::Test::HasFailure()) return;
            followHint(shown);
            if (::testing::Test::HasFailure()) return;
        }
        ADD_FAILURE() << "too many armings";
    }
};

TEST_P(HintFollowerTest, FollowingOnlyTheHintsExactlyReachesTheNextButton) {
    const auto& [level, screen] = GetParam();
    useScreen(screen);
    startScene(level.make());
    ASSERT_TRUE(runUntil([&] { return armed(); })) << "the first step is never armed";
    const double began = now();

    followToNext(level);

    EXPECT_TRUE(nextShown()) << "the next button never came; stopped at step " << lv().StepNo;
    EXPECT_LT(now() - began, kLevelLimit) << "game seconds to the next button";
}

INSTANTIATE_TEST_SUITE_P(Levels, HintFollowerTest,
                         ::testing::Combine(::testing::ValuesIn(kLevels),
                                            ::testing::Values(kPlainScreen, kTallScreen)),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
                         });

}  // namespace
