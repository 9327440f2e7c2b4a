#include "engine/scene/update_list.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace eng {

UpdateList& UpdateList::instance() {
    static UpdateList list;
    return list;
}

void UpdateList::add(Node* node) {
    node->updateSlot_ = nodes_.size();
    nodes_.push_back(node);
}

void UpdateList::remove(Node* node) {
    if (node->updateSlot_ < nodes_.size() && nodes_[node->updateSlot_] == node)
        nodes_[node->updateSlot_] = nullptr;
    node->updateSlot_ = Node::kNoSlot;
    holes_ = true;
}

void UpdateList::prefetch(std::size_t i, std::size_t count) const {
    // Stepping a node follows pointers all over the heap (node, its action list, the action): ask for
    // the nodes a few places ahead early, each step one link further along.
    if (i + 6 < count) __builtin_prefetch(nodes_[i + 6]);
    if (i + 3 < count) {
        if (const Node* n = nodes_[i + 3]) __builtin_prefetch(n->actions_.data());
    }
    if (i + 1 < count) {
        const Node* n = nodes_[i + 1];
        if (n && !n->actions_.empty()) __builtin_prefetch(n->actions_.front().get());
    }
}

void UpdateList::step(double dt) {
    ++frame_;
    const std::size_t count = nodes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        prefetch(i, count);
        Node* node = nodes_[i];
        if (node && node->isRunning()) node->stepFrame(dt, frame_);
    }
    if (!holes_ && !idle_) return;
    // Drop the holes and the nodes whose work has all finished, keeping the order of the rest.
    std::size_t out = 0;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        Node* node = nodes_[i];
        if (!node) continue;
        if (!node->hasWork()) {
            node->updateSlot_ = Node::kNoSlot;
            continue;
        }
        node->updateSlot_ = out;
        nodes_[out++] = node;
    }
    nodes_.resize(out);
    holes_ = idle_ = false;
}

void UpdateList::release(std::unique_ptr<Node> node) {
    if (node) released_.push_back(std::move(node));
}

void UpdateList::drain() {
    // Destroying a node may release more (a destructor that removes others); loop until quiet.
    while (!released_.empty()) {
        std::vector<std::unique_ptr<Node>> batch;
        batch.swap(released_);
        batch.clear();
    }
}

}  // namespace eng
