#pragma once

#include <memory>

#include "engine/scene/layer.h"

namespace eng {
class Sprite;
struct Touch;
}  // namespace eng

/// Stands in for a treatment level that is not built yet: the room, the level button and Back, so that
/// the road through the ad prompt can be walked.
class StandInLevel : public eng::Layer {
  public:
    static std::unique_ptr<eng::Scene> createScene(int level);
    std::string_view className() const override { return "StandInLevel"; }

  private:
    StandInLevel() = default;
    void init(int level);
    bool onTouchBegan(const eng::Touch& touch);

    eng::Sprite* Background = nullptr;
    eng::Sprite* LevelBtn = nullptr;
};
