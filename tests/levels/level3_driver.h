#pragma once

#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_bar.h"
#include "level_fixture.h"
#include "levels/level3/view3.h"

/// Plays level 3 as a child following the hint hand: waits until a step is armed, touches what is armed
/// (a tray tool, the handle, the crack, a tool on the leg, a bone piece) and does what the step asks where
/// the hint points.
class Level3Test : public LevelTest {
  public:
    void start() { startScene(View3::createScene()); }
    View3& v() {
        View3* l = levelAs<View3>();
        if (!l) throw std::runtime_error("level 3 is not running");
        return *l;
    }

    /// Every sprite that a step arms, in the order touch-began tests them.
    std::vector<eng::Sprite*> touchable() {
        View3& l = v();
        std::vector<eng::Sprite*> all(std::begin(l.Tool), std::end(l.Tool));
        for (eng::Sprite* s : {l.PluckerH, l.CutCrack, l.UTool12, l.UTool14}) all.push_back(s);
        for (eng::Sprite* s : l.PanObj) all.push_back(s);
        return all;
    }
    /// The first armed sprite (a bone piece, the handle at 252 for closing), or null (a finger rub).
    eng::Sprite* armedSprite() {
        for (eng::Sprite* s : touchable()) {
            if (s->opacity() == TreatmentLevel::kArmed || (s == v().PluckerH && s->opacity() == 252))
                return s;
        }
        return nullptr;
    }
    bool armed() {
        return !v().TouchLock && (armedSprite() != nullptr || v().drags()[View3::FingerRubDrag].on);
    }
    bool waitArmed(double limit = 10.0) {
        return runUntil([&] { return armed(); }, limit);
    }

    /// Where a hint ends, in the world: a layer point.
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

    /// Plays the armed step once (a tap step: one tap; the puzzle: one piece) and returns the step played.
    int playStep() {
        View3& l = v();
        const int step = l.StepNo;
        eng::Sprite* tool = armedSprite();
        switch (step) {
            case 0:
                rubWith(tool, at({339, 397}), View3::SprayDrag);
                break;
            case 1:
                rubWith(tool, at({339, 397}), View3::FoamDrag);
                break;
            case 2:
                rubWith(tool, at({339, 397}), View3::TrimmerDrag);
                break;
            case 3:
                rubWith(tool, at({339, 397}), View3::SecondSprayDrag);
                break;
            case 4:
                rubWith(tool, at({339, 397}), View3::TowelDrag);
                break;
            case 5:
                dropAt(tool, at({307, 583}));
                break;
            case 6:
                rubWith(tool, at({307, 583}), View3::SwabDrag);
                break;
            case 7:
                dropAt(tool, at({315, 477}));
                break;
            case 8:
            case 9:
            case 10:
                dropAt(tool, at({323, 660}));
                break;
            case 12:
                rubWith(tool, at({322, 653}), View3::LaserDrag);
                break;
            case 13:
                tapAt(at({336, 700}));
                break;
            case 14: {
                // the piece the hint starts at, to its own place
                const int next = nextPiece();
                down(worldOf(l.PanObj[next - 1]));
                carry(worldOf(l.BoneObj[next - 1]));
                up();
                break;
            }
            case 15:
            case 17:
            case 19:
            case 21:
                dropAt(tool, at({322, 653}));
                break;
            case 20: {
                down(worldOf(l.Cream));
                rubUntil(worldOf(l.Cream), [&] { return !l.drags()[View3::FingerRubDrag].on; });
                up();
                break;
            }
            default:
                tapAt(worldOf(tool));
                break;  // 11, 16, 18, 22: taps on what lies on the leg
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
    /// The lowest piece whose place is still empty.
    int nextPiece() {
        for (int k = 1; k <= View3::kPieces; ++k) {
            if (!v().BoneObj[k - 1]->visible()) return k;
        }
        return 0;
    }
};
