#pragma once

#include <vector>

#include "engine/base/rect.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/draw_list.h"

namespace eng::render {

/// Leaves out of a frame what an opaque picture drawn later hides wholly: the quads (and batches of other
/// triangles, as a whole) whose bounds lie inside the opaque part of an upright, unfaded quad drawn in
/// normal blend after them. The pixels of the frame stay the same. `pixel` is the size of a pixel in
/// design units (x, y), so that the opaque part is taken a little smaller than it is, clear of
/// filtering at its edges.
class Occlusion {
  public:
    /// Copies `in` to `out` without what is hidden and returns true; returns false, leaving `out` as it
    /// was, when nothing is hidden. Pictures come from `textures` (as drawing would make them). Allocates
    /// nothing once warm.
    bool dropHidden(const DrawList& in, DrawList& out, TextureCache& textures, Vec2 pixel);

  private:
    struct Cover {
        std::size_t batch = 0, quad = 0;  // where in the list it is drawn
        Rect rect;                        // what it hides, world design units
    };
    std::vector<Cover> covers_;
};

}  // namespace eng::render
