#pragma once

#include <functional>
#include <string>

#include "engine/base/vec2.h"

namespace eng::render {
class Canvas;
}

namespace eng::platform {

/// One touch or key as the platform received it, before the game sees it.
struct InputEvent {
    enum class Type { TouchBegan, TouchMoved, TouchEnded, Back };
    Type type = Type::TouchBegan;
    Vec2 design;  ///< design units, origin bottom-left (touches only)
    Vec2 pixel;   ///< view pixels, origin top-left (touches only)
};

/// Bits of the graphics context asked for before the view is created (used when the SDL renderer
/// draws through OpenGL).
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamplingCount = 0;
};

/// What the platform calls in the application. Every hook may be empty.
struct AppHooks {
    /// Once, when the view exists and the director knows its pixel size: configure and run the first scene.
    std::function<void()> start;
    /// The app went to the background / came back. Empty: the frame loop stops and audio pauses, and back.
    std::function<void()> background;
    std::function<void()> foreground;
    /// Once, before the engine shuts down (the scenes still exist).
    std::function<void()> stop;
    /// Asked before the view is created. Empty: ContextAttributes{}.
    std::function<ContextAttributes()> contextAttributes;

    /// Draws over every frame, after the scene and the fade (and into screenshots).
    std::function<void(render::Canvas&)> overlay;
    /// Sees each touch and the Back key first; returning true keeps it from the scene.
    std::function<bool(const InputEvent&)> intercept;

    /// The shape (width / height) of the view the game is drawn for, asked once the options are known.
    /// A window (or page) of another shape shows the canvas centred at the nearest shape within
    /// `canvasStretch` of it either way, and fills the rest with the colours the scene has at the canvas's
    /// edges. Empty: the canvas fills the view. Headless views are always filled.
    std::function<float()> canvasAspect;
    float canvasStretch = 1.05f;

    /// The window's title. Empty: "Leg Doctor".
    std::string title;
    /// Where assets are looked for when --assets is not given. Empty: the built game's assets folder.
    std::string defaultAssets;
};

}  // namespace eng::platform
