#include "engine/audio/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/audio/audio_journal.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"

namespace eng {
namespace {
constexpr int kFrequency = 44100;
constexpr int kChannelsOut = 2;
// At 44100 Hz, 2048 sample frames are about 46 ms of sound per buffer.
constexpr int kBufferSamples = 2048;
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 1024;

// Maps 0..1 to the mixer's 0..128 scale, rounding to nearest: 0.3 gives 38.4 and so 38. NaN is
// turned into 0 first, because clamp would let it through and lround has no defined result for it.
int mixVolume(float v) {
    const float clamped = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    return static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME));
}
}  // namespace

// Runs on the helper thread, so it reports through `why` instead of logging. Each failing exit
// undoes the SDL steps that succeeded before it.
bool SdlMixerAudio::openDevice(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = std::string("no audio device, sounds are silent: ") + SDL_GetError();
        return false;
    }
    // Opening ALSA's default device with no sound card prints a screenful of library errors before it
    // fails; its device list is empty then, and asking for it is quiet.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::string_view(driver) == "alsa" && SDL_GetNumAudioDevices(0) == 0) {
        *why = "no audio device, sounds are silent: no sound card";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Not fatal: `why` is filled but the device may still open, so a true result can come with a
    // message.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        *why = std::string("no MP3 decoder library: ") + Mix_GetError();
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannelsOut, kBufferSamples) != 0) {
        *why = std::string("no audio device, sounds are silent: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The mixer marks a channel paused with the tick count, so a pause at tick 0 would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    return true;
}

SdlMixerAudio::SdlMixerAudio() : SdlMixerAudio(openDevice) {}

SdlMixerAudio::SdlMixerAudio(DeviceOpener opener) : opener_(std::move(opener)) {
    if (!opener_) opener_ = openDevice;
    open();
}

SdlMixerAudio::~SdlMixerAudio() {
    settle(true);
    if (state_ == State::Open) close();
}

void SdlMixerAudio::open() {
    silent_ = std::make_unique<SilentAudio>();
    state_ = State::Opening;
    opened_ = false;
#ifdef __EMSCRIPTEN__
    openedWell_ = opener_(&openError_);
    opened_ = true;
    settle(true);
#else
    opening_ = SDL_CreateThread(
        [](void* self) {
            auto* audio = static_cast<SdlMixerAudio*>(self);
            audio->openedWell_ = audio->opener_(&audio->openError_);
            audio->opened_.store(true, std::memory_order_release);
            return 0;
        },
        "audio-open", this);
    // With no thread to be had, the device opens right here; opening_ stays null, so settle has
    // nothing to join.
    if (!opening_) {
        openedWell_ = opener_(&openError_);
        opened_ = true;
    }
#endif
}

// Leaves Opening for Open or Silent, at most once per open. With `wait` false it returns at once
// while the thread is still busy; with true it blocks until the thread ends.
void SdlMixerAudio::settle(bool wait) {
    if (state_ != State::Opening) return;
    if (!wait && !opened_.load(std::memory_order_acquire)) return;
    if (opening_) {
        SDL_WaitThread(opening_, nullptr);
        opening_ = nullptr;
    }
    if (!openError_.empty()) log::line("audio", openError_);
    if (!openedWell_) {
        state_ = State::Silent;  // the stand-in stays
        return;
    }
    // Sized by the count the mixer really granted, and done before takeOver, which looks for free
    // channels in owners_.
    owners_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    state_ = State::Open;
    takeOver();
}

// What the stand-in still plays starts on the device under the same ids, from the beginning.
void SdlMixerAudio::takeOver() {
    const std::vector<SilentAudio::Playing> playing = silent_->playing();
    silent_.reset();
    for (const SilentAudio::Playing& p : playing) {
        Mix_Chunk* c = chunk(p.file);
        const int channel = c ? freeChannel() : -1;
        // A sound that cannot be moved is dropped; its id then counts as finished.
        if (channel < 0) continue;
        Mix_Volume(channel, mixVolume(p.volume));
        if (Mix_PlayChannel(channel, c, p.loop ? -1 : 0) != channel) continue;
        owners_[static_cast<std::size_t>(channel)] = p.id;
        if (p.paused) Mix_Pause(channel);
    }
}

bool SdlMixerAudio::hasDevice() {
    settle(true);
    return state_ != State::Silent;
}

// Chunks are freed while the mixer is still open, and owners_ is emptied because channel numbers
// mean nothing once it closes.
void SdlMixerAudio::close() {
    Mix_HaltChannel(-1);
    for (auto& [file, c] : chunks_) Mix_FreeChunk(c);
    chunks_.clear();
    owners_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state_ = State::Closed;
}

// An entry in owners_ outlives its sound until the channel is reused, so a match alone does not
// prove the sound is playing. Paused channels still count as playing for the mixer.
int SdlMixerAudio::channelOf(int id) const {
    if (id <= 0 || state_ != State::Open) return -1;
    const auto it = std::find(owners_.begin(), owners_.end(), id);
    if (it == owners_.end()) return -1;
    const int channel = static_cast<int>(it - owners_.begin());
    // The mixer ends a sound on its own thread; asking it each time keeps us free of callbacks.
    return Mix_Playing(channel) ? channel : -1;
}

int SdlMixerAudio::freeChannel() {
    // Only this thread starts sounds, so a channel found idle stays idle until we use it.
    for (std::size_t c = 0; c < owners_.size(); ++c) {
        if (!Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    }
    const int had = static_cast<int>(owners_.size());
    if (had >= kMostChannels) return -1;
    // When all are busy the channels double, 32 to 64 and so on up to 1024. The first new one has
    // the old count as its index, so growing from 32 returns 32.
    const int now = Mix_AllocateChannels(std::min(2 * had, kMostChannels));
    owners_.resize(static_cast<std::size_t>(now), 0);
    return now > had ? had : -1;
}

Mix_Chunk* SdlMixerAudio::chunk(const std::string& file) {
    if (const auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    const auto bytes = assets::read(file);  // reports a missing file itself
    if (!bytes) return nullptr;
    // The reader only points into `bytes`, which must live until the decode below is done; the 1
    // passed there makes the loader close the reader, even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!c) {
        log::missingAsset(file, std::string("cannot be decoded: ") + Mix_GetError());
        return nullptr;
    }
    if (c->alen == 0) {
        Mix_FreeChunk(c);
        log::missingAsset(file, "holds no sound");
        return nullptr;
    }
    // Only successes are cached, until close; a failed file is read again at the next play.
    chunks_.emplace(file, c);
    return c;
}

int SdlMixerAudio::play(const std::string& file, bool loop, float volume) {
    if (state_ == State::Closed) open();
    settle(false);
    if (silent()) return silent_->play(file, loop, volume);
    int id = -1;
    if (Mix_Chunk* c = chunk(file)) {
        const int channel = freeChannel();
        if (channel < 0) {
            log::line("audio", "every channel is busy, not playing " + file);
        } else {
            // The volume goes on before the sound starts, so its first samples are already right.
            Mix_Volume(channel, mixVolume(volume));
            if (Mix_PlayChannel(channel, c, loop ? -1 : 0) == channel) {
                id = newAudioId();
                owners_[static_cast<std::size_t>(channel)] = id;
            } else {
                log::line("audio", "cannot play " + file + ": " + Mix_GetError());
            }
        }
    }
    // Failed plays are recorded too, with id -1, and the volume is stored as asked for, before
    // clamping.
    recordAudioCall({"play", file, id, loop, volume});
    return id;
}

void SdlMixerAudio::stop(int id) {
    settle(false);
    if (silent()) return silent_->stop(id);
    if (const int channel = channelOf(id); channel >= 0) {
        Mix_HaltChannel(channel);
        // Giving up the channel at once makes the id unknown from here on.
        owners_[static_cast<std::size_t>(channel)] = 0;
    }
    recordAudioCall({"stop", "", id, false, 0.0f});
}

void SdlMixerAudio::pause(int id) {
    settle(false);
    if (silent()) return silent_->pause(id);
    if (const int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
    recordAudioCall({"pause", "", id, false, 0.0f});
}

void SdlMixerAudio::resume(int id) {
    settle(false);
    if (silent()) return silent_->resume(id);
    if (const int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
    recordAudioCall({"resume", "", id, false, 0.0f});
}

void SdlMixerAudio::setVolume(int id, float volume) {
    settle(false);
    if (silent()) return silent_->setVolume(id, volume);
    if (const int channel = channelOf(id); channel >= 0) Mix_Volume(channel, mixVolume(volume));
    recordAudioCall({"volume", "", id, false, volume});
}

void SdlMixerAudio::pauseAll() {
    settle(false);
    if (silent()) return silent_->pauseAll();
    if (state_ == State::Open) Mix_Pause(-1);
    recordAudioCall({"pauseAll", "", 0, false, 0.0f});
}

void SdlMixerAudio::resumeAll() {
    settle(false);
    if (silent()) return silent_->resumeAll();
    if (state_ == State::Open) Mix_Resume(-1);
    recordAudioCall({"resumeAll", "", 0, false, 0.0f});
}

void SdlMixerAudio::stopAll() {
    settle(false);
    if (silent()) return silent_->stopAll();
    if (state_ == State::Open) {
        Mix_HaltChannel(-1);
        std::fill(owners_.begin(), owners_.end(), 0);
    }
    recordAudioCall({"stopAll", "", 0, false, 0.0f});
}

void SdlMixerAudio::shutdown() {
    // The helper thread has to finish first, or it could open the device after the shutdown.
    settle(true);
    if (silent()) return silent_->shutdown();
    if (state_ == State::Open) close();
}

bool SdlMixerAudio::isPlaying(int id) const {
    if (silent()) return silent_->isPlaying(id);
    return channelOf(id) >= 0;
}

float SdlMixerAudio::volume(int id) const {
    if (silent()) return silent_->volume(id);
    const int channel = channelOf(id);
    // Passing -1 reads the volume without changing it. The result comes in steps of 1/128, so a
    // sound set to 0.3 reports about 0.297.
    return channel < 0 ? 0.0f : static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

void SdlMixerAudio::advance(double dt) {
    settle(false);
    if (silent()) silent_->advance(dt);
}

}  // namespace eng
