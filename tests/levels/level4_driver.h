#pragma once

#include "engine/scene/progress_bar.h"
#include "level_fixture.h"
#include "levels/level4/view4.h"

/// Plays level 4 as a child following the hint hand: waits until a step is armed, touches the armed sprite
/// and does what the step asks. A tool is carried so that its working tip (the probe, drawn as the tool's
/// tip) comes onto the target; tools tested by their own picture are carried onto the target itself.
class Level4Test : public LevelTest {
  public:
    void start() { startScene(View4::createScene()); }
    View4& level() {
        View4* v = levelAs<View4>();
        if (!v) throw std::runtime_error("level 4 is not running");
        return *v;
    }

    /// Every sprite a touch may pick, pick from or tap.
    std::vector<eng::Sprite*> touchables() {
        View4& v = level();
        std::vector<eng::Sprite*> all(std::begin(v.Tool), std::end(v.Tool));
        all.push_back(v.UTool10);
        all.push_back(v.UTool14);
        return all;
    }
    /// The tool armed now (opacity 254), or null.
    eng::Sprite* armedTool() {
        eng::Sprite* armed = nullptr;
        int n = 0;
        for (eng::Sprite* s : touchables()) {
            if (s->opacity() == TreatmentLevel::kArmed) {
                armed = s;
                ++n;
            }
        }
        EXPECT_LE(n, 1) << "one tool armed at a time";
        return armed;
    }
    bool zoneArmed() {
        const int o = level().ZoneMarker->opacity();
        return o == View4::kZoomInArmed || o == View4::kGermPopupArmed || o == View4::kBonePopupArmed;
    }
    bool boneArmed() {
        for (eng::Sprite* b : level().LooseBone) {
            if (b->visible() && b->opacity() == TreatmentLevel::kArmed) return true;
        }
        return false;
    }
    bool armed() {
        View4& v = level();
        if (v.TouchLock) return false;
        if (v.StepNo == 15) return boneArmed();
        if (v.StepNo == 2 || v.StepNo == 7 || v.StepNo == 14) return zoneArmed();
        return armedTool() != nullptr;
    }
    bool waitArmed(double limit = 10.0) {
        return runUntil([&] { return armed(); }, limit);
    }

    /// Where the finger goes so that a probe at `offset` from it lands on layer point `at` (in the world).
    eng::Vec2 tipOn(eng::Vec2 at, eng::Vec2 offset) { return worldAt(at - offset); }
    eng::Vec2 tipOn(const eng::Node* target, eng::Vec2 offset) {
        return tipOn(level().toNodeSpace(worldOf(target)), offset);
    }
    void grab(const eng::Node* s) { down(worldOf(s)); }
    /// Carries what is in hand to w and wiggles a little there.
    void carryTo(eng::Vec2 w) {
        slideTo(w);
        wiggle(w, 4);
    }
    bool dragOn(int d) { return level().drags()[static_cast<std::size_t>(d)].on; }

    static constexpr eng::Vec2 kShowerTip{-192, -42};
    static constexpr eng::Vec2 kScraperTip{100, 0};
    static constexpr eng::Vec2 kZapperTip{-178, -7};
    static constexpr eng::Vec2 kTweezersTip{-114, -51};
    static constexpr eng::Vec2 kScannerTip{0, 100};

    /// Plays the armed step once (a tap step: one tap; the bones: one bone) and returns the step played.
    int playStep() {
        View4& v = level();
        const int step = v.StepNo;
        eng::Sprite* tool = armedTool();
        switch (step) {
            case 0:
                grab(tool);
                slideTo(tipOn(v.ZoneMarker, kShowerTip));
                rubUntil(finger(), [&] { return !dragOn(View4::ShowerDrag); });
                up();
                break;
            case 1:
                grab(tool);
                slideTo(worldOf(v.ZoneMarker));
                rubUntil(finger(), [&] { return !dragOn(View4::TowelDrag); });
                up();
                break;
            case 2:
            case 7:
            case 14:
                tapAt(worldOf(v.ZoneMarker));
                break;
            case 3:
                dragOnto(tool, worldOf(v.InjectMark));
                break;
            case 4:
                dragOnto(tool, tipOn(v.ZoneMarker, kScraperTip));
                break;
            case 5:
            case 6:
            case 9:
            case 10:
                if (step == 9) {
                    grab(tool);
                    slideTo(worldOf(v.ZoneMarker));
                    rubUntil(finger(), [&] { return !dragOn(View4::ClothDrag); });
                    up();
                } else {
                    dragOnto(tool, worldOf(v.ZoneMarker));
                }
                break;
            case 8:
                grab(tool);
                for (eng::Sprite* germ : v.Germ) {
                    if (germ->scale() == 1.0f) carryTo(tipOn(germ, kZapperTip));
                }
                up();
                break;
            case 11:  // takes the first splinter, then lets go while holding it
                grab(tool);
                for (int k = 0; k < 3; ++k) {
                    if (!v.GlassB[k]->visible()) continue;
                    carryTo(tipOn(v.GlassMark[k], kTweezersTip));
                    break;
                }
                up();
                break;
            case 12:  // from the toe into the dish, then the other splinters too
                grab(tool);
                carryTo(tipOn(v.Tray2, kTweezersTip));
                for (int k = 0; k < 3; ++k) {
                    if (!v.GlassB[k]->visible()) continue;
                    carryTo(tipOn(v.GlassMark[k], kTweezersTip));
                    carryTo(tipOn(v.Tray2, kTweezersTip));
                }
                up();
                break;
            case 13:
                dragOnto(tool, tipOn(v.ZoneMarker, kScannerTip));
                break;
            case 15:
                for (int k = 0; k < 4; ++k) {
                    if (!v.LooseBone[k]->visible()) continue;
                    grab(v.LooseBone[k]);
                    carryTo(worldOf(v.BoneSlot[k]));
                    up();
                    break;
                }
                break;
            case 16:
                dragOnto(tool, worldOf(v.Cream1));
                break;
            case 17:
            case 18:
            case 19:
                dragOnto(tool, worldOf(v.Cream2));
                break;
            case 20:
                tapAt(worldOf(tool));
                break;
            default:
                ADD_FAILURE() << "no step " << step;
                break;
        }
        return step;
    }
    void dragOnto(const eng::Node* tool, eng::Vec2 w) {
        grab(tool);
        carryTo(w);
        up();
    }

    /// Plays on until `stop` holds once a step is armed (or the level is complete); returns the steps armed.
    template <class F>
    std::vector<int> playUntil(F stop, int limit = 60) {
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
};
