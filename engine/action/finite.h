#pragma once

#include "engine/scene/action.h"

namespace eng {

/// An action of known duration (0 for instant ones), driven by its progress t: 0 at the start, 1 at
/// the end (easing may move t outside 0..1 in between). Composites drive their children through
/// update(t); a finite action run on its own steps its elapsed time and calls update itself.
class FiniteAction : public Action {
  public:
    explicit FiniteAction(double duration) : duration_(duration < 0 ? 0 : duration) {}

    double duration() const { return duration_; }

    void start(Node* target) override {
        Action::start(target);
        elapsed_ = 0;
    }
    void step(double dt) final {
        elapsed_ += dt;
        update(done() ? 1.0 : elapsed_ / duration_);
    }
    /// Done when its time is up; final, so that composites test it without a virtual call.
    bool done() const final { return elapsed_ + kTimeEpsilon >= duration_; }

    /// How far the elapsed time has run past the end (0 before it).
    double overshoot() const { return elapsed_ > duration_ ? elapsed_ - duration_ : 0.0; }

    /// Sets the state for progress t.
    virtual void update(double t) = 0;

    /// Frames are 1/60 s; sums of them miss exact values by far less than this.
    static constexpr double kTimeEpsilon = 1e-6;

  protected:
    double elapsed_ = 0;

  private:
    double duration_;
};

}  // namespace eng
