#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/silent_audio.h"

struct Mix_Chunk;
struct SDL_Thread;

namespace eng {

/// Sounds through SDL_mixer. Every sound, the looping music included, is a decoded chunk on a mixer channel
/// of its own, so ids behave alike for all. Decoded chunks are kept per file until shutdown. If the audio
/// device cannot be opened, one line is logged and the engine behaves as the silent backend. Only one
/// instance should hold the device at a time; it must be shut down or destroyed before SDL_Quit.
///
/// The device opens on a thread of its own, so that start-up never waits for it (a missing device can
/// take long to give up on). Until it is open the silent backend stands in; the sounds still playing then
/// (the music) start on the device with the same ids once it is.
class SdlMixerAudio final : public AudioEngine {
  public:
    /// Opens the audio device: SDL's audio subsystem and the mixer; false and why when it cannot.
    using DeviceOpener = std::function<bool(std::string* why)>;
    static bool openDevice(std::string* why);

    /// Starts opening the audio device (SDL's audio subsystem is started there if needed); `opener`
    /// stands in for openDevice (tests).
    SdlMixerAudio();
    explicit SdlMixerAudio(DeviceOpener opener);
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

    /// False when the device could not be opened and sounds are silent; waits for the device's opening.
    bool hasDevice();
    /// The device is still being opened.
    bool opening() const { return state_ == State::Opening; }

  private:
    enum class State { Opening, Open, Closed, Silent };

    void open();
    /// Once the opening thread is done (or, with `wait`, after waiting for it): the device takes over from
    /// the stand-in, or the stand-in stays for good. Queries in between are answered by the stand-in.
    void settle(bool wait);
    void takeOver();
    /// Sounds go to the silent backend: the device is missing or not open yet.
    bool silent() const { return state_ == State::Silent || state_ == State::Opening; }
    void close();
    /// The channel the id plays on, or -1 once it has finished or was never ours.
    int channelOf(int id) const;
    /// A channel with nothing on it (a paused one is busy), growing the mixer when all are busy; -1 if none.
    int freeChannel();
    Mix_Chunk* chunk(const std::string& file);

    State state_ = State::Closed;
    std::unique_ptr<SilentAudio> silent_;  // stands in while State::Silent or State::Opening
    DeviceOpener opener_;
    SDL_Thread* opening_ = nullptr;    // an SDL thread, so that SDL's own per-thread state goes with it
    std::atomic<bool> opened_{false};  // the opening thread has finished
    bool openedWell_ = false;
    std::string openError_;
    std::vector<int> owners_;  // the id last started on each channel, 0 for none
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace eng
