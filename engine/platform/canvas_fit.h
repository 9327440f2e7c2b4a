#pragma once

#include "engine/base/rect.h"

namespace eng::platform {

/// Where the canvas goes in a view of `view` pixels: the largest rectangle centred in it whose shape
/// (width / height) is `aspect`, or the view's own shape where that is within `stretch` of it either way,
/// in whole pixels, origin the view's top-left corner. An `aspect` of 0 fills the view.
Rect fitCanvas(Size view, float aspect, float stretch);

}  // namespace eng::platform
