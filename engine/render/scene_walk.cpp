/*
 * Walks node trees recursively, carrying each node's world transform down where positions matter,
 * to fill a draw list in painting order or to collect the texture ids a tree refers to. The entry
 * points at the end seed the transform from the root's parent, so a subtree lands where it would
 * in the full scene. Ids are appended as they are met, so duplicates stay in the output.
 */
#include "engine/render/scene_walk.h"

#include <cmath>

#include "engine/scene/particle_system.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"

namespace eng::render {
namespace {
void visit(Node& node, const Affine& parentWorld, DrawList& out, const Rect* visible) {
    if (!node.visible()) return;
    const Affine world = parentWorld * node.nodeToParent();
    const auto& kids = node.sortedChildren();
    std::size_t i = 0;
    // The index carries on into the loop after the node's own drawing, which relies on
    // sortedChildren() being in ascending z: children at -2 and -1 come before the node, those
    // from 0 on after it.
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) visit(*kids[i], world, out, visible);
    // Every kind of node multiplies its colours' alpha by its opacity: at 0 nothing of it shows.
    if (node.opacity() > 0) {
        // The mark limits culling to what this node has just added.
        const DrawList::Mark mark = out.mark();
        node.draw(out, world, static_cast<float>(node.opacity()) / 255.0f);
        out.cullSince(mark, visible);
    }
    for (; i < kids.size(); ++i) visit(*kids[i], world, out, visible);
}

// The pictures a node itself draws. A sprite's or a bar's picture only where `ownImage` says so; any
// other kind says what it draws by drawing, in full view.
void ownPictures(Node& node, bool ownImage, std::vector<int>& out, DrawList& scratch) {
    if (const auto* s = dynamic_cast<const Sprite*>(&node)) {
        if (ownImage) out.push_back(s->imageId());
    } else if (const auto* bar = dynamic_cast<const ProgressBar*>(&node)) {
        if (ownImage) out.push_back(bar->sprite().imageId());
    } else if (const auto* p = dynamic_cast<const ParticleSystem*>(&node)) {
        out.push_back(p->texture());
    } else {
        scratch.clear();
        node.draw(scratch, Affine::identity(), 1.0f);
        for (const DrawBatch& b : scratch.batches()) out.push_back(b.texture);
    }
}

void gather(Node& node, std::vector<int>& out, DrawList& scratch) {
    ownPictures(node, true, out, scratch);
    for (std::size_t i = 0; i < node.childCount(); ++i) gather(*node.childAt(i), out, scratch);
}

bool pixelForPixel(const Affine& w, Vec2 viewScale) {
    // The sign is ignored, so mirrored pictures pass: a node scale of -0.5 under a view scale of 2
    // gives -1. A quarter turn has non-zero b and c and counts as stretched.
    auto one = [](float v) { return std::fabs(std::fabs(v) - 1.0f) < 1e-4f; };
    return w.b == 0 && w.c == 0 && one(w.a * viewScale.x) && one(w.d * viewScale.y);
}

void stretched(Node& node, const Affine& parentWorld, Vec2 viewScale, std::vector<int>& out,
               DrawList& scratch) {
    const Affine world = parentWorld * node.nodeToParent();
    ownPictures(node, !pixelForPixel(world, viewScale), out, scratch);
    for (std::size_t i = 0; i < node.childCount(); ++i)
        stretched(*node.childAt(i), world, viewScale, out, scratch);
}
}  // namespace

void stretchedImages(Node& root, Vec2 viewScale, std::vector<int>& out, DrawList& scratch) {
    Affine parent = Affine::identity();
    if (root.parent()) parent = root.parent()->nodeToWorld();
    stretched(root, parent, viewScale, out, scratch);
}

void usedTextures(Node& root, std::vector<int>& out, DrawList& scratch) {
    gather(root, out, scratch);
}

void collect(Node& root, DrawList& out, const Rect* visible) {
    Affine parent = Affine::identity();
    if (root.parent()) parent = root.parent()->nodeToWorld();
    visit(root, parent, out, visible);
}

}  // namespace eng::render
