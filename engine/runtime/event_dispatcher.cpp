/*
 * Routes input by listing the nodes under root in drawing order and going through that list
 * backwards, so the node drawn last is asked first. A touch's began stores the serials of the
 * nodes that accept it, and moved and ended look those serials up again in the tree as it then
 * stands. One touch is followed at a time; moved and ended events with another id are dropped. A
 * handler may change the tree, so each target is checked again just before its call.
 */
#include "engine/runtime/event_dispatcher.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace eng {

void EventDispatcher::collect(Node* node, std::vector<Node*>& out, bool keys) {
    // Drawing order: children below zero, the node itself, then the rest.
    const auto& kids = node->sortedChildren();
    // The index carries over from the first loop to the second: children at z -1, 0 and 5 give the
    // order -1, this node, 0, 5.
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) collect(kids[i].get(), out, keys);
    if (keys ? node->keyListener() != nullptr : node->touchListener() != nullptr) out.push_back(node);
    for (; i < kids.size(); ++i) collect(kids[i].get(), out, keys);
}

// Climbs the parent links, so a node that a handler has just detached fails here, its parent link
// being null.
bool EventDispatcher::reachable(Node* root, Node* node) {
    for (Node* n = node; n; n = n->parent()) {
        if (n == root) return node->isRunning();
    }
    return false;
}

std::vector<Node*> EventDispatcher::liveClaimers(Node* root) const {
    std::vector<Node*> live;
    if (!root || claimers_.empty()) return live;
    std::vector<Node*> nodes;
    collect(root, nodes, false);
    // A serial with no matching node is passed over silently.
    for (std::uint64_t serial : claimers_) {
        for (Node* n : nodes) {
            if (n->serial() == serial) live.push_back(n);
        }
    }
    return live;
}

void EventDispatcher::touchBegan(Node* root, Vec2 p, int id) {
    // A new touch drops the previous one even when it is itself refused below.
    claimers_.clear();
    touching_ = false;
    if (!enabled_ || transitioning_ || !root) return;
    touch_ = Touch{id, p, p, p};
    touching_ = true;
    std::vector<Node*> nodes;
    collect(root, nodes, false);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        Node* n = *it;
        if (!reachable(root, n) || !n->listenersEnabled()) continue;
        TouchListener* l = n->touchListener();
        if (!l || !l->began) continue;
        // Read before the call, because the handler may replace the listener that l points to.
        const bool swallow = l->swallow;
        if (l->began(touch_)) {
            claimers_.push_back(n->serial());
            // Without swallowing, the search goes on, so one touch can have several claimers.
            if (swallow) break;
        }
    }
}

void EventDispatcher::touchMoved(Node* root, Vec2 p, int id) {
    if (!enabled_ || transitioning_ || !touching_ || id != touch_.id) return;
    touch_.previous = touch_.location;
    touch_.location = p;
    for (Node* n : liveClaimers(root)) {
        if (!reachable(root, n) || !n->listenersEnabled()) continue;
        if (TouchListener* l = n->touchListener(); l && l->moved) l->moved(touch_);
    }
}

void EventDispatcher::touchEnded(Node* root, Vec2 p, int id) {
    if (!touching_ || id != touch_.id) return;
    touching_ = false;
    touch_.previous = touch_.location;
    touch_.location = p;
    // With input off the touch still ends and its claimers are forgotten; just the handler calls
    // are left out.
    const bool deliver = enabled_ && !transitioning_;
    const std::vector<Node*> claimers = deliver ? liveClaimers(root) : std::vector<Node*>{};
    claimers_.clear();
    for (Node* n : claimers) {
        if (!reachable(root, n) || !n->listenersEnabled()) continue;
        if (TouchListener* l = n->touchListener(); l && l->ended) l->ended(touch_);
    }
}

void EventDispatcher::keyReleased(Node* root, int code) {
    if (!enabled_ || !root) return;
    std::vector<Node*> nodes;
    collect(root, nodes, true);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        Node* n = *it;
        if (!reachable(root, n) || !n->listenersEnabled()) continue;
        if (KeyListener* l = n->keyListener(); l && l->released) l->released(code);
    }
}

}  // namespace eng
