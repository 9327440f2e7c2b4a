#pragma once

#include "engine/scene/layer.h"
#include "engine/scene/progress_bar.h"
#include "level_fixture.h"
#include "levels/level5/view5.h"

/// Where a finger takes level 5's gun: on its visible part, above the screen's bottom edge.
inline eng::Vec2 GunGrip5(const View5& v) {
    return v.Mini.MiniLayer->toWorldSpace(v.MiniGun->position() + eng::Vec2{0, 200});
}
/// The lowest germ still whole and in play, low enough for the gun to reach it soon, or null.
inline eng::Sprite* LowestGerm5(const View5& v) {
    eng::Sprite* target = nullptr;
    for (eng::Sprite* g : v.Mini.Germs) {
        const eng::Vec2 at = g->position();
        if (g->opacity() != TreatmentLevel::kIdle || at == kParked || at.y < 380) continue;
        if (!target || at.y < target->position().y) target = g;
    }
    return target;
}
/// Level 5's close-up as a child plays it: the gun held and slid under the lowest germ, a little at a time,
/// until ten are hit; then let go. Returns the seconds it took (limit: gives up).
inline double ShootGerms5(LevelTest& t, View5& v, double limit = 90) {
    const double began = t.now();
    t.down(GunGrip5(v));
    while (!v.Mini.Ended() && t.now() - began < limit) {
        eng::Sprite* g = LowestGerm5(v);
        if (!g) {
            t.tick();
            continue;
        }
        const float dx = LevelTest::worldOf(g).x - t.finger().x;
        const float step = std::clamp(dx, -24.0f, 24.0f);
        t.move(t.finger() + eng::Vec2{step, 0});
    }
    t.up();
    return t.now() - began;
}

/// Plays level 5 as a child following the hint hand: waits until a step is armed, touches the armed tool
/// (the one sprite at opacity 254) and does what the step asks where the hint points; in the close-up it
/// holds the gun and slides it under the lowest falling germ.
class Level5Test : public LevelTest {
  public:
    void start5() { startScene(View5::createScene()); }
    View5& v5() {
        View5* v = levelAs<View5>();
        if (!v) throw std::runtime_error("level 5 is not running");
        return *v;
    }

    /// The touchable sprite armed now, or null (a finger rub arms none).
    eng::Sprite* armedSprite() {
        View5& v = v5();
        eng::Sprite* touchable[] = {v.Tool1,  v.Tool2,  v.Tool3,  v.Tool4,   v.Tool5,  v.Tool6,  v.Tool7,
                                    v.Tool8,  v.Tool9,  v.Tool10, v.Tool11,  v.Tool12, v.Tool13, v.MiniGun,
                                    v.UTool1, v.UTool2, v.UTool4, v.UTool11, v.UTool13};
        eng::Sprite* armed = nullptr;
        int n = 0;
        for (eng::Sprite* s : touchable) {
            if (s->opacity() == TreatmentLevel::kArmed) {
                armed = s;
                ++n;
            }
        }
        EXPECT_LE(n, 1) << "one tool armed at a time";
        return armed;
    }
    bool fingerRubArmed() { return v5().drags()[View5::FingerRubDrag].on; }
    bool armed() { return !v5().TouchLock && (armedSprite() != nullptr || fingerRubArmed()); }
    bool waitArmed(double limit = 5.0) {
        return runUntil([&] { return armed() || nextShown(); }, limit);
    }

    void grab(const eng::Node* s) { down(worldOf(s)); }
    /// Carries what is in hand to the world point w, and wiggles a little there.
    void carryTo(eng::Vec2 w) {
        slideTo(w);
        wiggle(w, 4);
    }
    void dragTo(const eng::Node* tool, const eng::Node* target) {
        grab(tool);
        carryTo(worldOf(target));
        up();
    }
    auto dragEnded(int drag) {
        return [this, drag] { return !v5().drags()[static_cast<std::size_t>(drag)].on; };
    }

    eng::Vec2 gunGrip() { return GunGrip5(v5()); }
    /// The gun held and slid under the lowest germ until ten are hit (see ShootGerms5).
    double shootGerms(double limit = 90) { return ShootGerms5(*this, v5(), limit); }

    /// Plays the armed step once (a tap step: one tap) and returns the step played.
    int playStep() {
        View5& v = v5();
        const int step = v.StepNo;
        eng::Sprite* tool = armedSprite();
        switch (step) {
            case 0:
            case 2:
                dragTo(tool, v.Sojo[0]);
                break;
            case 5:
                dragTo(tool, v.ZoneMarker);
                break;
            case 6:
                grab(tool);
                slideTo(worldOf(v.Cream2));
                rubUntil(worldOf(v.Cream2), dragEnded(View5::DippedDrag));
                up();
                break;
            case 7:
                dragTo(tool, v.RedMark);
                break;
            case 8:
            case 9:
                dragTo(tool, v.LineBar);
                break;
            case 10:
                grab(tool);
                slideTo(worldOf(v.Blood));
                rubUntil(worldOf(v.Blood), dragEnded(View5::TowelDrag));
                up();
                break;
            case 11:
            case 13:
            case 14:
            case 16:
                dragTo(tool, v.Blood);
                break;
            case 12:
                shootGerms();
                break;
            case 17:
                down(worldOf(v.WoundCream1));
                rubUntil(worldOf(v.WoundCream1), dragEnded(View5::FingerRubDrag));
                up();
                break;
            case 18:
                dragTo(tool, v.Pato[0]);
                break;
            case 1:
            case 3:
            case 4:
            case 15:
            case 19:
                tapAt(worldOf(tool));
                break;
            default:
                ADD_FAILURE() << "no step " << step;
                break;
        }
        return step;
    }

    /// Plays on until the given step is armed (or the level is complete); returns the steps armed.
    std::vector<int> playToStep(int step, int limit = 60) {
        std::vector<int> armings;
        for (int i = 0; i < limit; ++i) {
            if (!waitArmed(10)) {
                ADD_FAILURE() << "nothing armed after step " << v5().StepNo;
                break;
            }
            if (nextShown()) break;
            armings.push_back(v5().StepNo);
            if (v5().StepNo == step) break;
            playStep();
        }
        return armings;
    }
};
