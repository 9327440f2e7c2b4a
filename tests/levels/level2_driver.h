#pragma once

#include "engine/scene/layer.h"
#include "engine/scene/progress_bar.h"
#include "level_fixture.h"
#include "levels/level2/view2.h"

/// Level 2's close-up as a child plays it: taps on the lowest germ still falling in the open part of the
/// screen, no faster than the gun takes them, until the close-up has ended. Returns the taps made (limit:
/// gives up).
inline int ShootGerms2(LevelTest& t, View2& v, int limit = 400) {
    int taps = 0;
    while (!v.Mini.Ended() && taps < limit) {
        eng::Sprite* target = nullptr;
        for (eng::Sprite* g : v.Mini.Germs) {
            const eng::Vec2 at = g->position();
            if (g->opacity() != TreatmentLevel::kIdle || at.y < 320 || at.y > 880) continue;
            if (!target || at.y < target->position().y) target = g;
        }
        if (!target) {
            t.tick();
            continue;
        }
        t.tapAt(LevelTest::worldOf(target));
        ++taps;
        t.runFor(0.2);
    }
    return taps;
}

/// Plays level 2 as a child following the hint hand: waits until a step is armed, touches the armed tool
/// (the one sprite at opacity 254) and does what the step asks at the places the hint points to; in the
/// close-up it taps on the falling germs.
class Level2Test : public LevelTest {
  public:
    void start2() { startScene(View2::createScene()); }
    View2& v2() {
        View2* v = levelAs<View2>();
        if (!v) throw std::runtime_error("level 2 is not running");
        return *v;
    }

    /// The touchable sprite armed now, or null (a finger rub and the close-up arm none).
    eng::Sprite* armedSprite() {
        View2& v = v2();
        eng::Sprite* touchable[] = {v.Tool1,  v.Tool2,  v.Tool3,   v.Tool4,  v.Tool5,  v.Tool6,
                                    v.Tool7,  v.Tool8,  v.Tool9,   v.Tool10, v.Tool11, v.Tool12,
                                    v.Tool13, v.Tool14, v.UTool1,  v.UTool2, v.UTool3, v.UTool5,
                                    v.UTool6, v.UTool8, v.UTool11, v.UTool14};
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
    bool fingerRubArmed() { return v2().drags()[View2::FingerRubDrag].on; }
    bool armed() { return !v2().TouchLock && (armedSprite() != nullptr || fingerRubArmed()); }
    bool closeUpRunning() { return v2().Mini.IsOpen() && !v2().Mini.Ended(); }

    void grab(const eng::Node* s) { down(worldOf(s)); }
    /// Carries what is in hand to the world point w, and wiggles a little there.
    void carryTo(eng::Vec2 w) {
        slideTo(w);
        wiggle(w, 4);
    }
    void carry(const eng::Node* target) { carryTo(worldOf(target)); }
    void dragTo(const eng::Node* tool, const eng::Node* target) {
        grab(tool);
        carry(target);
        up();
    }
    auto dragEnded(int drag) {
        return [this, drag] { return !v2().drags()[static_cast<std::size_t>(drag)].on; };
    }
    /// The wound's middle, where the hints of the late steps point.
    eng::Vec2 wound() { return worldOf(v2().CutPurple); }

    /// Plays the armed step once (a tap step: one tap) and returns the step played.
    int playStep() {
        View2& v = v2();
        const int step = v.StepNo;
        eng::Sprite* tool = armedSprite();
        switch (step) {
            case 0:
                dragTo(tool, v.Hair[0]);
                break;
            case 2: {  // picks the first shard still in the leg, then lets go while holding it
                grab(tool);
                for (int k = 0; k < 3; ++k) {
                    if (!v.Glass[k]->visible()) continue;
                    carry(v.GlassCut[k]);
                    break;
                }
                up();
                break;
            }
            case 3:  // from the leg into the dish, then the other shards too
                grab(tool);
                carry(v.ShardTray);
                for (int k = 0; k < 3; ++k) {
                    if (!v.Glass[k]->visible()) continue;
                    carry(v.GlassCut[k]);
                    carry(v.ShardTray);
                }
                up();
                break;
            case 4:
                dragTo(tool, v.GlassCut[0]);
                break;
            case 6: {
                grab(tool);
                for (eng::Sprite* rash : v.Rash) {
                    if (rash->opacity() == 0) continue;
                    slideTo(worldOf(rash));
                    rubUntil(worldOf(rash), [rash] { return rash->opacity() == 0; });
                }
                up();
                break;
            }
            case 7:
                dragTo(tool, v.Pimple[0]);
                break;
            case 9:
                dragTo(tool, v.CutRash[0]);
                break;
            case 12:
            case 14:
            case 15:
                dragTo(tool, v.ZoneMarker);
                break;
            case 13:
                grab(tool);
                slideTo(wound());
                rubUntil(wound(), dragEnded(View2::DippedDrag));
                up();
                break;
            case 16:
            case 18:
            case 20:
            case 21:
                grab(tool);
                carryTo(wound());
                up();
                break;
            case 19:
                down(worldOf(v.Cream1));
                rubUntil(worldOf(v.Cream1), dragEnded(View2::FingerRubDrag));
                up();
                break;
            case 1:
            case 5:
            case 8:
            case 10:
            case 11:
            case 17:
            case 22:
                tapAt(worldOf(tool));
                break;
            default:
                ADD_FAILURE() << "no step " << step;
                break;
        }
        return step;
    }

    /// The close-up: taps on the lowest germ still falling in the open part of the screen (see ShootGerms2).
    int shootGerms(int limit = 400) { return ShootGerms2(*this, v2(), limit); }

    /// Plays on until `stop` holds once a step is armed (or the level is complete); returns the steps armed.
    template <class F>
    std::vector<int> playUntil(F stop, int limit = 60) {
        std::vector<int> armings;
        for (int i = 0; i < limit; ++i) {
            if (!runUntil([&] { return armed() || nextShown() || closeUpRunning(); })) {
                ADD_FAILURE() << "nothing armed after step " << v2().StepNo;
                break;
            }
            if (nextShown()) break;
            if (closeUpRunning()) {
                shootGerms();
                continue;
            }
            armings.push_back(v2().StepNo);
            if (stop()) break;
            playStep();
        }
        return armings;
    }
    std::vector<int> playToStep(int step) {
        return playUntil([&] { return v2().StepNo == step; });
    }
};
