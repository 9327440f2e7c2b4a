#include "engine/action/interval.h"

#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/progress_bar.h"

namespace eng {
namespace {
float lerp(float a, float b, double t) {
    return static_cast<float>(a + (b - a) * t);
}
}  // namespace

void MoveTo::start(Node* target) {
    FiniteAction::start(target);
    from_ = target->position();
}
void MoveTo::update(double t) {
    if (target_) target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

void MoveBy::start(Node* target) {
    FiniteAction::start(target);
    start_ = previous_ = target->position();
}
void MoveBy::update(double t) {
    if (!target_) return;
    // Whatever moved the node since our last update moves our path along with it.
    start_ += target_->position() - previous_;
    const Vec2 p{lerp(start_.x, start_.x + delta_.x, t), lerp(start_.y, start_.y + delta_.y, t)};
    target_->setPosition(p);
    previous_ = p;
}

void JumpBy::update(double t) {
    if (!target_) return;
    const double frac = std::fmod(t * jumps_, 1.0);
    const double arc = height_ * 4.0 * frac * (1.0 - frac);
    start_ += target_->position() - previous_;
    const Vec2 p{static_cast<float>(start_.x + delta_.x * t),
                 static_cast<float>(start_.y + arc + delta_.y * t)};
    target_->setPosition(p);
    previous_ = p;
}

void JumpTo::start(Node* target) {
    JumpBy::start(target);
    delta_ = to_ - target->position();
}

void ScaleTo::start(Node* target) {
    FiniteAction::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}
void ScaleTo::update(double t) {
    if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

void RotateTo::start(Node* target) {
    FiniteAction::start(target);
    from_ = std::fmod(target->rotation(), 360.0f);
    // The short way round, also for targets more than a turn away.
    delta_ = std::remainder(to_ - from_, 360.0f);
}
void RotateTo::update(double t) {
    if (target_) target_->setRotation(static_cast<float>(from_ + delta_ * t));
}

void RotateBy::start(Node* target) {
    FiniteAction::start(target);
    from_ = target->rotation();
}
void RotateBy::update(double t) {
    if (target_) target_->setRotation(static_cast<float>(from_ + delta_ * t));
}

void TurnTo::start(Node* target) {
    FiniteAction::start(target);
    from_ = target->rotationY();
}
void TurnTo::update(double t) {
    if (target_) target_->setRotationY(lerp(from_, to_, t));
}

void FadeTo::start(Node* target) {
    FiniteAction::start(target);
    from_ = target->opacity();
}
void FadeTo::update(double t) {
    if (!target_) return;
    // The fraction is dropped, so a fade up reaches its value only at its end: the game's button states
    // (a fade from 254 back to 255) stay busy for the whole fade.
    const double v = std::trunc(from_ + (double(to_) - from_) * t);
    target_->setOpacity(static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v));
}

void ProgressTo::start(Node* target) {
    FiniteAction::start(target);
    bar_ = dynamic_cast<ProgressBar*>(target);
    if (bar_) from_ = bar_->percentage();
}
void ProgressTo::update(double t) {
    if (bar_ && target_) bar_->setPercentage(lerp(from_, to_, t));
}

}  // namespace eng
