#include "app/sound.h"

#include <string>

#include "app/globals.h"
#include "engine/audio/audio_engine.h"

int PlaySound(std::string_view file, bool loop) {
    if (MUSIC != 1) return 0;
    MuteSnd2 = eng::audio().play(std::string(file), loop, 1.0f);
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

void ToggleSound() {
    MUSIC = MUSIC == 1 ? 0 : 1;
    const float volume = MUSIC == 1 ? 1.0f : 0.0f;
    eng::audio().setVolume(MuteSnd2, volume);
    eng::audio().setVolume(soundID, volume);
}
