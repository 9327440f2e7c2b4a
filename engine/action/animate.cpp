#include "engine/action/animate.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/sprite.h"

namespace eng {

Animate::Animate(std::vector<std::string> frames, double delay, unsigned loops)
    : FiniteAction(delay * static_cast<double>(frames.size()) * std::max(1u, loops)),
      frames_(std::move(frames)),
      loops_(std::max(1u, loops)) {}

void Animate::start(Node* target) {
    FiniteAction::start(target);
    shown_ = -1;  // each run shows its first frame, whatever the sprite showed meanwhile
}

void Animate::update(double t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || frames_.empty()) return;
    const auto n = static_cast<double>(frames_.size());
    int index;
    if (t >= 1.0) {
        index = static_cast<int>(frames_.size()) - 1;
    } else {
        // Frame k of each loop shows from k * delay on (a hair of slack for sums of 1/60 s frames).
        const double pos = std::max(0.0, t) * n * loops_ + 1e-7;
        index = static_cast<int>(std::fmod(std::floor(pos), n));
    }
    if (index != shown_) {
        shown_ = index;
        sprite->setImage(frames_[static_cast<std::size_t>(index)]);
    }
}

}  // namespace eng
