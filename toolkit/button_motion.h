#pragma once

#include "engine/action/actions.h"
#include "engine/base/vec2.h"

// The motions every scene gives its buttons.

/// Every button press: down to 0.7 in 0.2 s, back to 1.0 in 0.5 s with an elastic overshoot (period 0.3).
inline eng::act::Finite PressBounce() {
    return eng::act::sequence(eng::act::scaleTo(0.2, 0.7f),
                              eng::act::elasticOut(eng::act::scaleTo(0.5, 1.0f), 0.3));
}

/// The more-games button's idle hop, forever: two little jumps on the spot with a squash, then a rest.
inline eng::act::Any MoreGamesIdle(eng::Vec2 home) {
    using namespace eng::act;
    return forever(
        sequence(spawn(jumpTo(1.0, home, 5, 2),
                       sequence(scaleTo(0.3, 0.9f, 1.0f), scaleTo(0.3, 1.0f, 0.9f), scaleTo(0.3, 1.0f))),
                 delay(1.5)));
}
