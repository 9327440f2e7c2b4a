#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/affine.h"
#include "engine/base/rect.h"
#include "engine/base/vec2.h"
#include "engine/scene/action.h"
#include "engine/scene/touch.h"

namespace eng {

class DrawList;

/// A node of the scene graph. The tree owns its nodes: a parent owns its children, the director owns
/// the scenes. Everything else (game code included) holds plain non-owning pointers.
///
/// Coordinates are design units with the origin bottom-left and y up; rotations are degrees clockwise.
/// A node's position is where its anchor point sits in the parent, except for nodes that are positioned
/// by their bottom-left corner (layers and scenes), which still scale and rotate about their anchor.
///
/// Removing a node is always safe, also from inside one of its own callbacks: a removed node is cleaned
/// up at once (actions, schedules and listeners stop) and destroyed at the end of the frame.
class Node {
  public:
    Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    /// What the control driver's tree calls this node: scene, layer, sprite, progress, particles, skeleton,
    /// node.
    virtual std::string_view kind() const { return "node"; }
    /// The class name reported for a scene's layer; game classes override it.
    virtual std::string_view className() const { return kind(); }
    /// Unique among all nodes of the run: tells a node from a later one that reuses its address.
    std::uint64_t serial() const { return serial_; }

    // --- tree ---------------------------------------------------------------------------------------
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        adopt(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }
    /// Removes and (at the end of the frame) destroys the child. With cleanup its actions and schedules stop.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Node* childAt(std::size_t i) const { return children_[i].get(); }
    /// The first child added (whatever the z-orders) carrying this tag, or null.
    Node* childByTag(int tag) const;
    /// The first child added (whatever the z-orders), or null.
    Node* firstChild() const;
    /// Children in drawing order: by z-order, ties in order of addition.
    const std::vector<std::unique_ptr<Node>>& sortedChildren();

    // --- geometry -----------------------------------------------------------------------------------
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) {
        position_ = p;
        transformDirty_ = true;
    }
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    /// The uniform scale; meaningful when both axes agree.
    float scale() const { return scaleX_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float s);
    void setScaleY(float s);
    float rotation() const { return rotation_; }
    void setRotation(float degreesClockwise);
    /// Turn about the vertical axis, degrees: the node narrows by its cosine.
    float rotationY() const { return rotationY_; }
    void setRotationY(float degrees);
    /// Layers and scenes are placed by their bottom-left corner whatever their anchor.
    bool positionsByCorner() const { return byCorner_; }
    void setPositionsByCorner(bool byCorner);

    Affine nodeToParent() const;
    Affine nodeToWorld() const;
    Affine worldToNode() const { return nodeToWorld().inverse(); }
    Vec2 toNodeSpace(Vec2 world) const { return worldToNode().apply(world); }
    Vec2 toWorldSpace(Vec2 local) const { return nodeToWorld().apply(local); }
    /// The content rectangle through the node-to-parent transform, as an axis-aligned box in the parent.
    Rect boundingBox() const;

    // --- appearance ---------------------------------------------------------------------------------
    std::uint8_t opacity() const { return opacity_; }
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    int localZOrder() const { return z_; }
    /// Changing the z-order re-sorts the parent's children; the node then draws after others of equal z.
    void setLocalZOrder(int z);
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    /// Appends this node's own picture (not its children's) to the frame's draw list. `world` is the
    /// node-to-world transform; `alpha` (0..1) is this node's opacity, which its children do not inherit.
    virtual void draw(DrawList& /*list*/, const Affine& /*world*/, float /*alpha*/) const {}

    // --- actions ------------------------------------------------------------------------------------
    Action* runAction(std::unique_ptr<Action> action);
    void stopAction(Action* action);
    void stopAllActions();
    /// Running actions; an action stopped or finished no longer counts.
    int numberOfRunningActions() const;
    /// Running actions that will end by themselves (endless repeats left out).
    int numberOfEndingActions() const;

    // --- schedules ----------------------------------------------------------------------------------
    using TimerFn = std::function<void(float dt)>;
    /// Calls fn every interval seconds (0: every frame), after an initial delay, `repeat` extra times
    /// (kForever for no end). The key names the schedule for unschedule; a new schedule with a key in use
    /// replaces the old one.
    static constexpr unsigned kForever = 0xFFFFFFFFu;
    void schedule(TimerFn fn, std::string key, float interval = 0.0f, unsigned repeat = kForever,
                  float delay = 0.0f);
    void scheduleOnce(TimerFn fn, std::string key, float delay);
    void unschedule(std::string_view key);
    void unscheduleAll();
    bool isScheduled(std::string_view key) const;

    // --- input --------------------------------------------------------------------------------------
    void setTouchListener(TouchListener l);
    void setKeyListener(KeyListener l);
    TouchListener* touchListener() { return touch_ ? &*touch_ : nullptr; }
    KeyListener* keyListener() { return key_ ? &*key_ : nullptr; }
    /// Whether this node's listeners take events (the scenes' "enable / disable the layer's listeners").
    bool listenersEnabled() const { return listenersEnabled_; }
    void setListenersEnabled(bool e) { listenersEnabled_ = e; }

    // --- lifecycle ----------------------------------------------------------------------------------
    /// True while the node is in the running scene: only then do its actions and schedules advance.
    bool isRunning() const { return running_; }
    /// Entered into / left from the running scene (recursively). Called by the director and the tree.
    void enter();
    void exit();
    /// Stops actions, schedules and listeners, recursively.
    void cleanup();

  protected:
    /// Hooks for a node's own work at those moments, called on each node of the subtree (parents first).
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void onCleanup() {}

  public:
    /// Steps timers and actions by dt; frame is the frame being stepped. Called by the update list.
    void stepFrame(double dt, std::uint64_t frame);
    bool hasWork() const;

  private:
    struct Timer {
        TimerFn fn;
        std::string key;
        double interval = 0;
        double delay = 0;
        unsigned repeatsLeft = kForever;  // further calls after the first
        double elapsed = 0;
        double nextAt = 0;
        double lastFired = 0;
        bool dead = false;
        std::uint64_t bornFrame = 0;
    };

    void adopt(std::unique_ptr<Node> child, int z);
    std::unique_ptr<Node> detach(Node* child);
    void ensureRegistered();
    void compactWork();
    void stepTimers(double dt, std::uint64_t frame);
    void markTransformDirty() { transformDirty_ = true; }

    // What stepping a frame touches comes first, together.
    std::vector<std::unique_ptr<Action>> actions_;
    std::vector<std::unique_ptr<Timer>> timers_;
    Vec2 position_;
    int stepping_ = 0;
    bool running_ = false;
    bool hasDead_ = false;
    mutable bool transformDirty_ = true;
    std::uint8_t opacity_ = 255;
    std::size_t updateSlot_ = kNoSlot;

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    bool childrenDirty_ = false;

    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, rotationY_ = 0;
    bool byCorner_ = false;
    mutable Affine transform_;

    bool visible_ = true;
    int z_ = 0;
    std::uint64_t arrival_ = 0;  // ties of z: drawn in this order (renewed by a z-order change)
    std::uint64_t added_ = 0;    // when the parent took it
    std::uint64_t serial_;
    int tag_ = -1;

    std::optional<TouchListener> touch_;
    std::optional<KeyListener> key_;
    bool listenersEnabled_ = true;

    friend class UpdateList;
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
};

}  // namespace eng
