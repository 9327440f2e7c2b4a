/*
 * Plays beeps through eng::SdlMixerAudio, mostly on SDL's dummy driver, and checks that an id from
 * play() stays tied to its one sound through pause, volume changes, stop and channel reuse. The
 * fixture builds a new engine for each of its tests, while the asset root, quiet flag, call
 * journal and missing-file list belong to the process and so are set or emptied around it. Two
 * tests stand outside the fixture, as they need an engine with no device or one whose device opens
 * late. With a device, sounds run in real time, so tests sleep or poll.
 */
#include "engine/audio/sdl_mixer_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/audio/audio_journal.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"

namespace {

using Clock = std::chrono::steady_clock;
// The tests lean on this length from both sides: half of it, 0.15 s, is the least a decoded beep
// may take, and twice it, 0.6 s, outlasts a beep that is neither looped nor paused.
constexpr double kBeepSeconds = 0.3;
constexpr auto kPatience = std::chrono::seconds(5);

// The mixer runs on its own thread; wait for it, but not for ever.
bool finishesWithin(const eng::AudioEngine& audio, int id, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    // The sound is asked before the clock, so one that has already ended gives true even with a
    // limit of zero.
    while (audio.isPlaying(id)) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void sleepSeconds(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

class SdlMixerAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument 0 keeps a driver that is already set. This has to come before the
        // engine is built, because SDL reads the driver's name when its audio is opened.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // when run by hand, outside the test runner
        eng::assets::setRoot(AUDIO_TEST_SOUNDS);
        eng::log::setQuiet(true);
        device = std::make_unique<eng::SdlMixerAudio>();
        // A fatal failure here makes googletest skip the test body but still run TearDown, so the
        // shared state is put back either way.
        ASSERT_TRUE(audio().hasDevice()) << "the dummy audio driver should always open";
    }
    void TearDown() override {
        device.reset();
        eng::log::setQuiet(false);
        eng::takeAudioJournal();
        eng::log::takeMissing();
    }
    eng::SdlMixerAudio& audio() { return *device; }
    std::unique_ptr<eng::SdlMixerAudio> device;
};

TEST_F(SdlMixerAudioTest, EverySoundDecodesAndPlaysItsLength) {
    for (const char* file :
         {"beep.mp3", "beep_mpeg2.mp3", "beep_mpeg25.mp3", "beep_vbr_crc.mp3", "beep_stereo_tagged.mp3"}) {
        SCOPED_TRACE(file);
        // Taken before play(), so loading time counts as well and the lower bound errs on the
        // lenient side.
        const auto start = Clock::now();
        const int id = audio().play(file, false, 1.0f);
        ASSERT_GT(id, 0);
        EXPECT_TRUE(audio().isPlaying(id));
        EXPECT_TRUE(finishesWithin(audio(), id, kPatience));
        // The dummy device consumes sound in real time, so a decoded beep cannot be over much sooner.
        EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), kBeepSeconds / 2);
        audio().stop(id);  // finished: nothing happens
        EXPECT_FALSE(audio().isPlaying(id));
    }
}

TEST_F(SdlMixerAudioTest, StopEndsEvenALoop) {
    const int id = audio().play("beep.mp3", true, 1.0f);
    ASSERT_GT(id, 0);
    // A single pass would be over after 0.3 s of these 0.6 s, so a sound still playing here has
    // gone round.
    sleepSeconds(2 * kBeepSeconds);
    EXPECT_TRUE(audio().isPlaying(id));
    audio().stop(id);
    EXPECT_FALSE(audio().isPlaying(id));
    audio().resume(id);
    EXPECT_FALSE(audio().isPlaying(id));
}

TEST_F(SdlMixerAudioTest, VolumeMapsToTheMixer) {
    const int id = audio().play("beep.mp3", true, 0.5f);
    // 0.25 is 32 steps and 0.75 is 96, so they come back exactly and can be compared without a
    // tolerance; 3.0 is clamped to 1.0 and -2.0 to 0.0.
    const struct {
        float set, expected;  // multiples of 1/128, the mixer's step
    } cases[] = {{0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {3.0f, 1.0f}, {-2.0f, 0.0f}, {0.75f, 0.75f}};
    EXPECT_EQ(audio().volume(id), 0.5f);
    for (const auto& c : cases) {
        audio().setVolume(id, c.set);
        EXPECT_EQ(audio().volume(id), c.expected) << c.set;
    }
    audio().stop(id);
    EXPECT_EQ(audio().volume(id), 0.0f);
    // A new sound on the freed channel starts at its own volume, not the last one set there.
    const int next = audio().play("beep.mp3", true, 0.25f);
    EXPECT_EQ(audio().volume(next), 0.25f);
    audio().setVolume(id, 1.0f);
    EXPECT_EQ(audio().volume(next), 0.25f);
}

TEST_F(SdlMixerAudioTest, PausedSoundsWait) {
    const struct {
        const char* name;
        bool all;
    } cases[] = {{"by id", false}, {"all", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = audio().play("beep.mp3", false, 1.0f);
        ASSERT_GT(id, 0);
        c.all ? audio().pauseAll() : audio().pause(id);
        sleepSeconds(2 * kBeepSeconds);
        // A paused sound still counts as playing, although twice its length has gone by.
        EXPECT_TRUE(audio().isPlaying(id));
        c.all ? audio().resumeAll() : audio().resume(id);
        EXPECT_TRUE(finishesWithin(audio(), id, kPatience));
    }
}

TEST_F(SdlMixerAudioTest, FilesThatCannotPlayGiveMinusOneAndAreReported) {
    eng::log::takeMissing();
    // Names of their own: each file is reported once per run.
    for (const char* file : {"no_such_sound_either.mp3", "fake_tag.mp3"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(audio().play(file, false, 1.0f), -1);
        EXPECT_EQ(eng::log::takeMissing(), std::vector<std::string>{file});
    }
    // -1 and 0 are ids like any unknown one: ignored.
    const int live = audio().play("beep.mp3", true, 1.0f);
    for (const int id : {-1, 0, live + 1000}) {
        audio().pause(id);
        audio().setVolume(id, 0.0f);
        audio().stop(id);
        EXPECT_FALSE(audio().isPlaying(id));
    }
    EXPECT_TRUE(audio().isPlaying(live));
    EXPECT_EQ(audio().volume(live), 1.0f);
}

TEST_F(SdlMixerAudioTest, ManySoundsAtOnceEachKeepTheirId) {
    std::vector<int> ids;
    for (int i = 0; i < 70; ++i)
        ids.push_back(audio().play("beep.mp3", true, 1.0f));  // beyond the first channels
    // The set drops repeated ids, so equal sizes mean that all 70 differ.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    for (const int id : ids) EXPECT_TRUE(audio().isPlaying(id));
    audio().stop(ids[3]);
    EXPECT_FALSE(audio().isPlaying(ids[3]));
    EXPECT_TRUE(audio().isPlaying(ids[4]));
    audio().stopAll();
    for (const int id : ids) EXPECT_FALSE(audio().isPlaying(id));
}

TEST_F(SdlMixerAudioTest, AFinishedIdDoesNotReachTheSoundThatReusesItsChannel) {
    const int old = audio().play("beep.mp3", false, 1.0f);
    ASSERT_TRUE(finishesWithin(audio(), old, kPatience));
    const int next = audio().play("beep.mp3", true, 1.0f);  // the channel just freed
    audio().pause(old);
    audio().setVolume(old, 0.0f);
    audio().stop(old);
    EXPECT_TRUE(audio().isPlaying(next));
    EXPECT_EQ(audio().volume(next), 1.0f);
    sleepSeconds(2 * kBeepSeconds);
    EXPECT_TRUE(audio().isPlaying(next));  // not paused by the old id either
}

TEST_F(SdlMixerAudioTest, ShutdownEndsEverythingAndAnotherPlayStartsAfresh) {
    const int before = audio().play("beep.mp3", true, 1.0f);
    audio().shutdown();
    EXPECT_FALSE(audio().isPlaying(before));
    const int after = audio().play("beep.mp3", true, 1.0f);
    // Ids go on counting across a shutdown, so an id kept from before cannot name a new sound.
    EXPECT_GT(after, before);
    EXPECT_TRUE(audio().isPlaying(after));
}

TEST_F(SdlMixerAudioTest, RecordsItsCalls) {
    // Whatever earlier calls left is emptied, so that the count of two below covers just play and
    // stop.
    eng::takeAudioJournal();
    const int id = audio().play("beep.mp3", false, 0.5f);
    audio().stop(id);
    const auto calls = eng::takeAudioJournal();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "play");
    EXPECT_EQ(calls[0].file, "beep.mp3");
    EXPECT_EQ(calls[0].id, id);
    EXPECT_EQ(calls[0].volume, 0.5f);
    EXPECT_EQ(calls[1].op, "stop");
    EXPECT_EQ(calls[1].id, id);
}

TEST(SdlMixerAudioWithoutDevice, BehavesAsTheSilentBackend) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = was ? was : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    eng::assets::setRoot(AUDIO_TEST_SOUNDS);
    eng::log::setQuiet(true);
    {
        eng::SdlMixerAudio audio;
        EXPECT_FALSE(audio.hasDevice());
        eng::takeAudioJournal();
        const int id = audio.play("beep.mp3", false, 1.0f);
        EXPECT_GT(id, 0);
        EXPECT_EQ(audio.play("not_a_sound.mp3", false, 1.0f), -1);
        EXPECT_TRUE(audio.isPlaying(id));
        // Without a device no mixer consumes the sound; the silent backend's time moves by what
        // advance() is given, here the whole beep.
        audio.advance(kBeepSeconds);
        EXPECT_FALSE(audio.isPlaying(id));
        EXPECT_EQ(eng::takeAudioJournal().size(), 2u);  // recorded once, not by both
    }
    // Left in place, the bad driver name would be kept by the setenv calls with 0 in the other
    // tests, and their device would not open.
    saved.empty() ? unsetenv("SDL_AUDIODRIVER") : setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    eng::log::setQuiet(false);
    eng::log::takeMissing();
}

// The device opens late, as a missing or slow one does: nothing waits for it, and what was started in
// the meantime carries on under the same ids.
TEST(SdlMixerAudioOpening, StartUpDoesNotWaitAndTheDeviceTakesOverWhatPlays) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::assets::setRoot(AUDIO_TEST_SOUNDS);
    eng::log::setQuiet(true);
    eng::takeAudioJournal();
    struct Case {
        const char* name;
        bool device;
    };
    for (const Case c : {Case{"opens late", true}, Case{"never opens", false}}) {
        SCOPED_TRACE(c.name);
        // The device opens when the test lets it: a start-up that waited for it would sit out the whole
        // patience and find the device open.
        std::mutex gate;
        // Declared before the engine and so destroyed after it, since the opener uses the mutex,
        // this and the flag by reference.
        std::condition_variable moved;
        bool mayOpen = false;
        eng::SdlMixerAudio audio([&](std::string* why) {
            {
                std::unique_lock lock(gate);
                // The predicate covers a signal sent before the wait begins, and the ten seconds
                // end the wait if none comes.
                moved.wait_for(lock, std::chrono::seconds(10), [&] { return mayOpen; });
            }
            if (!c.device) {
                *why = "no audio device (test)";
                return false;
            }
            return eng::SdlMixerAudio::openDevice(why);
        });
        const int music = audio.play("beep.mp3", true, 1.0f);
        const int effect = audio.play("beep.mp3", false, 1.0f);
        audio.setVolume(music, 0.5f);
        const int paused = audio.play("beep_mpeg2.mp3", true, 1.0f);
        audio.pause(paused);
        EXPECT_TRUE(audio.opening()) << "start-up waited for the device";
        ASSERT_GT(music, 0);
        ASSERT_GT(effect, 0);
        EXPECT_TRUE(audio.isPlaying(music));
        {
            std::lock_guard lock(gate);
            mayOpen = true;
        }
        moved.notify_all();

        // hasDevice() is asked first because it has to wait for the outcome; only then is
        // opening() sure to be false.
        EXPECT_EQ(audio.hasDevice(), c.device);
        EXPECT_FALSE(audio.opening());
        EXPECT_TRUE(audio.isPlaying(music));
        EXPECT_FLOAT_EQ(audio.volume(music), 0.5f);
        EXPECT_TRUE(audio.isPlaying(paused));
        if (c.device) {
            // Really on the device: the paused loop holds while the music plays on.
            sleepSeconds(2 * kBeepSeconds);
            EXPECT_TRUE(audio.isPlaying(paused));
            EXPECT_TRUE(audio.isPlaying(music));
        }
        audio.stop(music);
        EXPECT_FALSE(audio.isPlaying(music));
        // Each call recorded once, by whoever took it.
        const auto calls = eng::takeAudioJournal();
        // Three plays, one setVolume, one pause and one stop make six; handing the sounds over to
        // the device must add none.
        EXPECT_EQ(calls.size(), 6u);
    }
    eng::log::setQuiet(false);
    eng::log::takeMissing();
}

}  // namespace
