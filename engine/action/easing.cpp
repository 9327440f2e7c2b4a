/*
 * Bends the progress of a wrapped action: Ease::update puts t through the curve chosen by curve_
 * and hands the result to the inner action, which also receives start and stop. The curves lead
 * from 0 to 1, but the back and elastic ones leave that range on the way.
 */
#include "engine/action/easing.h"

#include <cmath>
#include <numbers>

namespace eng {
namespace easing {
namespace {
constexpr double kBack = 1.70158;
constexpr double kPi = std::numbers::pi;
}  // namespace

double backIn(double t) {
    // Dips below 0 first: t = 0.5 gives about -0.088.
    return t * t * ((kBack + 1) * t - kBack);
}

double backOut(double t) {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}

double elasticIn(double t, double period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // A quarter period of shift puts the sine at its peak at t = 1, so the curve meets 1 there.
    const double s = period / 4;
    t -= 1;
    return -std::exp2(10 * t) * std::sin((t - s) * 2 * kPi / period);
}

double elasticOut(double t, double period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const double s = period / 4;
    return std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

double bounceOut(double t) {
    // Four parabolas that meet at height 1, with low points at 0, 0.75, 0.9375 and 0.984375.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double sineOut(double t) {
    return std::sin(t * kPi / 2);
}
}  // namespace easing

double Ease::apply(double t) const {
    switch (curve_) {
        case Curve::BackIn:
            return easing::backIn(t);
        case Curve::BackOut:
            return easing::backOut(t);
        case Curve::ElasticIn:
            return easing::elasticIn(t, period_);
        case Curve::ElasticOut:
            return easing::elasticOut(t, period_);
        case Curve::BounceOut:
            return easing::bounceOut(t);
        case Curve::SineOut:
            return easing::sineOut(t);
    }
    return t;
}

void Ease::start(Node* target) {
    FiniteAction::start(target);
    action_->start(target);
}

void Ease::update(double t) {
    // The end bypasses the curve, so rounding cannot leave the inner action just short of 1.
    action_->update(t >= 1.0 ? 1.0 : apply(t));
}

void Ease::stop() {
    action_->stop();
    FiniteAction::stop();
}

}  // namespace eng
