#include "engine/platform/frame_clock.h"

#include <cmath>

namespace eng::platform {

int FrameClock::advance(double realSeconds) {
    if (!(realSeconds > 0)) return 0;
    owed_ += realSeconds;
    // A little slack so that a display just under 60 Hz does not skip every other frame.
    int n = static_cast<int>(std::floor(owed_ / step_ + 1e-3));
    if (n > maxFrames_) {
        n = maxFrames_;
        owed_ = 0;
        return n;
    }
    owed_ -= n * step_;
    if (owed_ < 0) owed_ = 0;
    return n;
}

}  // namespace eng::platform
