#pragma once

#include <cstdint>

namespace eng {

class Node;

/// Something that changes a node over time. A node owns the actions it runs; the engine steps them
/// once per frame while the node is in the running scene. Concrete actions live in engine/action.
class Action {
  public:
    Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    virtual ~Action() = default;

    /// Called once when the node starts running the action (and again when a repeat restarts it).
    virtual void start(Node* target) { target_ = target; }
    /// Advances by dt seconds of game time.
    virtual void step(double dt) = 0;
    virtual bool done() const = 0;
    /// True for an action that never ends by itself (a repeat without end).
    virtual bool endless() const { return false; }
    /// Called when the action finishes or is stopped; the target is not touched afterwards.
    virtual void stop() { target_ = nullptr; }

    Node* target() const { return target_; }

  protected:
    Node* target_ = nullptr;

  private:
    friend class Node;
    std::uint64_t bornFrame_ = 0;  // actions run from the frame after the one that started them
    bool dead_ = false;            // stopped while the node was stepping; erased afterwards
};

}  // namespace eng
