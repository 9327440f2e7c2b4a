#pragma once

#include <vector>

#include "engine/scene/progress_bar.h"
#include "level_fixture.h"
#include "levels/level6/view6.h"

/// Plays level 6 as a child following the hint hand: waits until a step is armed, touches what is armed
/// (a tray tool, the handle, a tool lying on the leg) and does what the step asks where the hint points.
class Level6Test : public LevelTest {
  public:
    void start() { startScene(View6::createScene()); }
    View6& v() {
        View6* l = levelAs<View6>();
        if (!l) throw std::runtime_error("level 6 is not running");
        return *l;
    }

    /// Every sprite that a step arms, in the order touch-began tests them.
    std::vector<eng::Sprite*> touchable() {
        View6& l = v();
        std::vector<eng::Sprite*> all(std::begin(l.Tool), std::end(l.Tool));
        for (eng::Sprite* s : {l.UTool8, l.UTool12, l.UTool14, l.UTool11A, l.PluckerH}) all.push_back(s);
        return all;
    }
    /// The armed sprite (the handle at 252 for closing), or null (a finger rub).
    eng::Sprite* armedSprite() {
        for (eng::Sprite* s : touchable()) {
            if (s->opacity() == TreatmentLevel::kArmed || (s == v().PluckerH && s->opacity() == 252))
                return s;
        }
        return nullptr;
    }
    bool armed() {
        return !v().TouchLock && (armedSprite() != nullptr || v().drags()[View6::FingerRubDrag].on);
    }
    bool waitArmed(double limit = 10.0) {
        return runUntil([&] { return armed(); }, limit);
    }

    /// A layer point in the world.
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
    /// Where the hint of step 11 points: the first screw not yet in its hole (1-based), or 0.
    int nextScrew() {
        for (int k = 1; k <= View6::kScrews; ++k) {
            if (!v().Screw[k - 1]->visible()) return k;
        }
        return 0;
    }

    /// Carries a screw from the tray to hole k, coming to it from the right.
    void placeScrew(int k) {
        const eng::Vec2 hole = worldOf(v().Screw[k - 1]);
        down(worldOf(v().Tool[9]));
        slideTo(hole + eng::Vec2{160, 0});
        carry(hole);
        up();
    }

    /// Plays the armed step once (a tap step: one tap; the screws: one screw) and returns the step played.
    int playStep() {
        View6& l = v();
        const int step = l.StepNo;
        eng::Sprite* tool = armedSprite();
        switch (step) {
            case 0:
                dropAt(tool, at({394, 505}));
                break;
            case 1:
                rubWith(tool, at({394, 505}), View6::SwabDrag);
                break;
            case 2:
                dropAt(tool, at({384, 584}));
                break;
            case 7:
                dropAt(tool, at({388, 531}));
                break;
            case 8:
                dropAt(tool, at({384, 788}));
                break;
            case 11:
                placeScrew(nextScrew());
                break;
            case 12:
                dropAt(tool, at({388, 749}));
                break;
            case 3:
            case 4:
            case 5:
            case 10:
            case 15:
            case 17:
            case 19:
                dropAt(tool, at({387, 531}));
                break;
            case 18:
                down(worldOf(l.Cream1));
                rubUntil(worldOf(l.Cream1), [&] { return !l.drags()[View6::FingerRubDrag].on; });
                up();
                break;
            default:
                tapAt(worldOf(tool));
                break;  // 6, 9, 13, 14, 16, 20: taps on what lies on the leg
        }
        return step;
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
};
