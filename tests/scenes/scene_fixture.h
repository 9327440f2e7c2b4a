#pragma once

#include <gtest/gtest.h>

#include "tests/support/game_stage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ad/ad_journal.h"
#include "app/ad/admob_manager.h"
#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_journal.h"
#include "engine/audio/silent_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/runtime/director.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

/// The headless director with the built assets and the silent, recording audio: a scene is driven by
/// frames, touches and the Back key, and judged by the audio and ad calls it makes.
class SceneTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        game_test::ResetGame();
        eng::random::seed(7);
        // As at start-up: the music loops whatever the switch says.
        soundID = eng::audio().play("BG_MUSIC.mp3", true, 1.0f);
        eng::takeAudioJournal();
    }

    void TearDown() override { game_test::LeaveGame(); }

    eng::Director& director() { return eng::Director::instance(); }
    double now() const { return eng::Director::instance().time(); }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            director().tick();
            eng::audio().advance(kFrame);
        }
    }
    /// Runs frames until the game time has reached t (the frame whose time passes t included).
    void runUntil(double t) {
        while (now() < t - 1e-9) tick();
    }
    void runFor(double s) { runUntil(now() + s); }

    eng::Scene* scene() const { return eng::Director::instance().runningScene(); }
    std::string sceneName() const { return scene() ? std::string(scene()->className()) : std::string(); }

    /// The first sprite showing `image` in the scene (depth first, in order of addition).
    static eng::Sprite* findSprite(eng::Node* root, std::string_view image) {
        if (!root) return nullptr;
        if (auto* s = dynamic_cast<eng::Sprite*>(root); s && s->image() == image) return s;
        for (std::size_t i = 0; i < root->childCount(); ++i) {
            if (eng::Sprite* hit = findSprite(root->childAt(i), image)) return hit;
        }
        return nullptr;
    }
    static int countSprites(eng::Node* root, std::string_view image) {
        int n = 0;
        if (auto* s = dynamic_cast<eng::Sprite*>(root); s && s->image() == image) ++n;
        for (std::size_t i = 0; i < root->childCount(); ++i) n += countSprites(root->childAt(i), image);
        return n;
    }
    eng::Sprite* sprite(std::string_view image) {
        eng::Sprite* s = findSprite(scene(), image);
        EXPECT_NE(s, nullptr) << image;
        return s;
    }

    /// Where a finger touches a node: the middle of its box, in the world.
    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Vec2 mid = node->boundingBox().center();
        return node->parent() ? node->parent()->toWorldSpace(mid) : mid;
    }
    void tapAt(eng::Vec2 p) {
        director().dispatcher().touchBegan(scene(), p);
        director().dispatcher().touchEnded(scene(), p);
    }
    void tap(const eng::Node* node) { tapAt(centreOf(node)); }
    void tap(std::string_view image) {
        if (const eng::Sprite* s = sprite(image)) tap(s);
    }
    void back() { director().dispatcher().keyReleased(scene(), 6); }

    /// Audio calls since the last look.
    std::vector<eng::AudioCall> audioCalls() { return eng::takeAudioJournal(); }
    static std::vector<std::string> played(const std::vector<eng::AudioCall>& calls) {
        return game_test::PlayedFiles(calls);
    }
    static bool has(const std::vector<std::string>& v, std::string_view s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    static bool hasCall(const std::vector<eng::AudioCall>& calls, std::string_view op, int id) {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const eng::AudioCall& c) { return c.op == op && c.id == id; });
    }
    /// The files of the sounds started since the last look.
    std::vector<std::string> playedNow() { return played(audioCalls()); }

    /// Ad-bridge calls since the last look, without the banner height the banner fit keeps asking for.
    std::vector<std::string> ads() {
        std::vector<std::string> calls;
        for (auto& c : takeAdJournal()) {
            if (c != "getBannerHeight") calls.push_back(std::move(c));
        }
        return calls;
    }

    static bool near(eng::Vec2 a, eng::Vec2 b, float tolerance = 0.01f) {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    }
};
