#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_journal.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "level_fixture.h"

/// What a child hears and sees while a level is played, step by step: each step's window runs from its
/// first arming to the next step's (the last one to the next button). Watches every frame: the sounds
/// started and stopped (with their times), the reward bursts (their places), where each watched tool was
/// heading when it was put away, and how far the tray went either way.
class StepWitness {
  public:
    struct Window {
        std::vector<eng::AudioCall> calls;
        std::vector<double> callTimes;
        std::vector<eng::Vec2> stars;  // layer points
        /// Watched tools put away (parked) in the window, with the world point each was heading to.
        std::vector<std::pair<const eng::Node*, eng::Vec2>> putAway;
        std::vector<double> putAwayTimes;
        /// When the step was armed again within the window (a step of several taps or pieces).
        std::vector<double> rearms;
        std::vector<float> trayPath;  // the tray's x in the layer, frame by frame
        double openedAt = 0, closedAt = 0;
    };

    StepWitness(LevelTest& test, const eng::Node* tray, std::vector<const eng::Node*> tools)
        : test_(test), tray_(tray), tools_(std::move(tools)) {
        test_.onFrame = [this] { frame(); };
        eng::takeAudioJournal();
        for (std::size_t i = 0; i < test_.layer().childCount(); ++i)
            seenBursts_.insert(test_.layer().childAt(i)->serial());
        open();
    }
    ~StepWitness() { test_.onFrame = nullptr; }
    StepWitness(const StepWitness&) = delete;
    StepWitness& operator=(const StepWitness&) = delete;

    /// The step is armed again, within its window.
    void rearmed() { now_.rearms.push_back(test_.now()); }
    /// Ends the current window (what was seen up to now) and opens the next.
    /// (Every frame has been watched already: input goes in with a frame of its own.)
    Window close() {
        Window w = std::move(now_);
        w.closedAt = test_.now();
        open();
        return w;
    }

  private:
    void open() {
        now_ = Window{};
        now_.openedAt = test_.now();
        now_.trayPath = {tray_ ? tray_->position().x : 0.0f};
    }
    void frame() {
        for (auto& c : eng::takeAudioJournal()) {
            now_.calls.push_back(std::move(c));
            now_.callTimes.push_back(test_.now());
        }
        eng::Node& layer = test_.layer();
        for (std::size_t i = 0; i < layer.childCount(); ++i) {
            const eng::Node* n = layer.childAt(i);
            if (seenBursts_.insert(n->serial()).second && dynamic_cast<const eng::ParticleSystem*>(n) &&
                n->localZOrder() == kCheerZ && n->tag() != kEffectTag)
                now_.stars.push_back(n->position());
        }
        if (tray_) now_.trayPath.push_back(tray_->position().x);
        // A tool put away ends a straight move-to: where it was heading is one more frame's step on.
        for (const eng::Node* t : tools_) {
            Track& k = tracks_[t];
            if (t->position() == kParked) {
                if (k.frames >= 2) {
                    now_.putAway.emplace_back(t, k.last + (k.last - k.before));
                    now_.putAwayTimes.push_back(test_.now());
                }
                k = Track{};
            } else {
                k.before = k.frames > 0 ? k.last : LevelTest::worldOf(t);
                k.last = LevelTest::worldOf(t);
                ++k.frames;
            }
        }
    }

    static constexpr int kCheerZ = 50;
    static constexpr int kEffectTag = 369;  // bursts placed for effects, not cheers
    struct Track {
        eng::Vec2 before, last;
        int frames = 0;
    };
    LevelTest& test_;
    const eng::Node* tray_;
    std::vector<const eng::Node*> tools_;
    std::map<const eng::Node*, Track> tracks_;
    std::set<std::uint64_t> seenBursts_;  // by serial: a new node may take a removed one's address
    Window now_;
};

/// The rows that say what each step sounds and looks like, and their checks against a window.
namespace seen {

struct Sound {
    std::string_view file;
    int times = 1;  // kAnyTimes: some, as many as the child makes happen (shots in a close-up)
};
inline constexpr int kAnyTimes = -1;

/// How the tray moves in a step's window, between its home (in the tray row) and away (off to the side).
enum class Tray {
    Unchecked,
    Still,
    Away,                // leaves, eased back-in (a little wind-up the other way, no overshoot)
    Back,                // comes back, eased back-out (a little overshoot past home)
    AwayAndBack,         // a whole swap
    AwayAndBackPlain,    // a whole swap, coming back without easing
    AwayAndBackEasedIn,  // a whole swap, coming back eased back-in (a wind-up beyond away, no overshoot)
    AwayAndBackLinear,   // a whole swap, both ways without easing
    BackEasedIn,         // comes back eased back-in (a wind-up beyond away, no overshoot)
    AwayThenPlaced,      // leaves, eased back-in, and is then put somewhere else at once, to wait there
};

/// Where a tray sits: its home and away x in the layer.
struct TrayPlaces {
    float home, away;
};

/// Two windows that follow each other as one (a step that another may split, as letting go with a piece
/// in hand does).
inline StepWitness::Window Joined(StepWitness::Window a, const StepWitness::Window& b) {
    a.calls.insert(a.calls.end(), b.calls.begin(), b.calls.end());
    a.callTimes.insert(a.callTimes.end(), b.callTimes.begin(), b.callTimes.end());
    a.stars.insert(a.stars.end(), b.stars.begin(), b.stars.end());
    a.putAway.insert(a.putAway.end(), b.putAway.begin(), b.putAway.end());
    a.putAwayTimes.insert(a.putAwayTimes.end(), b.putAwayTimes.begin(), b.putAwayTimes.end());
    a.rearms.insert(a.rearms.end(), b.rearms.begin(), b.rearms.end());
    a.trayPath.insert(a.trayPath.end(), b.trayPath.begin(), b.trayPath.end());
    a.closedAt = b.closedAt;
    return a;
}

inline bool IsVoice(std::string_view f) {
    return f.rfind("vac_snd_", 0) == 0;
}
inline bool IsCheer(std::string_view f) {
    return f.rfind("EventCompleteSFX", 0) == 0;
}

/// The one-shot sounds of a window (cheers and voices apart), counted by file.
inline std::map<std::string, int> OneShots(const StepWitness::Window& w) {
    std::map<std::string, int> m;
    for (const auto& c : w.calls) {
        if (c.op == "play" && !c.loop && !IsCheer(c.file) && !IsVoice(c.file)) ++m[c.file];
    }
    return m;
}
inline std::map<std::string, int> Counted(const std::vector<Sound>& sounds) {
    std::map<std::string, int> m;
    for (const Sound& s : sounds) m[std::string(s.file)] += s.times;
    return m;
}

/// The loops started in a window, and how many of them were still playing at its end.
inline std::vector<std::string> Loops(const StepWitness::Window& w, int* leftPlaying) {
    std::vector<std::string> files;
    std::set<int> playing;
    for (const auto& c : w.calls) {
        if (c.op == "play" && c.loop) {
            files.push_back(c.file);
            playing.insert(c.id);
        } else if (c.op == "stop") {
            playing.erase(c.id);
        }
    }
    *leftPlaying = static_cast<int>(playing.size());
    return files;
}

/// Seconds from the window's last sound start or tool put away before `until` to `until`.
inline double QuietBefore(const StepWitness::Window& w, double until) {
    double last = w.openedAt;
    for (std::size_t i = 0; i < w.calls.size(); ++i) {
        if (w.calls[i].op == "play" && w.callTimes[i] < until) last = std::max(last, w.callTimes[i]);
    }
    for (double t : w.putAwayTimes) {
        if (t < until) last = std::max(last, t);
    }
    return until - last;
}

inline void ExpectSounds(const StepWitness::Window& w, const std::vector<Sound>& once, const char* loop) {
    std::map<std::string, int> heard = OneShots(w), expected = Counted(once);
    for (const Sound& s : once) {
        if (s.times != kAnyTimes) continue;
        const std::string f(s.file);
        EXPECT_GT(heard[f], 0) << f;
        heard.erase(f);
        expected.erase(f);
    }
    EXPECT_EQ(heard, expected) << "one-shot sounds";
    int left = 0;
    const std::vector<std::string> loops = Loops(w, &left);
    const std::vector<std::string> loopsExpected =
        loop ? std::vector<std::string>{loop} : std::vector<std::string>{};
    EXPECT_EQ(left, 0) << "a loop still plays at the step's end";
    EXPECT_EQ(loops, loopsExpected) << "one loop for the whole rub";
}

inline void ExpectStars(const StepWitness::Window& w, std::vector<eng::Vec2> expected, float reach = 0.5f) {
    int cheers = 0;
    for (const auto& c : w.calls) cheers += c.op == "play" && IsCheer(c.file) ? 1 : 0;
    EXPECT_EQ(cheers, static_cast<int>(expected.size())) << "a cheer's sound with each burst of stars";
    std::vector<eng::Vec2> got = w.stars;
    ASSERT_EQ(got.size(), expected.size()) << "bursts of stars";
    if (reach < 0) return;  // where what is cheered happens to be
    auto less = [](eng::Vec2 a, eng::Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(got.begin(), got.end(), less);
    std::sort(expected.begin(), expected.end(), less);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(LevelTest::near(got[i], expected[i], reach))
            << "stars at (" << got[i].x << ", " << got[i].y << "), expected at (" << expected[i].x << ", "
            << expected[i].y << ")";
    }
}

inline void ExpectTray(const StepWitness::Window& w, Tray how, TrayPlaces at) {
    if (how == Tray::Unchecked) return;
    const std::vector<float>& x = w.trayPath;
    if (how == Tray::Still) {
        EXPECT_EQ(*std::min_element(x.begin(), x.end()), *std::max_element(x.begin(), x.end()))
            << "the tray moved";
        return;
    }
    // Distances along the way out: 0 at home, 1 at the away place.
    std::vector<float> d;
    for (float v : x) d.push_back((v - at.home) / (at.away - at.home));
    if (how == Tray::AwayThenPlaced) {
        // A frame-to-frame jump of over the whole way is the placing; no move is that quick. It comes in the
        // frame the tray arrives, so the last point seen before it is a frame short of the away place (the
        // back-in easing's last frame covers about a sixth of the way).
        const auto jump =
            std::adjacent_find(d.begin(), d.end(), [](float a, float b) { return std::abs(b - a) > 1; });
        ASSERT_NE(jump, d.end()) << "the tray was not put anywhere else";
        EXPECT_NEAR(d.front(), 0, 0.001f) << "the tray leaves from home";
        EXPECT_LT(*std::min_element(d.begin(), jump), -0.05f)
            << "leaving eased back-in: a little the other way first";
        EXPECT_EQ(std::max_element(d.begin(), jump + 1), jump) << "the tray is put elsewhere on its way out";
        EXPECT_GT(*jump, 0.8f) << "the tray is put elsewhere as it reaches its away place";
        EXPECT_TRUE(std::all_of(jump + 1, d.end(), [&](float v) { return v == *(jump + 1); }))
            << "the tray waits where it was put";
        return;
    }
    const auto peak = std::max_element(d.begin(), d.end());
    const float before = *std::min_element(d.begin(), peak + 1), after = *std::min_element(peak, d.end());
    constexpr float kExact = 0.001f, kEased = 0.05f;  // the back easings swing about a tenth of the way
    switch (how) {
        case Tray::Away:
        case Tray::AwayAndBack:
        case Tray::AwayAndBackPlain:
            EXPECT_NEAR(d.front(), 0, kExact) << "the tray leaves from home";
            EXPECT_NEAR(*peak, 1, kExact) << "the tray goes to its away place, no further";
            EXPECT_LT(before, -kEased) << "leaving eased back-in: a little the other way first";
            if (how == Tray::Away) {
                EXPECT_NEAR(d.back(), 1, kExact) << "the tray stays away";
                break;
            }
            EXPECT_NEAR(d.back(), 0, kExact) << "the tray comes home";
            if (how == Tray::AwayAndBackPlain) {
                EXPECT_GT(after, -kExact) << "coming back without easing: no swing past home";
                break;
            }
            EXPECT_LT(after, -kEased) << "coming eased back-out: it swings past home";
            break;
        case Tray::Back:
            // (it may still be on its way out when the step is armed)
            EXPECT_NEAR(*peak, 1, kExact) << "the tray comes from its away place";
            EXPECT_NEAR(d.back(), 0, kExact) << "the tray comes home";
            EXPECT_LT(after, -kEased) << "coming eased back-out: it swings past home";
            break;
        case Tray::AwayAndBackLinear:
            EXPECT_NEAR(d.front(), 0, kExact) << "the tray leaves from home";
            EXPECT_NEAR(*peak, 1, kExact) << "the tray goes to its away place, no further";
            EXPECT_GT(before, -kExact) << "leaving without easing: no wind-up the other way";
            EXPECT_NEAR(d.back(), 0, kExact) << "the tray comes home";
            EXPECT_GT(after, -kExact) << "coming back without easing: no swing past home";
            break;
        case Tray::AwayAndBackEasedIn:
            EXPECT_NEAR(d.front(), 0, kExact) << "the tray leaves from home";
            EXPECT_LT(before, -kEased) << "leaving eased back-in: a little the other way first";
            EXPECT_GT(*peak, 1 + kEased) << "coming eased back-in: a little further away first";
            EXPECT_NEAR(d.back(), 0, kExact) << "the tray comes home";
            EXPECT_GT(after, -kExact) << "coming eased back-in: no swing past home";
            break;
        case Tray::BackEasedIn:
            EXPECT_NEAR(d.front(), 1, kExact) << "the tray comes from its away place";
            EXPECT_GT(*peak, 1 + kEased) << "coming eased back-in: a little further away first";
            EXPECT_NEAR(d.back(), 0, kExact) << "the tray comes home";
            EXPECT_GT(after, -kExact) << "coming eased back-in: no swing past home";
            break;
        default:
            break;
    }
}

/// The watched tool `tool` was put away heading for world point `to`.
inline void ExpectPutAway(const StepWitness::Window& w, const eng::Node* tool, eng::Vec2 to) {
    const auto it =
        std::find_if(w.putAway.begin(), w.putAway.end(), [&](const auto& p) { return p.first == tool; });
    ASSERT_NE(it, w.putAway.end()) << "the tool was not put away";
    EXPECT_TRUE(LevelTest::near(it->second, to, 0.5f))
        << "put away at (" << it->second.x << ", " << it->second.y << "), its place is (" << to.x << ", "
        << to.y << ")";
}

/// The window closed within a few frames of `seconds` after its last sound (or tool put away), and each
/// arming again within it came `rearm` after the sound or put-away before it.
inline void ExpectQuiet(const StepWitness::Window& w, double seconds, double rearm) {
    constexpr double kFrames = 3.5 / 60;
    if (seconds >= 0) {
        EXPECT_NEAR(QuietBefore(w, w.closedAt), seconds, kFrames)
            << "seconds from the step's last sound to the next step's arming";
    }
    if (rearm < 0) return;
    EXPECT_FALSE(w.rearms.empty()) << "never armed again";
    for (double t : w.rearms) {
        EXPECT_NEAR(QuietBefore(w, t), rearm, kFrames) << "seconds from a sound to the step's arming again";
    }
}

/// The celebration: one of its two voices, then its fanfare, and its burst on the level.
inline void ExpectCelebration(LevelTest& t, const StepWitness::Window& w) {
    std::vector<std::string> plays;
    for (const auto& c : w.calls) {
        if (c.op == "play") plays.push_back(c.file);
    }
    const auto fanfare = std::find(plays.begin(), plays.end(), "Level Complete particle.mp3");
    ASSERT_NE(fanfare, plays.end()) << "no fanfare";
    ASSERT_NE(fanfare, plays.begin());
    EXPECT_TRUE(fanfare[-1] == "vac_snd_8.mp3" || fanfare[-1] == "vac_snd_9.mp3") << fanfare[-1];
    EXPECT_TRUE(t.celebrated()) << "the celebration's burst";
}

}  // namespace seen

namespace seen {

/// One step as a child hears and sees it, on a level of class V.
template <class V>
struct Step {
    int step;
    std::vector<Sound> once;       // one-shot sounds, cheers and voices apart
    const char* loop;              // the rub's loop, started once and stopped by the step's end, or none
    std::vector<eng::Vec2> stars;  // where its bursts of stars come, layer points
    Tray tray;
    double
        quiet;  // seconds from its last sound (or tool put away) to the next arming (< 0: not a fixed time)
    eng::Sprite* V::*tool = nullptr;  // its tool, which comes to rest
    int home = 0;    // put away at this tray tool's slot; 0: it stays at `at`; -1: put away heading for `at`
    eng::Vec2 at{};  // a layer point
    double rearm = -1;       // seconds from a sound (or a tool put away) to each arming again within the step
    float starReach = 0.5f;  // how far from its place a burst may come (what moves about; < 0: anywhere)
};

/// A level's table: the steps it lists, in order, and the row of one step (null when it has none).
template <class Rows>
std::vector<int> StepsOf(const Rows& rows) {
    std::vector<int> steps;
    for (const auto& row : rows) steps.push_back(row.step);
    return steps;
}
template <class Rows>
const auto* RowFor(const Rows& rows, int step) {
    const auto it =
        std::find_if(std::begin(rows), std::end(rows), [&](const auto& r) { return r.step == step; });
    return it == std::end(rows) ? nullptr : &*it;
}

/// Where a tray tool's slot is with its tray at `home` (a layer point), wherever the tray is now.
inline eng::Vec2 TraySlotAtHome(LevelTest& t, const eng::Node* tool, const eng::Node* tray, eng::Vec2 home) {
    return LevelTest::worldOf(tool) + (t.worldAt(home) - LevelTest::worldOf(tray));
}

/// Plays the running level to its next button with the driver's playStep; at each change of step hands
/// the step's window to `check` (with the level as it is at that moment) and gives the steps in order.
/// While `busy()` holds (a close-up, which arms nothing) `whileBusy()` plays instead.
template <class T, class StepOf, class Check, class Busy, class WhileBusy>
std::vector<int> PlayWatched(T& t, StepWitness& w, StepOf stepOf, Check check, Busy busy,
                             WhileBusy whileBusy) {
    std::vector<int> steps{stepOf()};
    bool again = false;
    for (int i = 0; i < 200; ++i) {
        if (!t.runUntil([&] { return t.armed() || t.nextShown() || busy(); })) {
            ADD_FAILURE() << "stuck at step " << stepOf();
            break;
        }
        if (!t.nextShown() && busy()) {
            whileBusy();
            continue;
        }
        const int step = t.nextShown() ? -1 : stepOf();
        if (step != steps.back()) {
            check(steps.back(), w.close());
            if (step < 0) break;
            steps.push_back(step);
        } else if (again) {
            w.rearmed();
        }
        again = true;
        t.playStep();
    }
    return steps;
}
template <class T, class StepOf, class Check>
std::vector<int> PlayWatched(T& t, StepWitness& w, StepOf stepOf, Check check) {
    return PlayWatched(
        t, w, stepOf, check, [] { return false; }, [] {});
}

/// A row's checks against its step's window, just as the step has ended. `homeOf(k)` is the world point of
/// tray tool k's slot with the tray at home.
template <class V, class HomeOf>
void ExpectStep(LevelTest& t, V& v, const Step<V>& row, const StepWitness::Window& w, TrayPlaces tray,
                HomeOf homeOf) {
    SCOPED_TRACE("step " + std::to_string(row.step));
    ExpectSounds(w, row.once, row.loop);
    ExpectStars(w, row.stars, row.starReach);
    ExpectTray(w, row.tray, tray);
    ExpectQuiet(w, row.quiet, row.rearm);
    if (!row.tool) return;
    const eng::Sprite* tool = v.*row.tool;
    if (row.home > 0) {
        ExpectPutAway(w, tool, homeOf(row.home));
    } else if (row.home < 0) {
        ExpectPutAway(w, tool, t.worldAt(row.at));
    } else {
        EXPECT_TRUE(LevelTest::near(LevelTest::worldOf(tool), t.worldAt(row.at), 0.5f))
            << "the tool does not stay where it should";
    }
}

}  // namespace seen
