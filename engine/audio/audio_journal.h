#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

/// One call on the audio engine, as the game made it. `op` is "play", "stop", "pause", "resume", "volume",
/// "pauseAll", "resumeAll" or "stopAll". `file` and `loop` are set for play only; `id` is the id acted on
/// (for play, the id returned, -1 included; 0 for the "All" calls); `volume` is set for play and volume.
struct AudioCall {
    std::string op;
    std::string file;
    int id = 0;
    bool loop = false;
    float volume = 0.0f;
};

/// The journal keeps at most this many calls; older ones are dropped.
inline constexpr std::size_t kAudioJournalLimit = 10000;

/// For backends: appends one call.
void recordAudioCall(AudioCall call);

/// The calls since the last take, oldest first; the journal is left empty.
std::vector<AudioCall> takeAudioJournal();

}  // namespace eng
