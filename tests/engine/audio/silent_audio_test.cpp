/*
 * Tests eng::SilentAudio, which makes no sound but tracks what would be playing, on a clock that
 * moves when advance() is called. No test sleeps, so lengths can be checked closely: the fixture
 * reads the real length of beep.mp3 and the cases advance by parts or multiples of it. The tests
 * also cover id numbering, volume limits, failed files and the choice of the current engine.
 * Journal, missing-file list and quiet flag outlive a test, so TearDown resets them.
 */
#include "engine/audio/silent_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_journal.h"
#include "engine/audio/mp3_info.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"

namespace {

// The step of a game running at 60 frames a second.
constexpr double kFrame = 1.0 / 60.0;

class SilentAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::assets::setRoot(AUDIO_TEST_SOUNDS);
        eng::log::setQuiet(true);
        // Needs the root set above. Both results are dereferenced unchecked, so the sound file has
        // to be there and readable.
        length = *eng::mp3Duration(*eng::assets::read("beep.mp3"));
    }
    void TearDown() override {
        eng::log::setQuiet(false);
        eng::takeAudioJournal();
        eng::log::takeMissing();
    }
    // GoogleTest builds a new fixture for each test, so no sounds carry over from one test to the
    // next.
    eng::SilentAudio audio;
    double length = 0.0;
};

enum class Op { Advance, Frames, Pause, Resume, Stop, PauseAll, ResumeAll, StopAll, PlayOther };

struct Step {
    Op op;
    double amount = 0.0;  // Advance: in lengths of the sound; Frames: a count of 1/60 s frames
};

struct LifeCase {
    const char* name;
    bool loop;
    std::vector<Step> steps;
    // Checked once, after the last step.
    bool playingAtEnd;
};

TEST_F(SilentAudioTest, SoundLivesForItsLength) {
    // Frames needed to cover the sound: 0.3 s gives 18. The small subtraction keeps a quotient a
    // hair above 18 from being rounded up to 19.
    const int framesInLength = static_cast<int>(std::ceil(length / kFrame - 1e-9));
    // Amounts add up only while the sound runs: 0.5, a pause through 5.0, then 0.49 makes 0.99,
    // still short of the end. Resuming all also frees a sound that was paused by itself.
    const LifeCase cases[] = {
        {"fresh", false, {}, true},
        {"just short of its length", false, {{Op::Advance, 0.99}}, true},
        {"after its length", false, {{Op::Advance, 1.0}}, false},
        {"in frames, one short", false, {{Op::Frames, framesInLength - 1.0}}, true},
        {"in frames, through its length", false, {{Op::Frames, static_cast<double>(framesInLength)}}, false},
        {"paused does not advance", false, {{Op::Pause}, {Op::Advance, 5.0}}, true},
        {"resumed goes on where it was",
         false,
         {{Op::Advance, 0.5}, {Op::Pause}, {Op::Advance, 5.0}, {Op::Resume}, {Op::Advance, 0.49}},
         true},
        {"resumed then finishes",
         false,
         {{Op::Advance, 0.5}, {Op::Pause}, {Op::Resume}, {Op::Advance, 0.5}},
         false},
        {"paused by all does not advance", false, {{Op::PauseAll}, {Op::Advance, 5.0}}, true},
        {"paused alone, resumed by all", false, {{Op::Pause}, {Op::ResumeAll}, {Op::Advance, 1.0}}, false},
        {"loop never finishes", true, {{Op::Advance, 100.0}, {Op::Frames, 600.0}}, true},
        {"stopped", false, {{Op::Stop}}, false},
        {"stopped loop", true, {{Op::Stop}}, false},
        {"stop then resume does nothing", true, {{Op::Stop}, {Op::Resume}}, false},
        {"stopped by all", true, {{Op::StopAll}}, false},
        {"another sound leaves it be", false, {{Op::PlayOther}, {Op::Advance, 0.5}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = audio.play("beep.mp3", c.loop, 1.0f);
        ASSERT_GT(id, 0);
        for (const Step& s : c.steps) {
            switch (s.op) {
                case Op::Advance:
                    audio.advance(s.amount * length);
                    break;
                case Op::Frames:
                    // Many small steps instead of one big one, so rounding in the running sum is
                    // tested too.
                    for (int i = 0; i < static_cast<int>(s.amount); ++i) audio.advance(kFrame);
                    break;
                case Op::Pause:
                    audio.pause(id);
                    break;
                case Op::Resume:
                    audio.resume(id);
                    break;
                case Op::Stop:
                    audio.stop(id);
                    break;
                case Op::PauseAll:
                    audio.pauseAll();
                    break;
                case Op::ResumeAll:
                    audio.resumeAll();
                    break;
                case Op::StopAll:
                    audio.stopAll();
                    break;
                case Op::PlayOther:
                    // Starts a second sound and stops it at once; the first one must keep its own
                    // clock.
                    audio.stop(audio.play("beep.mp3", false, 1.0f));
                    break;
            }
        }
        EXPECT_EQ(audio.isPlaying(id), c.playingAtEnd);
        // The engine is shared by the cases, so sounds still alive, such as loops, are cleared
        // before the next.
        audio.stopAll();
    }
}

TEST_F(SilentAudioTest, IdsArePositiveAndNeverReused) {
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(audio.play("beep.mp3", false, 1.0f));
        audio.advance(length);  // each finishes before the next starts
    }
    // The count therefore cannot be a member of one engine.
    eng::SilentAudio other;  // a second engine continues the same count
    ids.push_back(other.play("beep.mp3", false, 1.0f));
    audio.shutdown();
    ids.push_back(audio.play("beep.mp3", false, 1.0f));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_GT(ids[i], 0);
        if (i > 0) {
            // Strictly rising ids also prove that none was used twice.
            EXPECT_GT(ids[i], ids[i - 1]);
        }
    }
}

TEST_F(SilentAudioTest, UnknownIdsAreIgnored) {
    const int live = audio.play("beep.mp3", true, 0.5f);
    const int finished = audio.play("beep.mp3", false, 1.0f);
    // One length ends the single play, while the loop goes on and serves as the witness below.
    audio.advance(length);
    ASSERT_FALSE(audio.isPlaying(finished));
    for (const int id : {-1, 0, finished, live + 1000}) {
        SCOPED_TRACE(id);
        audio.pause(id);
        audio.setVolume(id, 0.0f);
        audio.stop(id);
        audio.resume(id);
        EXPECT_FALSE(audio.isPlaying(id));
        // An id that is not playing reads as 0, the same answer as for a muted sound.
        EXPECT_EQ(audio.volume(id), 0.0f);
    }
    EXPECT_TRUE(audio.isPlaying(live));
    EXPECT_EQ(audio.volume(live), 0.5f);
}

TEST_F(SilentAudioTest, VolumeIsClamped) {
    const int id = audio.play("beep.mp3", true, 0.25f);
    // NaN is in the list because its comparisons are false, so a plain clamp would pass it
    // through; it has to become 0.
    const struct {
        float set, expected;
    } cases[] = {{0.75f, 0.75f},        {2.0f, 1.0f}, {-1.0f, 0.0f},
                 {std::nanf(""), 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    EXPECT_EQ(audio.volume(id), 0.25f);
    for (const auto& c : cases) {
        audio.setVolume(id, c.set);
        EXPECT_EQ(audio.volume(id), c.expected) << c.set;
    }
}

TEST_F(SilentAudioTest, FilesThatCannotPlayGiveMinusOneAndAreReported) {
    // The list may hold names from earlier, and the comparison below wants exactly one.
    eng::log::takeMissing();
    // A missing file, one that is no sound and a name that leaves the folder fail alike, and the
    // name is reported as it was given.
    for (const char* file : {"no_such_sound.mp3", "not_a_sound.mp3", "../beep.mp3"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(audio.play(file, false, 1.0f), -1);
        EXPECT_EQ(eng::log::takeMissing(), std::vector<std::string>{file});
    }
}

TEST(CurrentAudio, DefaultsToSilentAndCanBeReplaced) {
    // A null engine selects the built-in silent one, so eng::audio() has something to refer to.
    eng::setAudio(nullptr);
    EXPECT_NE(dynamic_cast<eng::SilentAudio*>(&eng::audio()), nullptr);
    auto mine = std::make_unique<eng::SilentAudio>();
    // Kept because the move below empties `mine`; it is compared by address and not used after the
    // engine is replaced.
    eng::AudioEngine* raw = mine.get();
    eng::setAudio(std::move(mine));
    EXPECT_EQ(&eng::audio(), raw);
    eng::setAudio(nullptr);
    EXPECT_NE(dynamic_cast<eng::SilentAudio*>(&eng::audio()), nullptr);
}

}  // namespace
