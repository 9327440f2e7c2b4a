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
    if (node->updateSlot_ < nodes_.size() && nodes_[node->updateSlot_] == node) nodes_[node->updateSlot_] = nullptr;
    node->updateSlot_ = Node::kNoSlot;
    holes_ = true;
}

void UpdateList::step(double dt) {
    ++frame_;
    stepping_ = true;
    const std::size_t count = nodes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node* node = nodes_[i];
        if (node && node->isRunning()) node->stepFrame(dt, frame_);
    }
    stepping_ = false;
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
    holes_ = false;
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
