#pragma once

#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_bar.h"
#include "level_fixture.h"
#include "levels/level3/view3.h"
#include "operation_driver.h"

/// Plays level 3 as a child following the hint hand: waits until a step is armed, touches what is armed
/// (a tray tool, the handle, the crack, a tool on the leg, a bone piece) and does what the step asks where
/// the hint points.
class Level3Test : public OperationTest<View3> {
  public:
    std::vector<eng::Sprite*> touchable() override {
        View3& l = v();
        std::vector<eng::Sprite*> all(std::begin(l.Tool), std::end(l.Tool));
        for (eng::Sprite* s : {l.PluckerH, l.CutCrack, l.UTool12, l.UTool14}) all.push_back(s);
        for (eng::Sprite* s : l.PanObj) all.push_back(s);
        return all;
    }
    int playStep() override {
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
    /// The lowest piece whose place is still empty.
    int nextPiece() {
        for (int k = 1; k <= View3::kPieces; ++k) {
            if (!v().BoneObj[k - 1]->visible()) return k;
        }
        return 0;
    }
};
