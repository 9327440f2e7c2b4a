#pragma once

#include "engine/platform/json_writer.h"
#include "engine/runtime/director.h"

namespace eng::platform {

/// Writes the members "scene", "stack", "fading" (only during a fade) and "nodes" of the control
/// driver's `tree` answer into the object `w` has open. Nodes come in drawing order; a node's id is
/// its place in that order (so ids hold for one answer), its parent the parent's id (null for the
/// scene). During a fade the tree is the incoming scene's.
void writeTree(JsonWriter& w, Director& director);

}  // namespace eng::platform
