#pragma once

#include <memory>

#include "engine/scene/layer.h"

namespace eng {
class Sprite;
struct Touch;
}  // namespace eng

/// Pushed over a level by its level button or Back: asks whether to leave, with a rectangle banner.
class Ad_Popup : public eng::Layer {
  public:
    /// cutEffect: the effect the level paused for the prompt.
    static std::unique_ptr<eng::Scene> createScene(int cutEffect);
    std::string_view className() const override { return "Ad_Popup"; }

  private:
    Ad_Popup() = default;
    void init();
    bool onTouchBegan(const eng::Touch& touch);
    void onKeyReleased(int code);

    eng::Sprite* background = nullptr;
    eng::Sprite* yesButton = nullptr;
    eng::Sprite* noButton = nullptr;
    eng::Sprite* moreButton = nullptr;
    eng::Sprite* message = nullptr;
    /// The effect the level paused for the prompt: No and Back give it back, Yes stops it; never a click
    /// made since, and never left paused.
    int pausedEffect = 0;
};
