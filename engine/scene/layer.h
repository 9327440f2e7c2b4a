#pragma once

#include <memory>

#include "engine/scene/node.h"

namespace eng {

/// A full-screen container. Placed by its bottom-left corner, it scales and rotates about its anchor
/// (the centre unless changed), so a layer scaled down vertically shrinks toward the middle of the screen.
class Layer : public Node {
  public:
    /// A layer the size of the visible canvas.
    static std::unique_ptr<Layer> create();
    std::string_view kind() const override { return "layer"; }

    /// The canvas size new layers and scenes take (the design resolution); set by the director.
    static void setCanvasSize(Size s);
    static Size canvasSize();

  protected:
    Layer();
};

/// The root of a running tree; the director owns it. Its game layer is its first child.
class Scene : public Node {
  public:
    static std::unique_ptr<Scene> create();
    std::string_view kind() const override { return "scene"; }

    /// The class name of the scene's layer, as the control driver reports it.
    std::string_view className() const override;

  protected:
    Scene();
};

}  // namespace eng
