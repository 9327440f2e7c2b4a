/*
 * Checks the journal that audio calls leave behind, through SilentAudio and through direct
 * records. The journal is reached through free functions and not through the audio object, so a
 * test first takes it, which empties it, then makes its calls and takes it again to compare. One
 * test covers order and fields, the other what is dropped when the limit is passed.
 */
#include "engine/audio/audio_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/silent_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"

namespace {

// One readable line a call, so that a mismatch shows which field differs.
std::vector<std::string> lines(const std::vector<eng::AudioCall>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) {
        out.push_back(c.op + " '" + c.file + "' id=" + std::to_string(c.id) +
                      " loop=" + std::to_string(c.loop) + " volume=" + std::to_string(c.volume));
    }
    return out;
}

TEST(AudioJournal, RecordsEveryCallAsMade) {
    eng::assets::setRoot(AUDIO_TEST_SOUNDS);
    eng::log::setQuiet(true);
    eng::takeAudioJournal();
    eng::SilentAudio audio;
    const int music = audio.play("beep.mp3", true, 1.0f);
    // A sound that fails to load is journalled too, with the id the caller got, -1.
    const int missing = audio.play("nothing_here.mp3", false, 0.5f);
    audio.setVolume(music, 0.0f);
    audio.pause(music);
    audio.resume(music);
    audio.stop(missing);  // calls on ids that do nothing are still calls the game made
    audio.pauseAll();
    audio.resumeAll();
    audio.stop(music);
    audio.stopAll();
    audio.advance(1.0);  // not a call on a sound
    EXPECT_EQ(missing, -1);

    // The music's id comes from the call above, so the test does not depend on how sounds are
    // numbered. Calls on all sounds carry id 0.
    const std::vector<eng::AudioCall> expected = {
        {"play", "beep.mp3", music, true, 1.0f}, {"play", "nothing_here.mp3", -1, false, 0.5f},
        {"volume", "", music, false, 0.0f},      {"pause", "", music, false, 0.0f},
        {"resume", "", music, false, 0.0f},      {"stop", "", -1, false, 0.0f},
        {"pauseAll", "", 0, false, 0.0f},        {"resumeAll", "", 0, false, 0.0f},
        {"stop", "", music, false, 0.0f},        {"stopAll", "", 0, false, 0.0f},
    };
    EXPECT_EQ(lines(eng::takeAudioJournal()), lines(expected));
    EXPECT_TRUE(eng::takeAudioJournal().empty());
    eng::log::setQuiet(false);
    eng::log::takeMissing();
}

TEST(AudioJournal, KeepsOnlyTheNewestCalls) {
    eng::takeAudioJournal();
    const int extra = 5;
    // Ids run from 1 to the limit plus 5, so ids 1 to 5 are pushed out and the oldest left is 6.
    for (int i = 1; i <= static_cast<int>(eng::kAudioJournalLimit) + extra; ++i) {
        eng::recordAudioCall({"stop", "", i, false, 0.0f});
    }
    const auto calls = eng::takeAudioJournal();
    ASSERT_EQ(calls.size(), eng::kAudioJournalLimit);
    EXPECT_EQ(calls.front().id, extra + 1);
    EXPECT_EQ(calls.back().id, static_cast<int>(eng::kAudioJournalLimit) + extra);
}

}  // namespace
