#include <algorithm>
#include <string>
#include <vector>

#include "app/sound.h"
#include "engine/audio/audio_engine.h"
#include "shell_stage.h"

namespace {

using shell::Stage;

class SoundRule : public Stage {};

TEST_F(SoundRule, EffectsStartOnlyWhileSoundIsOn) {
    struct Case {
        int music;
        bool loop;
        bool plays;
    };
    for (const Case& c :
         {Case{1, false, true}, Case{1, true, true}, Case{0, false, false}, Case{0, true, false}}) {
        SCOPED_TRACE(testing::Message() << "MUSIC " << c.music << " loop " << c.loop);
        MUSIC = c.music;
        MuteSnd2 = 77;
        const int id = PlaySound(kTapSound, c.loop);
        const std::vector<eng::AudioCall> calls = eng::takeAudioJournal();
        if (!c.plays) {
            EXPECT_EQ(id, 0);
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(MuteSnd2, 77);
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].op, "play");
        EXPECT_EQ(calls[0].file, "Tap Button.mp3");
        EXPECT_EQ(calls[0].loop, c.loop);
        EXPECT_EQ(calls[0].volume, 1.0f);
        EXPECT_GT(id, 0);
        EXPECT_EQ(calls[0].id, id);
        EXPECT_EQ(MuteSnd2, id);
        eng::audio().stopAll();
        eng::takeAudioJournal();
    }
}

TEST_F(SoundRule, LastSoundCallsActOnTheMostRecentEffect) {
    const int first = PlaySound(kTapSound);
    const int second = PlaySound(kButtonSound, true);
    ASSERT_GT(first, 0);
    ASSERT_NE(first, second);
    EXPECT_EQ(MuteSnd2, second);
    eng::takeAudioJournal();

    struct Case {
        void (*call)();
        const char* op;
    };
    for (const Case& c :
         {Case{PauseLastSound, "pause"}, Case{ResumeLastSound, "resume"}, Case{StopLastSound, "stop"}}) {
        SCOPED_TRACE(c.op);
        c.call();
        const std::vector<eng::AudioCall> calls = eng::takeAudioJournal();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].op, c.op);
        EXPECT_EQ(calls[0].id, second);
    }
    EXPECT_FALSE(eng::audio().isPlaying(second));
    EXPECT_TRUE(eng::audio().isPlaying(first));
}

TEST_F(SoundRule, AMissingFileLeavesAnInvalidIdThatLaterCallsIgnore) {
    eng::log::setQuiet(true);
    const int kept = PlaySound(kButtonSound, true);
    EXPECT_EQ(PlaySound("no such sound.mp3"), -1);
    EXPECT_EQ(MuteSnd2, -1);
    StopLastSound();
    EXPECT_TRUE(eng::audio().isPlaying(kept));
    eng::log::setQuiet(false);
    eng::log::takeMissing();
}

TEST_F(SoundRule, SwitchSilencesMusicAndLastEffectWithoutRestartingThem) {
    soundID = eng::audio().play("BG_MUSIC.mp3", true, 1.0f);
    const int effect = PlaySound(kButtonSound, true);
    ASSERT_GT(soundID, 0);
    ASSERT_GT(effect, 0);
    eng::takeAudioJournal();

    struct Step {
        int musicAfter;
        float volume;
    };
    for (const Step& s : {Step{0, 0.0f}, Step{1, 1.0f}, Step{0, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "to MUSIC " << s.musicAfter);
        ToggleSound();
        EXPECT_EQ(MUSIC, s.musicAfter);
        std::vector<eng::AudioCall> calls = eng::takeAudioJournal();
        // Volume calls only: the music is neither stopped nor started again.
        ASSERT_EQ(calls.size(), 2u);
        std::vector<int> ids;
        for (const eng::AudioCall& call : calls) {
            EXPECT_EQ(call.op, "volume");
            EXPECT_EQ(call.volume, s.volume);
            ids.push_back(call.id);
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int>{std::min(soundID, effect), std::max(soundID, effect)}));
        EXPECT_TRUE(eng::audio().isPlaying(soundID));
        EXPECT_EQ(eng::audio().volume(soundID), s.volume);
        EXPECT_EQ(eng::audio().volume(effect), s.volume);
    }
    // Off: no new effect starts, and the last one stays the one the switch silenced.
    EXPECT_EQ(PlaySound(kTapSound), 0);
    EXPECT_TRUE(eng::takeAudioJournal().empty());
    EXPECT_EQ(MuteSnd2, effect);
}

}  // namespace
