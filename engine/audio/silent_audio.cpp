/*
 * Keeps a table of sounds by id and counts their remaining seconds down in advance(), with no
 * output device involved. play() needs a duration from length(), which remembers the lengths it
 * has decoded, and stores a Sound under a new id. The control methods then edit or erase that
 * entry, and isPlaying() just reports whether it is still there. Control calls go to
 * recordAudioCall() even when the id is unknown or the file could not be played; shutdown(),
 * advance() and the queries leave no record.
 */
#include "engine/audio/silent_audio.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/audio/audio_journal.h"
#include "engine/audio/mp3_info.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"

namespace eng {
namespace {
// Sums of 1/60 s frames land a hair short of the exact length.
constexpr double kTimeSlack = 1e-9;

float clampVolume(float v) {
    // NaN has to be caught first: its comparisons are all false, so std::clamp would hand it back
    // unchanged.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

std::optional<double> SilentAudio::length(const std::string& file) {
    if (const auto it = lengths_.find(file); it != lengths_.end()) return it->second;
    const auto bytes = assets::read(file);  // reports a missing file itself
    if (!bytes) return std::nullopt;
    const auto seconds = mp3Duration(*bytes);
    if (!seconds) {
        log::missingAsset(file, "not a decodable MP3 file");
        return std::nullopt;
    }
    // Only successes are remembered, so a file that failed is read again on the next play().
    lengths_.emplace(file, *seconds);
    return seconds;
}

int SilentAudio::play(const std::string& file, bool loop, float volume) {
    int id = -1;
    if (const auto seconds = length(file)) {
        id = newAudioId();
        sounds_[id] = Sound{*seconds, loop, false, clampVolume(volume), file};
    }
    // Records the volume as requested, not as clamped, and id -1 for a file that could not be
    // played.
    recordAudioCall({"play", file, id, loop, volume});
    return id;
}

void SilentAudio::stop(int id) {
    sounds_.erase(id);
    recordAudioCall({"stop", "", id, false, 0.0f});
}

void SilentAudio::pause(int id) {
    if (const auto it = sounds_.find(id); it != sounds_.end()) it->second.paused = true;
    recordAudioCall({"pause", "", id, false, 0.0f});
}

void SilentAudio::resume(int id) {
    if (const auto it = sounds_.find(id); it != sounds_.end()) it->second.paused = false;
    recordAudioCall({"resume", "", id, false, 0.0f});
}

void SilentAudio::setVolume(int id, float volume) {
    if (const auto it = sounds_.find(id); it != sounds_.end()) it->second.volume = clampVolume(volume);
    recordAudioCall({"volume", "", id, false, volume});
}

void SilentAudio::pauseAll() {
    for (auto& [id, sound] : sounds_) sound.paused = true;
    recordAudioCall({"pauseAll", "", 0, false, 0.0f});
}

void SilentAudio::resumeAll() {
    for (auto& [id, sound] : sounds_) sound.paused = false;
    recordAudioCall({"resumeAll", "", 0, false, 0.0f});
}

void SilentAudio::stopAll() {
    sounds_.clear();
    recordAudioCall({"stopAll", "", 0, false, 0.0f});
}

void SilentAudio::shutdown() {
    sounds_.clear();
    lengths_.clear();
}

bool SilentAudio::isPlaying(int id) const {
    return sounds_.find(id) != sounds_.end();
}

float SilentAudio::volume(int id) const {
    const auto it = sounds_.find(id);
    return it == sounds_.end() ? 0.0f : it->second.volume;
}

std::vector<SilentAudio::Playing> SilentAudio::playing() const {
    std::vector<Playing> out;
    for (const auto& [id, s] : sounds_) out.push_back({id, s.file, s.loop, s.paused, s.volume});
    return out;
}

void SilentAudio::advance(double dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0)) return;
    for (auto it = sounds_.begin(); it != sounds_.end();) {
        Sound& s = it->second;
        const bool running = !s.loop && !s.paused;
        if (running) s.left -= dt;
        // Erasing yields the next valid iterator, which lets the walk go on while entries
        // disappear.
        it = running && s.left <= kTimeSlack ? sounds_.erase(it) : std::next(it);
    }
}

}  // namespace eng
