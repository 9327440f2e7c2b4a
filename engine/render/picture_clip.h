#pragma once

#include <SDL.h>

#include <span>

namespace eng::render {

/// A triangle of a whole picture, drawn with a texture that holds only `area` of it (picture pixels,
/// y down, of a `width` x `height` picture): the part of the triangle over `area`, with texture
/// coordinates of the texture. What is cut off lay over blank pixels, so the picture looks the same.
/// Writes a convex polygon of at most 7 corners to `out` and returns how many (0 to 7; fewer than 3 for
/// nothing to draw).
int clipToArea(const SDL_Vertex (&triangle)[3], int width, int height, const SDL_Rect& area,
               std::span<SDL_Vertex, 7> out);

}  // namespace eng::render
