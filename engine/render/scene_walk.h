#pragma once

#include <vector>

#include "engine/base/rect.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/node.h"

namespace eng::render {

/// Appends the tree under `root` to `out` in drawing order: for each node its children with z below 0,
/// the node itself, then its other children. A hidden node draws nothing, its children included; each
/// node draws with its own opacity. Nothing that cannot be seen is added: a node at opacity 0, and any
/// quad whose corners are all transparent or (given a `visible` area, in world design units) that lies
/// wholly outside it. Allocates nothing once `out` has grown to the scene's size.
void collect(Node& root, DrawList& out, const Rect* visible = nullptr);

/// Appends to `out` the texture ids (as the draw list names them) that the tree under `root` shows or
/// could show without a new picture being set: hidden and transparent nodes included. `scratch` is
/// working room.
void usedTextures(Node& root, std::vector<int>& out, DrawList& scratch);

/// Of those, the images (eng::images ids) drawn other than pixel for pixel as they are now: by sprites
/// turned or scaled (through `view`'s x and y scale too), and by every kind of node other than sprites
/// and progress bars.
void stretchedImages(Node& root, Vec2 viewScale, std::vector<int>& out, DrawList& scratch);

}  // namespace eng::render
