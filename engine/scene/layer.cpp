/*
 * Layers and scenes copy one shared canvas size when they are built, so a later change of that
 * size reaches just those made after it.
 */
#include "engine/scene/layer.h"

namespace eng {
namespace {
Size g_canvas{768, 1024};
}

void Layer::setCanvasSize(Size s) {
    g_canvas = s;
}
Size Layer::canvasSize() {
    return g_canvas;
}

Layer::Layer() {
    setPositionsByCorner(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(g_canvas);
}

std::unique_ptr<Layer> Layer::create() {
    return std::unique_ptr<Layer>(new Layer());
}

Scene::Scene() {
    setPositionsByCorner(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Layer::canvasSize());
}

std::unique_ptr<Scene> Scene::create() {
    return std::unique_ptr<Scene>(new Scene());
}

std::string_view Scene::className() const {
    const Node* layer = firstChild();
    // This is the child added earliest, whatever its z order; an empty scene reports its own kind.
    return layer ? layer->className() : kind();
}

}  // namespace eng
