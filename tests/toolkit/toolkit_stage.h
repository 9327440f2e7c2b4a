#pragma once

#include <gtest/gtest.h>

#include "tests/support/game_stage.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/audio/audio_journal.h"
#include "engine/audio/silent_audio.h"
#include "engine/base/assets.h"
#include "engine/runtime/director.h"
#include "engine/scene/layer.h"
#include "toolkit/generator_class2.h"

namespace toolkit {

/// A running scene with one empty layer, built assets, silent audio that records, sound on.
class Stage : public testing::Test {
  protected:
    void SetUp() override {
        game_test::ResetGame();
        auto scene = eng::Scene::create();
        layer = scene->addChild(eng::Layer::create());
        eng::Director::instance().runWithScene(std::move(scene));
        eng::takeAudioJournal();
    }

    void TearDown() override { game_test::LeaveGame(); }

    static void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::instance().tick();
    }
    static int frames(double seconds) { return static_cast<int>(std::lround(seconds * 60.0)); }
    static void wait(double seconds) { tick(frames(seconds)); }

    /// The children of `parent` carrying `tag`, in order of addition.
    static std::vector<eng::Node*> tagged(eng::Node* parent, int tag) {
        std::vector<eng::Node*> out;
        for (std::size_t i = 0; i < parent->childCount(); ++i) {
            if (parent->childAt(i)->tag() == tag) out.push_back(parent->childAt(i));
        }
        return out;
    }

    /// The files of the play calls since the last take.
    static std::vector<std::string> played() { return game_test::PlayedFiles(eng::takeAudioJournal()); }

    eng::Layer* layer = nullptr;
};

}  // namespace toolkit
