#pragma once

#include <string>
#include <vector>

#include "engine/action/finite.h"

namespace eng {

/// A frame animation on a sprite: shows each image for `delay` seconds, `loops` times over, and
/// stays on the last frame at the end.
class Animate : public FiniteAction {
  public:
    Animate(std::vector<std::string> frames, double delay, unsigned loops = 1);
    void start(Node* target) override;
    void update(double t) override;

  private:
    std::vector<std::string> frames_;
    unsigned loops_;
    int shown_ = -1;
};

}  // namespace eng
