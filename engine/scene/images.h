#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/vec2.h"

namespace eng::images {

/// What the scene graph knows of a picture before anything is drawn: a stable id and its size in
/// pixels (= design units at scale 1). A file that is missing or not a PNG has size (0, 0), is reported
/// once, and keeps its id so that a renderer simply finds no texture for it.
struct Info {
    int id = -1;
    Size size;
    bool ok = false;
};

const Info& get(std::string_view file);
/// The file name behind an id (renderers load textures by it).
const std::string& name(int id);
int count();
/// How opaque the picture is at a point of its content (design units at scale 1, origin bottom-left):
/// 0 outside it. Decoded on first ask and kept; a picture that cannot be read counts as opaque
/// everywhere inside its size, so that a hit test on it falls back to its box.
std::uint8_t alphaAt(std::string_view file, Vec2 local);
/// Forgets every picture (tests that change the asset folder).
void reset();

}  // namespace eng::images
