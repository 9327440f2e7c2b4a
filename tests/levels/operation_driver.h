#pragma once

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/scene/sprite.h"
#include "level_fixture.h"
#include "step_witness.h"

/// Plays a leg operation (level 3 or 6, class V) as a child following the hint hand: waits until a step is
/// armed, touches what is armed (a tray tool, the retractor's handle, what lies on the leg) and does what
/// the step asks where the hint points. Each level's driver says what it arms and how each step is played.
template <class V>
class OperationTest : public LevelTest {
  public:
    void start() { startScene(V::createScene()); }
    V& v() {
        V* l = levelAs<V>();
        if (!l) throw std::runtime_error("the operation level is not running");
        return *l;
    }

    /// Every sprite that a step arms, in the order touch-began tests them.
    virtual std::vector<eng::Sprite*> touchable() = 0;
    /// Plays the armed step once (a tap step: one tap; a step of several pieces: one) and returns it.
    virtual int playStep() = 0;

    /// The first armed sprite (the handle at 252 for closing), or null (a finger rub).
    eng::Sprite* armedSprite() {
        for (eng::Sprite* s : touchable()) {
            if (s->opacity() == TreatmentLevel::kArmed || (s == v().PluckerH && s->opacity() == 252))
                return s;
        }
        return nullptr;
    }
    bool armed() { return !v().TouchLock && (armedSprite() != nullptr || v().drags()[V::FingerRubDrag].on); }
    bool waitArmed(double limit = 10.0) {
        return runUntil([&] { return armed(); }, limit);
    }

    /// A layer point in the world (where hints end).
    eng::Vec2 at(eng::Vec2 layerPoint) { return worldAt(layerPoint); }
    /// Carries what is in hand to w and wiggles a little there.
    void carry(eng::Vec2 w, int wiggles = 4) {
        slideTo(w);
        wiggle(w, wiggles);
    }
    /// Drags the armed tool to w and rubs there until the step lets go of its drag.
    int rubWith(eng::Sprite* tool, eng::Vec2 w, int drag) {
        down(worldOf(tool));
        slideTo(w);
        const int moves = rubUntil(w, [&] { return !v().drags()[drag].on; });
        up();
        return moves;
    }
    /// Drags the armed tool to w (a drop step).
    void dropAt(eng::Sprite* tool, eng::Vec2 w) {
        down(worldOf(tool));
        carry(w);
        up();
    }
    /// Plays from the start until `step` is armed.
    bool playUntil(int step) {
        for (int i = 0; i < 80; ++i) {
            if (!runUntil([&] { return armed(); })) return false;
            if (v().StepNo == step) return true;
            playStep();
        }
        return false;
    }

    /// Plays the level from its first arming to its next button, checking each step against its row as the
    /// step ends (the rows in step order; `toolsOf(level)` are the tools that come to rest, the tray at
    /// `tray`), and the celebration at the end.
    template <std::size_t N, class ToolsOf>
    void expectEveryStepSeen(const seen::Step<V> (&rows)[N], ToolsOf toolsOf, seen::TrayPlaces tray) {
        start();
        ASSERT_TRUE(waitArmed());
        V& l = v();
        StepWitness witness(*this, l.Tray, toolsOf(l));
        auto homeOf = [&](int k) {
            return seen::TraySlotAtHome(*this, l.Tool[k - 1], l.Tray, {tray.home, l.Tray->position().y});
        };
        const std::vector<int> expected = seen::StepsOf(rows);
        const std::vector<int> steps = seen::PlayWatched(
            *this, witness, [&] { return l.StepNo; },
            [&](int step, const StepWitness::Window& w) {
                const auto* row = seen::RowFor(rows, step);
                ASSERT_NE(row, nullptr) << "step " << step;
                seen::ExpectStep(*this, l, *row, w, tray, homeOf);
                if (step == expected.back()) seen::ExpectCelebration(*this, w);
            });
        EXPECT_EQ(steps, expected);
    }
};
