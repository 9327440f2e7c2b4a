#include "engine/render/scene_walk.h"

namespace eng::render {
namespace {
void visit(Node& node, const Affine& parentWorld, DrawList& out) {
    if (!node.visible()) return;
    const Affine world = parentWorld * node.nodeToParent();
    const auto& kids = node.sortedChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) visit(*kids[i], world, out);
    node.draw(out, world, static_cast<float>(node.opacity()) / 255.0f);
    for (; i < kids.size(); ++i) visit(*kids[i], world, out);
}
}  // namespace

void collect(Node& root, DrawList& out) {
    Affine parent = Affine::identity();
    if (root.parent()) parent = root.parent()->nodeToWorld();
    visit(root, parent, out);
}

}  // namespace eng::render
