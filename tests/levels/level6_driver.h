#pragma once

#include <vector>

#include "engine/scene/progress_bar.h"
#include "level_fixture.h"
#include "levels/level6/view6.h"
#include "operation_driver.h"

/// Plays level 6 as a child following the hint hand: waits until a step is armed, touches what is armed
/// (a tray tool, the handle, a tool lying on the leg) and does what the step asks where the hint points.
class Level6Test : public OperationTest<View6> {
  public:
    std::vector<eng::Sprite*> touchable() override {
        View6& l = v();
        std::vector<eng::Sprite*> all(std::begin(l.Tool), std::end(l.Tool));
        for (eng::Sprite* s : {l.UTool8, l.UTool12, l.UTool14, l.UTool11A, l.PluckerH}) all.push_back(s);
        return all;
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

    int playStep() override {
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
};
