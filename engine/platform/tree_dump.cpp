/*
 * Writes the running scene as a flat JSON list of nodes. A first pass walks the tree in drawing
 * order, gathering each node with its world transform and whether it is shown; a second writes the
 * entries. An entry's index becomes the node's id, so the list must not be sorted or filtered
 * between the two. The caller must have a JSON object open, because only members are written.
 */
#include "engine/platform/tree_dump.h"

#include <vector>

#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"

namespace eng::platform {
namespace {
struct Entry {
    Node* node;
    // True only when the node and its ancestors from the scene down are all visible; the node's
    // own flag is written separately as "visible".
    bool shown;
    int parent;  // index of the parent's entry, -1 for none
    Affine world;
};

// Parents come after their negative-z children in drawing order, so a node's entry index is kept for
// its children by filling it in once it is known.
void order(Node* node, bool parentShown, int parent, const Affine& parentWorld, std::vector<Entry>& out,
           std::vector<std::size_t>& pendingKids) {
    const bool shown = parentShown && node->visible();
    const Affine world = parentWorld * node->nodeToParent();
    const auto& kids = node->sortedChildren();
    std::size_t i = 0;
    const std::size_t pendingFrom = pendingKids.size();
    // Relies on the children being sorted by z: the loop stops at the first one that is not
    // negative, and the loop after the node's own entry carries on from there.
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) {
        pendingKids.push_back(out.size());
        order(kids[i].get(), shown, -1, world, out, pendingKids);
    }
    const int self = static_cast<int>(out.size());
    for (std::size_t k = pendingFrom; k < pendingKids.size(); ++k) out[pendingKids[k]].parent = self;
    pendingKids.resize(pendingFrom);
    out.push_back({node, shown, parent, world});
    // These children are drawn over the node, whose index is known by now, so they get it
    // directly.
    for (; i < kids.size(); ++i) order(kids[i].get(), shown, self, world, out, pendingKids);
}

const std::string* imageOf(const Node* n) {
    const Sprite* s = dynamic_cast<const Sprite*>(n);
    // A progress bar is not a sprite itself but holds one, whose image is reported for it.
    if (!s) {
        if (const auto* bar = dynamic_cast<const ProgressBar*>(n)) s = &bar->sprite();
    }
    // An empty image name counts as no image and ends up as null in the answer.
    return s && !s->image().empty() ? &s->image() : nullptr;
}
}  // namespace

void writeTree(JsonWriter& w, Director& director) {
    Scene* scene = director.runningScene();
    w.key("scene");
    if (scene) {
        w.value(scene->className());
    } else {
        w.null();
    }
    w.key("stack").value(static_cast<std::uint64_t>(director.stackDepth()));
    if (director.fade()) w.key("fading").value(true);

    std::vector<Entry> nodes;
    std::vector<std::size_t> pendingKids;
    // With no running scene the list stays empty: "scene" is null and "nodes" is an empty array.
    if (scene) {
        // The walk starts at the scene, so the transform of whatever lies above it is brought in
        // here; otherwise positions would miss it.
        const Affine above = scene->parent() ? scene->parent()->nodeToWorld() : Affine::identity();
        order(scene, true, -1, above, nodes, pendingKids);
    }

    w.key("nodes").beginArray();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node* n = nodes[i].node;
        const Affine& world = nodes[i].world;
        const Size cs = n->contentSize();
        // The anchor is a fraction of the content size. For a 100 by 50 node anchored at 0.5, 0.5
        // the local point is (50, 25), which the world transform then places.
        const Vec2 anchor = world.apply({n->anchorPoint().x * cs.width, n->anchorPoint().y * cs.height});
        const Rect box = world.applyToRect({0, 0, cs.width, cs.height});
        w.beginObject();
        w.key("id").value(static_cast<int>(i));
        w.key("parent");
        if (nodes[i].parent >= 0) {
            w.value(nodes[i].parent);
        } else {
            w.null();
        }
        w.key("kind").value(n->kind());
        w.key("image");
        if (const std::string* image = imageOf(n)) {
            w.value(*image);
        } else {
            w.null();
        }
        w.key("tag").value(n->tag());
        w.key("z").value(n->localZOrder());
        w.key("visible").value(n->visible());
        w.key("shown").value(nodes[i].shown);
        w.key("opacity").value(static_cast<int>(n->opacity()));
        w.key("x").value(anchor.x);
        w.key("y").value(anchor.y);
        w.key("box")
            .beginArray()
            .value(box.origin.x)
            .value(box.origin.y)
            .value(box.size.width)
            .value(box.size.height);
        w.endArray();
        w.key("scale").beginArray().value(n->scaleX()).value(n->scaleY()).endArray();
        w.key("rotation").value(n->rotation());
        w.key("actions").value(n->numberOfRunningActions());
        w.endObject();
    }
    w.endArray();
}

}  // namespace eng::platform
