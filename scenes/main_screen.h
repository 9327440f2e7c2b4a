#pragma once

#include <memory>

#include "engine/scene/layer.h"

namespace eng {
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

/// The title: the character idles while the buttons slide in and the title drops from above. Play leads
/// to level selection, the sound button is the game's one sound switch, Back ends the game once the title
/// has faded in.
class MainScreen : public eng::Layer {
  public:
    static std::unique_ptr<eng::Scene> createScene();
    std::string_view className() const override { return "MainScreen"; }

  private:
    MainScreen() = default;
    void init();
    bool onTouchBegan(const eng::Touch& touch);
    void onKeyReleased(int code);

    // A button answers only at opacity 254 (ready); a tap makes it 253 (busy) until its motion ends.
    eng::Sprite* background = nullptr;
    eng::SkeletonAnimation* character = nullptr;
    eng::Sprite* playButton = nullptr;
    eng::Sprite* moreButton = nullptr;
    eng::Sprite* soundButton = nullptr;
    eng::Sprite* title = nullptr;
};
