#pragma once

#include <functional>

#include "engine/base/vec2.h"

namespace eng {

/// One finger (or the mouse) in world coordinates, design units.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previous;
    Vec2 start;
};

/// One-by-one touch handlers. The node whose began handler returns true claims the touch and
/// receives its moved and ended; with swallow set, nodes below it are not asked.
struct TouchListener {
    std::function<bool(const Touch&)> began;
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    bool swallow = true;
};

/// Key codes the engine reports.
enum class KeyCode : int { Back = 6 };

struct KeyListener {
    std::function<void(int keyCode)> released;
};

}  // namespace eng
