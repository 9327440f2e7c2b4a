#pragma once

#include <memory>
#include <string>

namespace eng {

/// Sounds by id. An id is positive and never handed out twice in a run (across all backends); -1 means the
/// sound could not be played. Any call on a finished, stopped or unknown id (-1 and 0 included) does nothing.
/// Every call is recorded in the audio journal (audio_journal.h). Main thread only.
class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    /// Starts the asset `file` at `volume` (0..1), repeating without end if `loop`. Returns its new id, or -1
    /// when the file is missing or cannot be decoded; that failure is reported once as a missing asset.
    virtual int play(const std::string& file, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    /// 0..1; values outside are clamped.
    virtual void setVolume(int id, float volume) = 0;
    /// Pauses every sound now playing; sounds started later play.
    virtual void pauseAll() = 0;
    /// Resumes every paused sound, however it was paused.
    virtual void resumeAll() = 0;
    virtual void stopAll() = 0;
    /// Stops everything and frees the device and decoded sounds. A later play starts afresh.
    virtual void shutdown() = 0;

    /// True from play until the sound has finished or was stopped; a paused sound still counts.
    virtual bool isPlaying(int id) const = 0;
    /// The current volume (0..1) of a sound that is playing; 0 for any other id.
    virtual float volume(int id) const = 0;
    /// One game frame of `dt` seconds has passed. The silent backend's only clock.
    virtual void advance(double dt) = 0;
};

/// The process-wide engine; the silent backend until setAudio is given another.
AudioEngine& audio();
/// Replaces (and destroys) the current engine; nullptr restores a fresh silent backend. Call with nullptr
/// before SDL_Quit when the current engine uses SDL.
void setAudio(std::unique_ptr<AudioEngine> engine);

/// The next unused id. For backends: one counter for all of them keeps ids unique when engines are swapped.
int newAudioId();

}  // namespace eng
