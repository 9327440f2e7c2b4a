#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Node;

/// The nodes that have actions or schedules, stepped once per frame in the order they first asked,
/// and the nodes removed during the frame, destroyed when it ends. One per process.
class UpdateList {
  public:
    static UpdateList& instance();

    void add(Node* node);
    void remove(Node* node);

    /// Steps every registered running node by dt. Work started during the step waits for the next frame.
    void step(double dt);
    /// The frame being stepped, or the last one stepped.
    std::uint64_t frame() const { return frame_; }

    /// A registered node has run out of work: the next step drops it.
    void noteIdle() { idle_ = true; }

    /// Keeps a removed node alive until the end of the frame.
    void release(std::unique_ptr<Node> node);
    /// Destroys the released nodes (end of frame).
    void drain();

  private:
    void prefetch(std::size_t i, std::size_t count) const;

    std::vector<Node*> nodes_;
    std::vector<std::unique_ptr<Node>> released_;
    std::uint64_t frame_ = 0;
    bool holes_ = false;  // a node left the list
    bool idle_ = false;   // a node may have no work left
};

}  // namespace eng
