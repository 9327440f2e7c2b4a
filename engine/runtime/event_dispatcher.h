#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/touch.h"

namespace eng {

class Node;

/// Delivers touches and keys to the listeners of the running scene's nodes. Listeners of nodes drawn
/// on top are asked first; the node whose began handler returns true claims the touch and receives its
/// moved and ended events; a swallowing claimer hides the touch from the nodes below.
class EventDispatcher {
  public:
    /// All input off (scene transitions) or back on.
    void setEnabled(bool e) { enabled_ = e; }
    bool enabled() const { return enabled_; }
    /// During a scene transition touches are held back, while keys (Back) still reach the incoming scene.
    void setTransitioning(bool t) { transitioning_ = t; }
    bool transitioning() const { return transitioning_; }

    /// Touch events in world coordinates (design units) for the scene rooted at root.
    void touchBegan(Node* root, Vec2 p, int id = 0);
    void touchMoved(Node* root, Vec2 p, int id = 0);
    void touchEnded(Node* root, Vec2 p, int id = 0);
    /// A key released: every enabled key listener of the scene hears it, top first.
    void keyReleased(Node* root, int code);

    /// Forgets the touch in progress (the scene changed under it).
    void cancelTouches() {
        claimers_.clear();
        touching_ = false;
    }

  private:
    static void collect(Node* node, std::vector<Node*>& out, bool keys);
    static bool reachable(Node* root, Node* node);
    /// The claimers still in the tree under root, in the order they claimed.
    std::vector<Node*> liveClaimers(Node* root) const;

    bool enabled_ = true;
    bool transitioning_ = false;
    bool touching_ = false;
    Touch touch_;
    // Claimers by serial, not by pointer: one removed mid-touch may be destroyed before the touch ends.
    std::vector<std::uint64_t> claimers_;
};

}  // namespace eng
