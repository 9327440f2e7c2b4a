#pragma once

#include <memory>

#include "engine/scene/layer.h"

namespace eng {
class ProgressBar;
class Sprite;
}  // namespace eng

/// The first scene, and the hub through which a finished level returns: an animated loading picture
/// for 5 s, then the scene LEVEL_NO selects.
class LoadingScreen : public eng::Layer {
  public:
    static std::unique_ptr<eng::Scene> createScene();
    std::string_view className() const override { return "LoadingScreen"; }

    /// The routing step, run once 5 s after creation.
    void ReplaceScreen(float elapsed);

  private:
    LoadingScreen() = default;
    void init();

    eng::Sprite* background = nullptr;
    eng::Sprite* loadingCaption = nullptr;
    eng::Sprite* dots[3] = {};
    eng::ProgressBar* loadingBar = nullptr;
    eng::ProgressBar* titleFill = nullptr;
    eng::ProgressBar* titleBase = nullptr;
};
