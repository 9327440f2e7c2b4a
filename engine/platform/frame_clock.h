#pragma once

namespace eng::platform {

/// Turns real time into fixed frames: each call is given the real seconds since the last one and says
/// how many frames of `step` seconds are due. A stall (a debugger, a dragged window) runs at most
/// `maxFrames` and the rest of it is dropped, so the game slows down rather than jumps.
class FrameClock {
  public:
    explicit FrameClock(double step = 1.0 / 60.0, int maxFrames = 4) : step_(step), maxFrames_(maxFrames) {}

    int advance(double realSeconds);
    /// Forgets time owed (after the loop was stopped).
    void reset() { owed_ = 0; }
    double step() const { return step_; }

  private:
    double step_;
    int maxFrames_;
    double owed_ = 0;
};

}  // namespace eng::platform
