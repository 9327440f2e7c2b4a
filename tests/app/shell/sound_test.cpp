/*
 * Checks the rules for effects, music and loops by reading the journal of the silent audio engine,
 * which records calls instead of sounding them. Three globals are shared with the game code: MUSIC
 * is the sound switch, MuteSnd2 the id of the last effect and soundID that of the music. Taking
 * the journal also empties it, so the tests take it once after their preparations and then again
 * after each step, and see that step's calls alone. Loops are tested through the node that owns
 * them, whose entering, leaving and clean-up they must follow.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/sound.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/silent_audio.h"
#include "engine/scene/node.h"
#include "shell_stage.h"

namespace {

using shell::Stage;

class SoundRule : public Stage {};

// With the switch on, an effect makes one play call and its id is both returned and kept in
// MuteSnd2. With it off, the result is 0 and nothing else may change.
TEST_F(SoundRule, EffectsStartOnlyWhileSoundIsOn) {
    struct Case {
        int music;
        bool plays;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(testing::Message() << "MUSIC " << c.music);
        MUSIC = c.music;
        // A mark to recognise: if it is still 77 afterwards, the call did not write the variable.
        MuteSnd2 = 77;
        const int id = PlaySound(kTapSound);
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
        EXPECT_FALSE(calls[0].loop);
        EXPECT_EQ(calls[0].volume, 1.0f);
        EXPECT_GT(id, 0);
        EXPECT_EQ(calls[0].id, id);
        EXPECT_EQ(MuteSnd2, id);
        // Ends the effect before the next row, then throws away the stop call this may have
        // recorded.
        eng::audio().stopAll();
        eng::takeAudioJournal();
    }
}

// Two effects play, and the calls must reach the second alone. The order of the rows matters: stop
// comes last, since nothing would be left to pause or resume after it.
TEST_F(SoundRule, LastSoundCallsActOnTheMostRecentEffect) {
    const int first = PlaySound(kTapSound);
    const int second = PlaySound(kButtonSound);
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

// Two results mean that nothing plays: 0 when the switch is off, -1 when the file is missing. The
// -1 replaces the id of the earlier effect, so the stop that follows finds no target and that
// effect plays on.
TEST_F(SoundRule, AMissingFileLeavesAnInvalidIdThatLaterCallsIgnore) {
    eng::log::setQuiet(true);
    const int kept = PlaySound(kButtonSound);
    EXPECT_EQ(PlaySound("no such sound.mp3"), -1);
    EXPECT_EQ(MuteSnd2, -1);
    StopLastSound();
    EXPECT_TRUE(eng::audio().isPlaying(kept));
    eng::log::setQuiet(false);
    // The file was missing on purpose, so its entry is taken out of the log's list again.
    eng::log::takeMissing();
}

// The switch works by volume: 0 when off, 1 when on, for the music and the last effect alike. Both
// keep playing underneath, so the music goes on from where it has got to and does not start over.
TEST_F(SoundRule, SwitchSilencesMusicAndLastEffectWithoutRestartingThem) {
    // The music is started directly on the engine, and its id must be stored in soundID, where the
    // switch looks for it.
    soundID = eng::audio().play("BG_MUSIC.mp3", true, 1.0f);
    const int effect = PlaySound(kButtonSound);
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
        // Which of the two ids is silenced first is no part of the rule, so both lists are put in
        // rising order before they are compared.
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

class Loops : public Stage {};

// A loop keeps its id to itself and leaves MuteSnd2 alone, so calls meant for the last effect
// cannot hit it. Starting it twice or stopping it twice must have the effect of doing so once.
TEST_F(Loops, ALoopRunsUnderItsOwnIdAndStartsAndStopsOnce) {
    eng::Node owner;
    SoundLoop* loop = SoundLoop::AddTo(&owner);
    MuteSnd2 = 77;
    loop->Start("QRV_120521_LSWalkSFX.mp3");
    loop->Start("QRV_120521_LSWalkSFX.mp3");
    const int id = loop->id();
    const int click = PlaySound(kTapSound);
    std::vector<eng::AudioCall> calls = eng::takeAudioJournal();
    // Two starts of the loop and one click make two plays, not three: the second start of a
    // running loop does nothing.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "play");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[0].id, id);
    // The click is the last effect; the loop never was.
    EXPECT_EQ(MuteSnd2, click);

    // This ends the click. The loop started earlier must still be playing afterwards.
    StopLastSound();
    EXPECT_TRUE(eng::audio().isPlaying(id));
    eng::takeAudioJournal();
    loop->Stop();
    loop->Stop();
    calls = eng::takeAudioJournal();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "stop");
    EXPECT_EQ(calls[0].id, id);
    EXPECT_FALSE(loop->on());
}

// `on()` tells whether the loop was started, `id()` whether a sound belongs to it. With the switch
// off the first is true while the second is 0, and stopping then makes no audio call.
TEST_F(Loops, WithSoundOffALoopIsOnButSilent) {
    eng::Node owner;
    SoundLoop* loop = SoundLoop::AddTo(&owner);
    MUSIC = 0;
    loop->Start("QRV_120521_V1creamRubSFX.mp3");
    EXPECT_TRUE(loop->on());
    EXPECT_EQ(loop->id(), 0);
    loop->Stop();
    EXPECT_FALSE(loop->on());
    EXPECT_TRUE(eng::takeAudioJournal().empty());
}

TEST_F(Loops, PauseWithTheSceneResumeWithItAndStopWhenItGoes) {
    eng::Node owner;
    SoundLoop* loop = SoundLoop::AddTo(&owner);
    // The owner must be on stage first, so that the first `exit` below is a real change.
    owner.enter();
    loop->Start("QRV_120521_XRScanSnd.mp3");
    const int id = loop->id();
    eng::takeAudioJournal();
    struct Step {
        void (eng::Node::*event)();
        const char* op;  // nullptr: no audio call
    };
    // Events go to the owner, never to the loop directly. Each of the first two is sent twice: a
    // second `exit` must not pause again, nor a second `enter` resume again. Clean-up then stops
    // the sound for good.
    for (const Step& s :
         {Step{&eng::Node::exit, "pause"}, Step{&eng::Node::exit, nullptr}, Step{&eng::Node::enter, "resume"},
          Step{&eng::Node::enter, nullptr}, Step{&eng::Node::cleanup, "stop"}}) {
        SCOPED_TRACE(s.op ? s.op : "none");
        (owner.*s.event)();
        const std::vector<eng::AudioCall> calls = eng::takeAudioJournal();
        if (!s.op) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].op, s.op);
        EXPECT_EQ(calls[0].id, id);
    }
    EXPECT_FALSE(eng::audio().isPlaying(id));
}

// The click is the last effect here, so the switch can reach the walking loop only as a loop. The
// second loop never started, and two turns of the switch must not start it.
TEST_F(Loops, TheSwitchReachesEveryLoopThatPlays) {
    eng::Node owner;
    SoundLoop* walk = SoundLoop::AddTo(&owner);
    SoundLoop* idle = SoundLoop::AddTo(&owner);
    walk->Start("QRV_120521_LSWalkSFX.mp3");
    PlaySound(kTapSound);
    ToggleSound();
    EXPECT_EQ(eng::audio().volume(walk->id()), 0.0f);
    ToggleSound();
    EXPECT_EQ(eng::audio().volume(walk->id()), 1.0f);
    EXPECT_FALSE(idle->on());
}

TEST_F(Loops, ALoopDestroyedWithItsOwnerStops) {
    // Copied out of the loop, because the loop is gone with its owner when the sound is checked.
    int id = 0;
    {
        // Neither `exit` nor `cleanup` is called: the end of the block destroys the owner, and
        // that alone must stop the sound.
        eng::Node owner;
        SoundLoop* loop = SoundLoop::AddTo(&owner);
        loop->Start("QRV_120521_LSWalkSFX.mp3");
        id = loop->id();
        ASSERT_TRUE(eng::audio().isPlaying(id));
    }
    EXPECT_FALSE(eng::audio().isPlaying(id));
}

}  // namespace

// Coming back from the background must not resume everything. A loop whose scene is covered and an
// effect on hold stay paused until their own reason ends; the rest plays on at once.
TEST_F(Loops, BackFromTheBackgroundHeldEffectsAndCoveredLoopsStayPaused) {
    // A paused sound still counts as playing, so its state is looked up in the engine's list. An
    // id that is not there fails the test, so a stopped sound cannot pass for one that is merely
    // not paused.
    auto paused = [](int id) {
        for (const auto& s : dynamic_cast<eng::SilentAudio&>(eng::audio()).playing()) {
            if (s.id == id) return s.paused;
        }
        ADD_FAILURE() << "sound " << id << " is not playing";
        return false;
    };
    eng::Node owner;
    SoundLoop* loop = SoundLoop::AddTo(&owner);
    owner.enter();
    loop->Start("QRV_120521_XRScanSnd.mp3");
    owner.exit();  // a scene pushed over the loop's own
    PlaySound("QRV_120521_MS_TitleVac1.mp3");
    // This acts on the last effect, so it has to come before the click, which would otherwise be
    // the one held.
    const int held = HoldLastSound();
    const int click = PlaySound(kTapSound);

    // Stands for going to the background. The click had no reason of its own to be paused, so it
    // alone of the three comes back.
    eng::audio().pauseAll();
    ResumeAllButHeld();
    EXPECT_TRUE(paused(loop->id()));
    EXPECT_TRUE(paused(held));
    EXPECT_FALSE(paused(click));

    ResumeHeldSound(held);
    EXPECT_FALSE(paused(held));
    // The covering scene is gone, so the loop resumes through its owner, without a further call
    // for it.
    owner.enter();
    EXPECT_FALSE(paused(loop->id()));
    // Given back, nothing is held any more.
    eng::audio().pauseAll();
    // The same round trip once more: the effect is no longer held and the loop's owner is on
    // stage, so this time both come back.
    ResumeAllButHeld();
    EXPECT_FALSE(paused(held));
    EXPECT_FALSE(paused(loop->id()));
    loop->Stop();
}
