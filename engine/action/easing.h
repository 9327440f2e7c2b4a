#pragma once

#include <memory>

#include "engine/action/finite.h"

namespace eng {

/// Easing curves: pure functions of t in 0..1, f(0) = 0 and f(1) = 1.
namespace easing {
double backIn(double t);   // overshoot 1.70158
double backOut(double t);  // overshoot 1.70158
double elasticIn(double t, double period);
double elasticOut(double t, double period);
double bounceOut(double t);
double sineOut(double t);
}  // namespace easing

/// Runs an action along an easing curve.
class Ease : public FiniteAction {
  public:
    enum class Curve { BackIn, BackOut, ElasticIn, ElasticOut, BounceOut, SineOut };

    Ease(std::unique_ptr<FiniteAction> action, Curve curve, double period = 0.3)
        : FiniteAction(action->duration()), action_(std::move(action)), curve_(curve), period_(period) {}
    void start(Node* target) override;
    void update(double t) override;
    void stop() override;

    double apply(double t) const;

  private:
    std::unique_ptr<FiniteAction> action_;
    Curve curve_;
    double period_;
};

}  // namespace eng
