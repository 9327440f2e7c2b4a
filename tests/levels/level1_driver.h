#pragma once

#include "engine/scene/progress_bar.h"
#include "level_fixture.h"

/// Plays level 1 as a child following the hint hand: waits until a step is armed, touches the armed tool
/// (the one sprite at opacity 254) and does what the step asks at the places the hint points to.
class Level1Test : public LevelTest {
  public:
    /// The touchable sprite armed now, or null (a finger rub arms none).
    eng::Sprite* armedSprite() {
        View1& v = level();
        eng::Sprite* touchable[] = {v.Tool1,  v.Tool2,  v.Tool3,  v.Tool4,  v.Tool5,  v.Tool6,
                                    v.Tool7,  v.Tool8,  v.Tool9,  v.Tool10, v.Tool11, v.UTool1,
                                    v.UTool3, v.UTool8, v.UTool9, v.UTool10};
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
    bool fingerRubArmed() {
        const auto& d = level().drags();
        return d[View1::CutsRubDrag].on || d[View1::CrackRubDrag].on || d[View1::StitchRubDrag].on;
    }
    bool armed() { return !level().TouchLock && (armedSprite() != nullptr || fingerRubArmed()); }
    /// The next button has come and waits to be pressed.
    bool nextShown() {
        const View1& v = level();
        return v.NextBtn->opacity() == TreatmentLevel::kIdle && v.NextBtn->position().x == 700.0f;
    }
    bool waitArmed(double limit = 10.0) {
        return runUntil([&] { return armed(); }, limit);
    }

    void grab(const eng::Node* s) { down(worldOf(s)); }
    /// Carries what is in hand to where the hint points, and wiggles a little there.
    void carry(const eng::Node* target) {
        slideTo(worldOf(target));
        wiggle(worldOf(target), 4);
    }
    /// Rubs about a point until done() holds; returns the moves made (limit: gives up).
    template <class F>
    int rubUntil(eng::Vec2 w, F done, int limit = 400) {
        int moves = 0;
        while (!done() && moves < limit) {
            const float s = (moves % 2 == 0) ? 6.0f : -6.0f;
            move(w + eng::Vec2{s, -s * 0.5f});
            ++moves;
        }
        return moves;
    }

    /// Plays the armed step once (a tap step: one tap) and returns the step played.
    int playStep() {
        View1& v = level();
        const int step = v.StepNo;
        eng::Sprite* tool = armedSprite();
        // a rub is over when the step lets go of its drag
        auto rubbed = [&v](int drag) { return [&v, drag] { return !v.drags()[drag].on; }; };
        switch (step) {
            case 0:  // picks the first shard, then lets go while holding it
                grab(tool);
                carry(v.Glass[0]->visible() ? v.Glass[0] : v.Glass[1]);
                up();
                break;
            case 1:  // from the leg into the dish, then the other shard too
                grab(tool);
                carry(v.Tray);
                for (eng::Sprite* g : v.Glass) {
                    if (!g->visible()) continue;
                    carry(g);
                    carry(v.Tray);
                }
                up();
                break;
            case 2:
                grab(tool);
                for (eng::Sprite* drop : v.NormalCream) {
                    if (!drop->visible()) carry(drop);
                }
                up();
                break;
            case 3: {
                bool first = true;
                for (int k = 0; k < 3; ++k) {
                    eng::Sprite* cut = v.CutInjCream[k];
                    if (cut->opacity() == 255) continue;
                    if (first) down(worldOf(cut));
                    first = false;
                    rubUntil(worldOf(cut), [cut] { return cut->opacity() == 255; });
                }
                up();
                break;
            }
            case 4:
                dragTo(tool, v.Pimple[0]);
                break;
            case 5:
            case 14:
            case 18:
                tapAt(worldOf(tool));
                break;
            case 6:
                dragTo(tool, v.Cream2);
                break;
            case 7:
            case 16: {
                eng::Sprite* target = step == 7 ? v.Cream2 : v.NormalCream4;
                down(worldOf(target));
                rubUntil(worldOf(target), rubbed(step == 7 ? View1::CrackRubDrag : View1::StitchRubDrag));
                up();
                break;
            }
            case 8:
                grab(tool);
                slideTo(worldOf(v.Cream2));
                rubUntil(worldOf(v.Cream2), rubbed(View1::MassagerDrag));
                up();
                break;
            case 9:
                dragTo(tool, v.ZoneMarker);
                break;
            case 10:
            case 13:
            case 15:
            case 17:
                dragTo(tool, v.CuttedInj1);
                break;
            case 11:  // takes the skin, then lets go while holding it
                grab(tool);
                carry(v.CuttedInj1);
                up();
                break;
            case 12:
                dragTo(tool, v.Tray2);
                break;
            default:
                ADD_FAILURE() << "no step " << step;
                break;
        }
        return step;
    }
    void dragTo(const eng::Node* tool, const eng::Node* target) {
        grab(tool);
        carry(target);
        up();
    }

    /// Plays on until `stop` holds once a step is armed (or the level is complete); returns the steps armed.
    template <class F>
    std::vector<int> playUntil(F stop, int limit = 40) {
        std::vector<int> armings;
        for (int i = 0; i < limit; ++i) {
            if (!runUntil([&] { return armed() || nextShown(); })) {
                ADD_FAILURE() << "nothing armed after step " << level().StepNo;
                break;
            }
            if (nextShown()) break;
            armings.push_back(level().StepNo);
            if (stop()) break;
            playStep();
        }
        return armings;
    }
    std::vector<int> playToStep(int step) {
        return playUntil([&] { return level().StepNo == step; });
    }
    std::vector<int> playToEnd() {
        return playUntil([] { return false; });
    }
};
