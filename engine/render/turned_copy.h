#pragma once

#include <SDL.h>

#include <optional>

namespace eng::render {

/// One SDL_RenderCopyExF call: `src` of the texture stretched over `dst`, mirrored by `flip`, then
/// turned by `angle` degrees clockwise about `center` (relative to dst's top-left corner).
struct TurnedCopy {
    SDL_Rect src{};
    SDL_FRect dst{};
    SDL_FPoint center{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
};

/// The copy that draws quad `q` (output pixels, y down; any corner order around it) of a `width` x
/// `height` picture whose texture holds only `area` of it, when the quad is a rectangle (turned,
/// mirrored or stretched) showing a whole-texel, upright rectangle of the picture in one colour.
/// Nothing for anything else (skewed, a part of a texel, colours that blend across it): those stay
/// triangles. `src` may come out empty when the shown part lies wholly outside `area`.
std::optional<TurnedCopy> turnedCopy(const SDL_Vertex (&q)[4], int width, int height, const SDL_Rect& area);

}  // namespace eng::render
