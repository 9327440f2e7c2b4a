#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_engine.h"

namespace eng {

/// Plays nothing, yet keeps time like a real device: for headless runs and tests. A file is playable when it
/// is an asset holding a decodable MP3 stream; a sound without loop finishes once its playing time has passed
/// through advance(), which does not count while it is paused. Lengths are read once per file.
class SilentAudio final : public AudioEngine {
  public:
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

    /// A sound still playing (or paused), for a device that takes over.
    struct Playing {
        int id = 0;
        std::string file;
        bool loop = false;
        bool paused = false;
        float volume = 1.0f;
    };
    std::vector<Playing> playing() const;

  private:
    struct Sound {
        double left = 0.0;  // seconds still to play; unused while looping
        bool loop = false;
        bool paused = false;
        float volume = 1.0f;
        std::string file;
    };

    /// The file's playing time, or nothing (reported as a missing asset) when it cannot be played.
    std::optional<double> length(const std::string& file);

    std::map<int, Sound> sounds_;
    std::unordered_map<std::string, double> lengths_;
};

}  // namespace eng
