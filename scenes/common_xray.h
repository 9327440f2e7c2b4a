#pragma once

#include <memory>

#include "engine/scene/layer.h"

class SoundLoop;

namespace eng {
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

/// The X-ray room before every level: tap the scanner, watch the sweep, tap the marker on the revealed
/// picture, and the level LEVEL_NO starts. Only the pictures and the marker's place depend on the level.
class CommonXray : public eng::Layer {
  public:
    static std::unique_ptr<eng::Scene> createScene();
    std::string_view className() const override { return "CommonXray"; }

    /// The routing step, run once 2 s after the marker tap.
    void ReplaceScreen(float elapsed);
    /// The ready step: unlocks touches and shows the hint on what the current stage waits for.
    void SetTouch(float elapsed);

  private:
    CommonXray() = default;
    void init();
    bool onTouchBegan(const eng::Touch& touch);
    void onKeyReleased(int code);
    void Sweep();
    void Reveal();

    eng::Sprite* background = nullptr;
    eng::SkeletonAnimation* patient = nullptr;
    eng::Sprite* scanner = nullptr;
    eng::Sprite* xrayImage = nullptr;
    eng::Sprite* markerShade = nullptr;
    eng::Sprite* marker = nullptr;
    eng::Sprite* topLine = nullptr;
    eng::Sprite* bottomLine = nullptr;
    eng::Sprite* levelButton = nullptr;
    eng::Sprite* moreButton = nullptr;
    SoundLoop* scanLoop = nullptr;
    bool touchLocked = true;
    int scanStage = 0;  // 0 before the scan, 1 after it
};
