/*
 * Keeps the scene tree: child ownership and drawing order, cached transforms, and the actions and
 * timers that run on a node. Starting work registers the node with UpdateList, and a frame step
 * runs its timers first, then its actions. Stopped work is marked dead and erased once no step of
 * the node is under way, so a callback may stop anything, even the item that is calling it.
 * Entering and leaving the running scene spread from parent to children, and a node that stops
 * running in mid-step skips the rest of its work.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/update_list.h"

namespace eng {
namespace {
std::uint64_t g_arrival = 0;
std::uint64_t g_serial = 0;
// Slack for rounding: many added steps of 1/60 can land just under the due time, which would delay
// a timer by a frame.
constexpr double kTimeEps = 1e-6;

float radians(float deg) {
    return deg * std::numbers::pi_v<float> / 180.0f;
}
}  // namespace

Node::Node() : arrival_(++g_arrival), serial_(++g_serial) {}

Node::~Node() {
    if (updateSlot_ != kNoSlot) UpdateList::instance().remove(this);
}

// --- tree ---------------------------------------------------------------------------------------

void Node::adopt(std::unique_ptr<Node> child, int z) {
    if (!child) return;
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    // A later z change renews arrival_ but leaves added_ alone, so added_ still tells which child
    // came first.
    raw->arrival_ = raw->added_ = ++g_arrival;
    children_.push_back(std::move(child));
    childrenDirty_ = true;
    // Comes last, so that onEnter already sees the parent and the z order.
    if (running_) raw->enter();
}

std::unique_ptr<Node> Node::detach(Node* child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent_ != this) return;
    // Cleanup and exit run while the child is still attached, so their hooks can reach the parent.
    if (cleanupChild) child->cleanup();
    if (child->running_) child->exit();
    // Ownership passes to UpdateList instead of ending here; a child may be removed from inside
    // its own callback.
    UpdateList::instance().release(detach(child));
}

void Node::removeFromParent(bool cleanupSelf) {
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::removeAllChildren(bool cleanupChildren) {
    while (!children_.empty()) removeChild(children_.back().get(), cleanupChildren);
}

Node* Node::childByTag(int t) const {
    Node* found = nullptr;
    for (const auto& c : children_) {
        // Sorting reorders children_, so position says nothing about age; among equal tags the
        // earliest added wins.
        if (c->tag_ == t && (!found || c->added_ < found->added_)) found = c.get();
    }
    return found;
}

Node* Node::firstChild() const {
    Node* found = nullptr;
    for (const auto& c : children_) {
        if (!found || c->added_ < found->added_) found = c.get();
    }
    return found;
}

const std::vector<std::unique_ptr<Node>>& Node::sortedChildren() {
    if (childrenDirty_) {
        std::sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
            // The sort is not stable, so arrival settles equal z. Children (z 0, arrival 7), (z 0,
            // arrival 9) and (z -1, arrival 12) come out as 12, 7, 9.
            return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
        });
        childrenDirty_ = false;
    }
    return children_;
}

void Node::setLocalZOrder(int z) {
    z_ = z;
    // A fresh arrival puts the node above siblings of the same z, even if its z did not change.
    arrival_ = ++g_arrival;
    if (parent_) parent_->childrenDirty_ = true;
}

// --- geometry -----------------------------------------------------------------------------------

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markTransformDirty();
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
    markTransformDirty();
}
void Node::setScale(float s) {
    setScale(s, s);
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}
void Node::setScaleX(float s) {
    scaleX_ = s;
    markTransformDirty();
}
void Node::setScaleY(float s) {
    scaleY_ = s;
    markTransformDirty();
}
void Node::setRotation(float deg) {
    rotation_ = deg;
    markTransformDirty();
}
void Node::setRotationY(float deg) {
    rotationY_ = deg;
    markTransformDirty();
}
void Node::setPositionsByCorner(bool byCorner) {
    byCorner_ = byCorner;
    markTransformDirty();
}

Affine Node::nodeToParent() const {
    // The cache holds just this node's own transform, so moving a parent does not make it stale.
    // Whatever changes an input used below must mark it dirty.
    if (!transformDirty_) return transform_;
    // A turn about the vertical axis is drawn as a horizontal squeeze: 60 degrees halves the
    // width, 90 flattens it to nothing, and beyond that the picture is mirrored.
    const float sx = rotationY_ == 0.0f ? scaleX_ : scaleX_ * std::cos(radians(rotationY_));
    const float sy = scaleY_;
    float c = 1.0f, s = 0.0f;
    if (rotation_ != 0.0f) {
        c = std::cos(radians(rotation_));
        s = std::sin(radians(rotation_));
    }
    // Clockwise rotation in a y-up space.
    Affine m{sx * c, -sx * s, sy * s, sy * c, 0, 0};
    const Vec2 ap{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    const Vec2 base = byCorner_ ? position_ + ap : position_;
    // The shift puts the anchor point on base. For size 100 x 50, anchor (0.5, 0.5), scale 2 and
    // position (10, 10), ap is (50, 25), so the shift is (-90, -40); placed by corner, base is
    // (60, 35) and the shift is (-40, -15).
    m.tx = base.x - (m.a * ap.x + m.c * ap.y);
    m.ty = base.y - (m.b * ap.x + m.d * ap.y);
    transform_ = m;
    transformDirty_ = false;
    return m;
}

Affine Node::nodeToWorld() const {
    Affine m = nodeToParent();
    // Parents multiply from the left, so a point goes through this node's transform first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParent() * m;
    return m;
}

Rect Node::boundingBox() const {
    return nodeToParent().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- actions ------------------------------------------------------------------------------------

Action* Node::runAction(std::unique_ptr<Action> action) {
    if (!action) return nullptr;
    Action* raw = action.get();
    // stepFrame skips work born in the current frame, so an action started by a callback gets no
    // partial first frame.
    raw->bornFrame_ = UpdateList::instance().frame();
    raw->start(this);
    actions_.push_back(std::move(action));
    ensureRegistered();
    return raw;
}

void Node::stopAction(Action* action) {
    for (auto& a : actions_) {
        if (a.get() == action && !a->dead_) {
            a->dead_ = true;
            a->stop();
            hasDead_ = true;
        }
    }
    // Erasing during a step would shift the entries under the loop's index and destroy an action
    // whose step is still executing.
    if (stepping_ == 0) compactWork();
}

void Node::stopAllActions() {
    for (auto& a : actions_) {
        if (!a->dead_) {
            a->dead_ = true;
            a->stop();
            hasDead_ = true;
        }
    }
    if (stepping_ == 0) compactWork();
}

int Node::numberOfRunningActions() const {
    return static_cast<int>(
        std::count_if(actions_.begin(), actions_.end(), [](const auto& a) { return !a->dead_; }));
}

int Node::numberOfEndingActions() const {
    return static_cast<int>(std::count_if(actions_.begin(), actions_.end(),
                                          [](const auto& a) { return !a->dead_ && !a->endless(); }));
}

// --- schedules ----------------------------------------------------------------------------------

void Node::schedule(TimerFn fn, std::string key, float interval, unsigned repeat, float delay) {
    // Replaces a live timer of the same key, and must come before key is moved from.
    unschedule(key);
    auto t = std::make_unique<Timer>();
    t->fn = std::move(fn);
    t->key = std::move(key);
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->repeatsLeft = repeat;
    // The delay, if there is one, stands in for the first interval. Interval 0.5, repeat 2 and
    // delay 1 fire at 1.0, 1.5 and 2.0: repeat counts the calls after the first.
    t->nextAt = t->delay > 0 ? t->delay : t->interval;
    t->bornFrame = UpdateList::instance().frame();
    timers_.push_back(std::move(t));
    ensureRegistered();
}

void Node::scheduleOnce(TimerFn fn, std::string key, float delay) {
    // With a delay of 0 the call comes at the first step in a later frame.
    schedule(std::move(fn), std::move(key), 0, 0, delay);
}

void Node::unschedule(std::string_view key) {
    for (auto& t : timers_) {
        if (!t->dead && t->key == key) {
            t->dead = true;
            hasDead_ = true;
        }
    }
    if (stepping_ == 0) compactWork();
}

void Node::unscheduleAll() {
    for (auto& t : timers_) t->dead = true;
    hasDead_ = hasDead_ || !timers_.empty();
    if (stepping_ == 0) compactWork();
}

bool Node::isScheduled(std::string_view key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [key](const auto& t) { return !t->dead && t->key == key; });
}

// --- input --------------------------------------------------------------------------------------

void Node::setTouchListener(TouchListener l) {
    touch_ = std::move(l);
}
void Node::setKeyListener(KeyListener l) {
    key_ = std::move(l);
}

// --- lifecycle ----------------------------------------------------------------------------------

void Node::enter() {
    running_ = true;
    onEnter();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->enter();
}

void Node::exit() {
    running_ = false;
    onExit();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->exit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    listenersEnabled_ = false;
    onCleanup();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

void Node::ensureRegistered() {
    if (updateSlot_ == kNoSlot) UpdateList::instance().add(this);
}

bool Node::hasWork() const {
    return !actions_.empty() || !timers_.empty();
}

void Node::compactWork() {
    if (!hasDead_) return;
    std::erase_if(actions_, [](const auto& a) { return a->dead_; });
    std::erase_if(timers_, [](const auto& t) { return t->dead; });
    hasDead_ = false;
    if (!hasWork() && updateSlot_ != kNoSlot) UpdateList::instance().noteIdle();
}

void Node::stepTimers(double dt, std::uint64_t frame) {
    // Timers and actions are held by pointer, so callbacks that start or stop work do not move them.
    for (std::size_t i = 0; i < timers_.size() && running_; ++i) {
        Timer* t = timers_[i].get();
        if (t->dead || t->bornFrame == frame) continue;
        t->elapsed += dt;
        if (t->elapsed + kTimeEps < t->nextAt) continue;
        // The callback gets the real game time since its last call, or since scheduling for the
        // first, not the nominal interval.
        const float since = static_cast<float>(t->elapsed - t->lastFired);
        t->lastFired = t->elapsed;
        if (t->repeatsLeft == 0) {
            // Marked before the callback runs, so the callback can schedule the same key again.
            t->dead = true;
            hasDead_ = true;
        } else {
            if (t->repeatsLeft != kForever) --t->repeatsLeft;
            // Counting from the due time keeps lateness from adding up: interval 0.25 with steps
            // of 0.1 fires at 0.3, 0.5, 0.8 and 1.0. A long step still gives one call, and the
            // missed ones follow one per frame. Interval 0 fires at each step.
            t->nextAt = t->interval > 0 ? t->nextAt + t->interval : t->elapsed;
        }
        // Comes after the bookkeeping, because the callback may unschedule this timer; the object
        // stays alive until the step ends.
        t->fn(since);
    }
}

void Node::stepFrame(double dt, std::uint64_t frame) {
    if (timers_.empty() && actions_.empty()) return;
    // A counter rather than a flag, so a nested step does not erase work the outer one is still
    // walking.
    ++stepping_;
    if (!timers_.empty()) stepTimers(dt, frame);
    for (std::size_t i = 0; i < actions_.size() && running_; ++i) {
        Action* a = actions_[i].get();
        if (a->dead_ || a->bornFrame_ == frame) continue;
        a->step(dt);
        // The step may have stopped its own action; the dead check keeps stop from running twice.
        if (!a->dead_ && a->done()) {
            a->dead_ = true;
            a->stop();
            hasDead_ = true;
        }
    }
    if (--stepping_ == 0 && hasDead_) compactWork();
}

}  // namespace eng
