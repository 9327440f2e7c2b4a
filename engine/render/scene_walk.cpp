#include "engine/render/scene_walk.h"

namespace eng::render {
namespace {
void visit(Node& node, const Affine& parentWorld, DrawList& out, const Rect* visible) {
    if (!node.visible()) return;
    const Affine world = parentWorld * node.nodeToParent();
    const auto& kids = node.sortedChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) visit(*kids[i], world, out, visible);
    // Every kind of node multiplies its colours' alpha by its opacity: at 0 nothing of it shows.
    if (node.opacity() > 0) {
        const DrawList::Mark mark = out.mark();
        node.draw(out, world, static_cast<float>(node.opacity()) / 255.0f);
        out.cullSince(mark, visible);
    }
    for (; i < kids.size(); ++i) visit(*kids[i], world, out, visible);
}
}  // namespace

void collect(Node& root, DrawList& out, const Rect* visible) {
    Affine parent = Affine::identity();
    if (root.parent()) parent = root.parent()->nodeToWorld();
    visit(root, parent, out, visible);
}

}  // namespace eng::render
