#pragma once

// The headless game as its tests start and leave it. Header-only: each test binary compiles it with its
// own LD_TEST_ASSETS.

#include <memory>
#include <string>
#include <vector>

#include "app/ad/ad_journal.h"
#include "app/ad/admob_manager.h"
#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_journal.h"
#include "engine/audio/silent_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/platform/options.h"
#include "engine/platform/settings.h"
#include "engine/runtime/director.h"

namespace game_test {

/// The globals as a fresh process has them.
inline void ResetGlobals() {
    LEVEL_NO = 0;
    CHARACTER_NO = 1;
    MUSIC = 1;
    MuteSnd2 = 0;
    soundID = 0;
    iPhone5 = false;
    BtnPosI5 = 0;
    ToolPosI5 = 0;
    WinSize = {0, 0};
    ResolutionSize = {0, 0};
    Device_Resosultion_Height = 0;
    IS_MORE_GAMES = true;
}

/// No scenes, the 768 x 1024 canvas on a frame of the same size, the built assets, the silent audio
/// backend (which records), the default desktop ad side, default options, the globals at their start
/// values and empty journals.
inline void ResetGame() {
    eng::Director& d = eng::Director::instance();
    d.reset();
    d.setFrameSize({768, 1024});
    d.setDesignResolution({768, 1024});
    eng::assets::setRoot(LD_TEST_ASSETS);
    eng::setAudio(std::make_unique<eng::SilentAudio>());
    eng::platform::setOptions({});
    // Nothing a test's sound switch kept reaches the next test.
    eng::platform::useSettings(nullptr);
    AdmobManager::UseSide(nullptr);
    ResetGlobals();
    eng::takeAudioJournal();
    takeAdJournal();
    eng::log::takeMissing();
}

/// Leaves nothing running for the next test.
inline void LeaveGame() {
    eng::Director::instance().reset();
    AdmobManager::UseSide(nullptr);
    eng::setAudio(nullptr);
    eng::platform::setOptions({});
    ResetGlobals();
}

/// The files started in a list of audio calls, in order.
inline std::vector<std::string> PlayedFiles(const std::vector<eng::AudioCall>& calls) {
    std::vector<std::string> files;
    for (const auto& c : calls) {
        if (c.op == "play") files.push_back(c.file);
    }
    return files;
}

}  // namespace game_test
