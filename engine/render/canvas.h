#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/render/view.h"

namespace eng::render {

class Renderer;

/// Plain drawing over a finished frame, for overlays that are not part of any scene (a desktop
/// stand-in for a platform banner, say). Design rectangles have their origin bottom-left, y up; pixel
/// rectangles their origin top-left, y down. Valid during the frame it was handed out for.
class Canvas {
  public:
    explicit Canvas(Renderer& renderer) : renderer_(&renderer) {}

    const View& view() const;

    void fillRect(const Rect& design, Color4B color);
    void fillPixels(const Rect& pixels, Color4B color);
    /// An image asset stretched over the rectangle; a file that cannot be loaded draws nothing.
    void drawImage(std::string_view file, const Rect& design, std::uint8_t opacity = 255);
    void drawImagePixels(std::string_view file, const Rect& pixels, std::uint8_t opacity = 255);

  private:
    Renderer* renderer_;
};

}  // namespace eng::render
