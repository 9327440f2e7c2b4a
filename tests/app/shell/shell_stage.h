#pragma once

#include <gtest/gtest.h>

#include "tests/support/game_stage.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ad/ad_journal.h"
#include "app/ad/admob_manager.h"
#include "app/globals.h"
#include "engine/audio/audio_journal.h"
#include "engine/audio/silent_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/platform/options.h"
#include "engine/runtime/director.h"
#include "engine/scene/layer.h"

namespace shell {

/// A layer with a name of its own, to tell a scene the test made from the game's.
class NamedLayer : public eng::Layer {
  public:
    explicit NamedLayer(std::string name) : name_(std::move(name)) {}
    std::string_view className() const override { return name_; }

  private:
    std::string name_;
};

/// A scene holding one named layer as its only child.
inline std::unique_ptr<eng::Scene> namedScene(const std::string& name, eng::Layer** layer = nullptr) {
    auto scene = eng::Scene::create();
    auto* l = scene->addChild(std::make_unique<NamedLayer>(name));
    if (layer) *layer = l;
    return scene;
}

/// The headless engine as a test needs it: no scenes, the built assets, silent audio that records,
/// the desktop ad side without a banner, the globals at their start values.
class Stage : public testing::Test {
  protected:
    void SetUp() override { game_test::ResetGame(); }
    void TearDown() override { game_test::LeaveGame(); }

    static void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::instance().tick();
    }
    static void wait(double seconds) { tick(static_cast<int>(std::lround(seconds * 60.0))); }

    static std::string runningClass() {
        eng::Scene* s = eng::Director::instance().runningScene();
        return s ? std::string(s->className()) : std::string();
    }

    /// How often the ad journal holds `method`; the journal is emptied.
    static int adCalls(const std::string& method) {
        int n = 0;
        for (const std::string& m : takeAdJournal()) n += m == method ? 1 : 0;
        return n;
    }
};

}  // namespace shell
