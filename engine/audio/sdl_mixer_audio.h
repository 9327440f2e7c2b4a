#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/silent_audio.h"

struct Mix_Chunk;

namespace eng {

/// Sounds through SDL_mixer. Every sound, the looping music included, is a decoded chunk on a mixer channel
/// of its own, so ids behave alike for all. Decoded chunks are kept per file until shutdown. If the audio
/// device cannot be opened, one line is logged and the engine behaves as the silent backend. Only one
/// instance should hold the device at a time; it must be shut down or destroyed before SDL_Quit.
class SdlMixerAudio final : public AudioEngine {
  public:
    /// Opens the audio device (SDL's audio subsystem is started here if needed).
    SdlMixerAudio();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    int play(const std::string& file, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    void pauseAll() override;
    void resumeAll() override;
    void stopAll() override;
    void shutdown() override;
    bool isPlaying(int id) const override;
    float volume(int id) const override;
    void advance(double dt) override;

    /// False when the device could not be opened and sounds are silent.
    bool hasDevice() const { return state_ != State::Silent; }

  private:
    enum class State { Open, Closed, Silent };

    void open();
    void close();
    /// The channel the id plays on, or -1 once it has finished or was never ours.
    int channelOf(int id) const;
    /// A channel with nothing on it (a paused one is busy), growing the mixer when all are busy; -1 if none.
    int freeChannel();
    Mix_Chunk* chunk(const std::string& file);

    State state_ = State::Closed;
    std::unique_ptr<SilentAudio> silent_;  // stands in while State::Silent
    std::vector<int> owners_;              // the id last started on each channel, 0 for none
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace eng
