/*
 * Starts sounds through the audio engine and tracks two groups: effect ids held for a prompt, and
 * every SoundLoop alive. Loops join and leave their list in constructor and destructor; held ids
 * join in HoldLastSound and leave when resumed, stopped or forgotten. ToggleSound walks the loops
 * to change their volume, and ResumeAllButHeld walks both lists to restore pauses.
 */
#include "app/sound.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/platform/settings.h"

namespace {
// Every loop object alive, so that the sound switch reaches them.
std::vector<SoundLoop*>& liveLoops() {
    static std::vector<SoundLoop*> loops;
    return loops;
}
// Effects paused for a prompt, until it gives them back.
std::vector<int>& heldSounds() {
    static std::vector<int> held;
    return held;
}
}  // namespace

int PlaySound(std::string_view file) {
    // With sound off MuteSnd2 keeps its older id, so the last-sound functions still act on that
    // earlier effect.
    if (MUSIC != 1) return 0;
    MuteSnd2 = eng::audio().play(std::string(file), false, 1.0f);
    return MuteSnd2;
}

void StopLastSound() {
    eng::audio().stop(MuteSnd2);
}
void PauseLastSound() {
    eng::audio().pause(MuteSnd2);
}
void ResumeLastSound() {
    eng::audio().resume(MuteSnd2);
}

int HoldLastSound() {
    const int id = MuteSnd2;
    PauseLastSound();
    if (id > 0) heldSounds().push_back(id);
    return id;
}

void ForgetHeldSound(int id) {
    std::erase(heldSounds(), id);
}

void ResumeHeldSound(int id) {
    ForgetHeldSound(id);
    eng::audio().resume(id);
}

void StopHeldSound(int id) {
    ForgetHeldSound(id);
    eng::audio().stop(id);
}

void ResumeAllButHeld() {
    // Resuming everything comes first; done last, it would undo the pauses below.
    eng::audio().resumeAll();
    for (const int id : heldSounds()) eng::audio().pause(id);
    for (const SoundLoop* loop : liveLoops()) {
        if (loop->paused_) eng::audio().pause(loop->id_);
    }
}

namespace {
constexpr std::string_view kSoundKey = "sound";
}

bool RestoreSoundSwitch() {
    const std::optional<std::string> kept = eng::platform::setting(kSoundKey);
    // An empty optional differs from both words, so a missing setting ends here just like an
    // unknown one.
    if (kept != "off" && kept != "on") return false;
    MUSIC = kept == "on" ? 1 : 0;
    return true;
}

void ToggleSound() {
    MUSIC = MUSIC == 1 ? 0 : 1;
    eng::platform::keepSetting(kSoundKey, MUSIC == 1 ? "on" : "off");
    // Sounds are muted, not stopped, so switching back restores them; a loop started while off has
    // id 0 and stays silent until stopped and started again.
    const float volume = MUSIC == 1 ? 1.0f : 0.0f;
    eng::audio().setVolume(MuteSnd2, volume);
    eng::audio().setVolume(soundID, volume);
    for (SoundLoop* loop : liveLoops()) {
        if (loop->id_ > 0) eng::audio().setVolume(loop->id_, volume);
    }
}

SoundLoop* SoundLoop::AddTo(eng::Node* owner) {
    return owner->addChild(std::unique_ptr<SoundLoop>(new SoundLoop()));
}

SoundLoop::SoundLoop() {
    liveLoops().push_back(this);
}

SoundLoop::~SoundLoop() {
    Stop();
    std::erase(liveLoops(), this);
}

void SoundLoop::Start(std::string_view file) {
    if (on_) return;
    on_ = true;
    paused_ = false;
    id_ = MUSIC == 1 ? eng::audio().play(std::string(file), true, 1.0f) : 0;
}

void SoundLoop::Stop() {
    if (!on_) return;
    on_ = false;
    // Left set, this would make a later onEnter resume a loop that is already off.
    paused_ = false;
    if (id_ != 0) eng::audio().stop(id_);
    id_ = 0;
}

void SoundLoop::onExit() {
    if (!on_ || paused_ || id_ == 0) return;
    paused_ = true;
    eng::audio().pause(id_);
}

void SoundLoop::onEnter() {
    if (!paused_) return;
    paused_ = false;
    eng::audio().resume(id_);
}
