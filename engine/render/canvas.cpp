/*
 * Draws overlay rectangles and images straight through the renderer's SDL handle. The design-space
 * calls convert with the current view and pass on to the pixel versions, which do the drawing.
 */
#include "engine/render/canvas.h"

#include "engine/render/renderer.h"

namespace eng::render {

const View& Canvas::view() const {
    return renderer_->view();
}

void Canvas::fillRect(const Rect& design, Color4B color) {
    fillPixels(view().toPixel(design), color);
}

void Canvas::fillPixels(const Rect& pixels, Color4B color) {
    SDL_Renderer* r = renderer_->sdl();
    // Draw blend mode and colour are renderer state left over from earlier drawing, so both are
    // set on each call.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
    const SDL_FRect rect{pixels.origin.x, pixels.origin.y, pixels.size.width, pixels.size.height};
    SDL_RenderFillRectF(r, &rect);
}

void Canvas::drawImage(std::string_view file, const Rect& design, std::uint8_t opacity) {
    drawImagePixels(file, view().toPixel(design), opacity);
}

void Canvas::drawImagePixels(std::string_view file, const Rect& pixels, std::uint8_t opacity) {
    SDL_Texture* t = renderer_->textures().file(file);
    if (!t) return;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, opacity);
    const SDL_FRect rect{pixels.origin.x, pixels.origin.y, pixels.size.width, pixels.size.height};
    SDL_RenderCopyF(renderer_->sdl(), t, nullptr, &rect);
    // The modulation stays on the texture, which comes from the renderer's shared store, so full
    // opacity is put back for its next user.
    SDL_SetTextureAlphaMod(t, 255);
}

}  // namespace eng::render
