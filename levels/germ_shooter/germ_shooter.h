#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Layer;
class Sprite;
}  // namespace eng
class TreatmentLevel;

/// The germ-shooting close-up of a wound, shared by the levels that have one: a layer that scales open
/// over the level, a germ of a random kind every 3 s falling from just under the progress bar, the bullets a
/// level's own gun fires, the per-frame check that kills a germ a bullet meets (sound, splash, cheer, a tenth
/// of the progress bar) and the end after the tenth kill, exactly once.
///
/// It lives in its level object (no allocation of its own); the germs, bullets and splashes are sprites of
/// the level layer, which owns them. A finished germ or bullet waits at the parked position for the rest
/// of the level; it stays in its list too unless the level's rules drop it.
class GermShooter {
  public:
    /// Where the levels differ.
    struct Rules {
        /// The close-up's picture, at the canvas' middle.
        std::string background;
        /// Germs above this height (level-layer y) cannot be hit yet; none: anywhere.
        std::optional<float> hittableUpToY;
        int killsToEnd = 10;
        /// Bullets and germs out of play leave the lists at each check (their sprites stay in the layer),
        /// so that a gun that fires by itself does not make the check slower the longer it is held.
        bool dropsFinished = false;
    };

    /// Seconds between two germs, and the time a germ would take to fall from y 1100 to y -300 (its speed;
    /// it comes into sight lower, just under the progress bar, and falls from there at that speed).
    static constexpr float kSpawnInterval = 3.0f;
    static constexpr float kFallTime = 3.5f;
    static constexpr std::string_view kKillSound = "QRV_120521_V2GermKillSnd.mp3";
    static constexpr std::string_view kSplash = "QRV_120521_V4GermPar.png";

    eng::Layer* MiniLayer = nullptr;
    eng::Sprite* MiniBack = nullptr;
    std::vector<eng::Sprite*> Bullets;
    std::vector<eng::Sprite*> Germs;
    int KillCount = 0;

    /// Builds the closed close-up (scale 0) on the level layer at z-order 0. `onEnd` runs once, at the kill
    /// that ends the game; the check has stopped by then, the spawner runs on until Stop().
    void Build(TreatmentLevel* level, Rules rules, std::function<void()> onEnd);
    /// Scales the close-up open in 0.5 s with ease-back-out, then `then` (if any).
    void Open(std::function<void()> then = nullptr);
    /// Scales it shut in 0.5 s with ease-back-in, then `then`. The spawner stops at once, and the germs and
    /// bullets still in view shrink with it and are parked.
    void Close(std::function<void()> then);
    /// Schedules the collision check every frame and the spawner every 3 s, on the level layer.
    void Start();
    /// Stops both schedules.
    void Stop();
    /// Fully open (shots are taken only then).
    bool IsOpen() const;
    /// The game has ended; later hits change nothing.
    bool Ended() const { return ended_; }

    /// A bullet the level's gun has made on the level layer and set moving; it takes part from now on.
    void AddBullet(eng::Sprite* bullet);

    /// The spawner: a germ of kind 1..5 at a random x in [100, 703], drawn from the shared random engine,
    /// its top edge at the shown progress bar's bottom edge.
    void DownGerms();
    /// The collision check: each moving, visible bullet against each moving germ at full opacity.
    void update();

    /// The schedule keys on the level layer.
    static constexpr std::string_view kSpawnerKey = "DownGerms";
    static constexpr std::string_view kCheckKey = "update";

  private:
    void Kill(eng::Sprite* germ, eng::Sprite* bullet);
    bool Hittable(const eng::Sprite* germ) const;

    TreatmentLevel* level_ = nullptr;
    Rules rules_;
    std::function<void()> onEnd_;
    bool ended_ = false;
};
