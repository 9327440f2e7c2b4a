#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/progress_bar.h"
#include "level_fixture.h"

/// What one picture of level 1 should be at a step's end: shown or hidden, at an opacity, showing an image,
/// or resting at a place of the level layer.
struct Look {
    enum Kind { Shown, Hidden, Opacity, Image, At };
    const char* sprite;
    Kind kind;
    int opacity = 0;
    const char* image = nullptr;
    eng::Vec2 at{};
};
inline Look shown(const char* s) {
    return {s, Look::Shown};
}
inline Look hidden(const char* s) {
    return {s, Look::Hidden};
}
inline Look opacity(const char* s, int o) {
    return {s, Look::Opacity, o};
}
inline Look image(const char* s, const char* file) {
    return {s, Look::Image, 0, file};
}
inline Look at(const char* s, float x, float y) {
    return {s, Look::At, 0, nullptr, {x, y}};
}
/// Out of play, far off screen.
inline Look parked(const char* s) {
    return at(s, 100000, 100000);
}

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
    /// Level 1's pictures by their member names ("Glass2" is the second shard), for the state table.
    eng::Sprite* sprite(std::string_view name) {
        View1& v = level();
        const std::pair<const char*, eng::Sprite*> named[] = {
            {"FingInj", v.FingInj},
            {"LegCrack", v.LegCrack},
            {"Cream2", v.Cream2},
            {"CrackCream", v.CrackCream},
            {"CutInj1", v.CutInj[0]},
            {"CutInj2", v.CutInj[1]},
            {"CutInj3", v.CutInj[2]},
            {"CutInjCream1", v.CutInjCream[0]},
            {"CutInjCream2", v.CutInjCream[1]},
            {"CutInjCream3", v.CutInjCream[2]},
            {"Pimple1", v.Pimple[0]},
            {"Pimple2", v.Pimple[1]},
            {"Pimple3", v.Pimple[2]},
            {"Pimple4", v.Pimple[3]},
            {"Glass1", v.Glass[0]},
            {"Glass2", v.Glass[1]},
            {"CuttedInj1", v.CuttedInj1},
            {"CuttedInj2", v.CuttedInj2},
            {"NormalCream1", v.NormalCream[0]},
            {"NormalCream2", v.NormalCream[1]},
            {"NormalCream3", v.NormalCream[2]},
            {"NormalCream4", v.NormalCream4},
            {"StitchCream", v.StitchCream},
            {"Patto1", v.Patto[0]},
            {"Patto2", v.Patto[1]},
            {"Tool1", v.Tool1},
            {"Tool2", v.Tool2},
            {"Tool3", v.Tool3},
            {"Tool4", v.Tool4},
            {"Tool5", v.Tool5},
            {"Tool6", v.Tool6},
            {"Tool7", v.Tool7},
            {"Tool8", v.Tool8},
            {"Tool9", v.Tool9},
            {"Tool10", v.Tool10},
            {"Tool11", v.Tool11},
            {"Tray", v.Tray},
            {"TrayGlass1", v.TrayGlass[0]},
            {"TrayGlass2", v.TrayGlass[1]},
            {"Tray2", v.Tray2},
            {"TraySkin", v.TraySkin},
            {"UTool1", v.UTool1},
            {"UTool2", v.UTool2},
            {"UTool3", v.UTool3},
            {"UTool4", v.UTool4},
            {"UTool5", v.UTool5},
            {"UTool6", v.UTool6},
            {"UTool7", v.UTool7},
            {"UTool8", v.UTool8},
            {"UTool9", v.UTool9},
            {"UTool10", v.UTool10},
            {"Bottle", v.Bottle},
        };
        for (const auto& [n, s] : named) {
            if (name == n) return s;
        }
        ADD_FAILURE() << "no picture " << name;
        return nullptr;
    }
    /// Checks the looks; `when` names the moment in failure messages.
    void expectLooks(const std::vector<Look>& looks, const std::string& when) {
        for (const Look& l : looks) {
            const eng::Sprite* s = sprite(l.sprite);
            if (!s) continue;
            switch (l.kind) {
                case Look::Shown:
                    EXPECT_TRUE(s->visible()) << when << ": " << l.sprite << " shown";
                    break;
                case Look::Hidden:
                    EXPECT_FALSE(s->visible()) << when << ": " << l.sprite << " hidden";
                    break;
                case Look::Opacity:
                    EXPECT_EQ(static_cast<int>(s->opacity()), l.opacity)
                        << when << ": " << l.sprite << "'s opacity";
                    break;
                case Look::Image:
                    EXPECT_EQ(s->image(), l.image) << when << ": " << l.sprite << "'s image";
                    break;
                case Look::At:
                    EXPECT_NEAR(s->position().x, l.at.x, 0.5f) << when << ": " << l.sprite << " rests at x";
                    EXPECT_NEAR(s->position().y, l.at.y, 0.5f) << when << ": " << l.sprite << " rests at y";
                    break;
            }
        }
    }

    bool fingerRubArmed() {
        const auto& d = level().drags();
        return d[View1::CutsRubDrag].on || d[View1::CrackRubDrag].on || d[View1::StitchRubDrag].on;
    }
    bool armed() { return !level().TouchLock && (armedSprite() != nullptr || fingerRubArmed()); }
    /// The next button has come and waits to be pressed.
    bool waitArmed(double limit = 10.0) {
        return runUntil([&] { return armed(); }, limit);
    }

    void grab(const eng::Node* s) { down(worldOf(s)); }
    /// Carries what is in hand to where the hint points, and wiggles a little there.
    void carry(const eng::Node* target) {
        slideTo(worldOf(target));
        wiggle(worldOf(target), 4);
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
