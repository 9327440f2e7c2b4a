#include "engine/audio/audio_engine.h"

#include "engine/audio/silent_audio.h"

namespace eng {
namespace {
std::unique_ptr<AudioEngine>& current() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
}  // namespace

AudioEngine& audio() {
    auto& engine = current();
    if (!engine) engine = std::make_unique<SilentAudio>();
    return *engine;
}

void setAudio(std::unique_ptr<AudioEngine> engine) {
    // Destroy the old engine before the new one takes over, so two SDL backends never hold the device at
    // once.
    current().reset();
    current() = std::move(engine);
}

int newAudioId() {
    static int last = 0;
    return ++last;
}

}  // namespace eng
