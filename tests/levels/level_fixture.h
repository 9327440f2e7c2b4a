#pragma once

#include <gtest/gtest.h>

#include "tests/support/game_stage.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/ad/ad_journal.h"
#include "app/ad/admob_manager.h"
#include "app/ad/desktop_ad_side.h"
#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_journal.h"
#include "engine/audio/silent_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/runtime/director.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "levels/level1/view1.h"
#include "toolkit/generator_class2.h"

/// The screen a level runs on: a plain one, or a phone's tall screen with a banner below the game.
struct Screen {
    const char* name;
    bool tall;
    int bannerPixels;
};
inline void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.name;
}
inline constexpr Screen kPlainScreen{"plain", false, 0};
inline constexpr Screen kTallScreen{"tall_with_banner", true, 90};

/// The headless director with the built assets and the silent, recording audio, running a level (level 1
/// unless a fixture starts another through startScene). Touches go in as a finger gives them (one event,
/// then one frame), at world points.
class LevelTest : public ::testing::Test {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override { useScreen(kPlainScreen); }

    void TearDown() override { game_test::LeaveGame(); }

    /// Resets the engine and the globals for a screen (call before start()).
    void useScreen(const Screen& screen) {
        game_test::ResetGame();
        AdmobManager::UseSide(std::make_unique<DesktopAdSide>(screen.bannerPixels));
        eng::random::seed(7);
        LEVEL_NO = 1;
        iPhone5 = screen.tall;
        Device_Resosultion_Height = screen.tall ? 1280.0f : 1024.0f;
        soundID = eng::audio().play("BG_MUSIC.mp3", true, 1.0f);
        eng::takeAudioJournal();
    }

    void start() { director().runWithScene(View1::createScene()); }
    /// Runs any level scene (a level's own fixture starts its level through this).
    void startScene(std::unique_ptr<eng::Scene> s) { director().runWithScene(std::move(s)); }
    /// The running scene's level layer as its class, or null.
    template <class V>
    V* levelAs() {
        eng::Scene* s = scene();
        return s && s->childCount() > 0 ? dynamic_cast<V*>(s->childAt(0)) : nullptr;
    }
    /// The running scene's layer, whatever its class.
    eng::Node& layer() {
        eng::Scene* s = scene();
        if (!s || s->childCount() == 0) throw std::runtime_error("no level is running");
        return *s->childAt(0);
    }

    eng::Director& director() { return eng::Director::instance(); }
    double now() const { return eng::Director::instance().time(); }
    eng::Scene* scene() const { return eng::Director::instance().runningScene(); }
    std::string sceneName() const { return scene() ? std::string(scene()->className()) : std::string(); }
    View1& level() {
        View1* v = levelOrNull();
        if (!v) throw std::runtime_error("level 1 is not running");
        return *v;
    }
    View1* levelOrNull() { return levelAs<View1>(); }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            director().tick();
            eng::audio().advance(kFrame);
            if (onFrame) onFrame();
        }
    }
    /// Runs after every frame (a witness of what each frame shows and plays), when set.
    std::function<void()> onFrame;
    void runFor(double s) {
        const double until = now() + s;
        while (now() < until - 1e-9) tick();
    }
    /// Runs frames until `done` holds (checked before each frame); false if it did not within `limit` s.
    template <class F>
    bool runUntil(F done, double limit = 10.0) {
        const double until = now() + limit;
        while (!done()) {
            if (now() >= until) return false;
            tick();
        }
        return true;
    }

    // --- the finger -----------------------------------------------------------------------------------
    /// A node's anchor in the world: where it is seen.
    static eng::Vec2 worldOf(const eng::Node* n) { return n->parent()->toWorldSpace(n->position()); }
    /// A point of the level layer's own layout, in the world.
    eng::Vec2 worldAt(eng::Vec2 layerPoint) { return layer().toWorldSpace(layerPoint); }

    void down(eng::Vec2 w) {
        finger_ = w;
        director().dispatcher().touchBegan(scene(), w);
        tick();
    }
    void move(eng::Vec2 w) {
        finger_ = w;
        director().dispatcher().touchMoved(scene(), w);
        tick();
    }
    void up() {
        director().dispatcher().touchEnded(scene(), finger_);
        tick();
    }
    void tapAt(eng::Vec2 w) {
        down(w);
        up();
    }
    void back() {
        director().dispatcher().keyReleased(scene(), 6);
        tick();
    }
    /// The finger slides to w in small moves, as a hand does.
    void slideTo(eng::Vec2 w, int moves = 12) {
        const eng::Vec2 from = finger_;
        for (int i = 1; i <= moves; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(moves);
            move(from + (w - from) * t);
        }
    }
    /// A little wiggle about w: n moves, alternately a few units either side.
    void wiggle(eng::Vec2 w, int n, float amount = 6.0f) {
        for (int i = 0; i < n; ++i) {
            const float s = (i % 2 == 0) ? amount : -amount;
            move(w + eng::Vec2{s, (i % 4 < 2) ? amount * 0.5f : -amount * 0.5f});
        }
    }
    eng::Vec2 finger() const { return finger_; }
    /// Rubs about w until done() holds; returns the moves made (limit: gives up).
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
    /// The celebration's burst is on the level: a particle system at z 500 in the middle of the canvas.
    bool celebrated() {
        eng::Node& l = layer();
        for (std::size_t i = 0; i < l.childCount(); ++i) {
            const eng::Node* n = l.childAt(i);
            if (dynamic_cast<const eng::ParticleSystem*>(n) && n->localZOrder() == 500 &&
                n->position() == eng::Vec2(384, 512))
                return true;
        }
        return false;
    }
    /// The running level's next button is shown, ready for a tap.
    bool nextShown() {
        const auto* v = levelAs<TreatmentLevel>();
        return v && v->NextBtn->opacity() == TreatmentLevel::kIdle && v->NextBtn->position().x == 700.0f;
    }
    static bool near(eng::Vec2 a, eng::Vec2 b, float tolerance = 0.01f) {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    }

    // --- what was heard and asked -----------------------------------------------------------------------
    std::vector<eng::AudioCall> audioCalls() { return eng::takeAudioJournal(); }
    static std::vector<std::string> played(const std::vector<eng::AudioCall>& calls) {
        return game_test::PlayedFiles(calls);
    }
    std::vector<std::string> playedNow() { return played(audioCalls()); }
    static int count(const std::vector<std::string>& v, std::string_view s) {
        return static_cast<int>(std::count(v.begin(), v.end(), s));
    }
    static bool hasOp(const std::vector<eng::AudioCall>& calls, std::string_view op) {
        return std::any_of(calls.begin(), calls.end(), [&](const eng::AudioCall& c) { return c.op == op; });
    }
    /// Ad-bridge calls since the last look, without the banner fit's height queries.
    std::vector<std::string> ads() {
        std::vector<std::string> calls;
        for (auto& c : takeAdJournal()) {
            if (c != "getBannerHeight") calls.push_back(std::move(c));
        }
        return calls;
    }
    eng::Node* hint() { return layer().childByTag(GeneratorClass2::kHintTag); }

  protected:
    eng::Vec2 finger_;
};
