#pragma once

#include "engine/scene/draw_list.h"
#include "engine/scene/node.h"

namespace eng::render {

/// Appends the tree under `root` to `out` in drawing order: for each node its children with z below 0,
/// the node itself, then its other children. A hidden node draws nothing, its children included; each
/// node draws with its own opacity. Allocates nothing once `out` has grown to the scene's size.
void collect(Node& root, DrawList& out);

}  // namespace eng::render
