/*
 * Keeps the stack of scenes, whose top one runs, and changes it only at fixed points of a tick. A
 * request to replace, push or pop is merely noted; applyPending() carries it out before or after
 * the update step, so a scene is not torn down while its own update is running. A fade runs
 * alongside: the change itself is made at once, and fade_ decides which of the two scenes is drawn
 * and how dark.
 */
#include "engine/runtime/director.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/update_list.h"

namespace eng {

namespace {
// Fade times are sums of frames, which fall a hair short of the exact halves and ends.
constexpr double kFadeSlack = 1e-9;
}  // namespace

Director& Director::instance() {
    // The update list first, so that it outlives the scenes the director still holds at exit.
    UpdateList::instance();
    static Director d;
    return d;
}

Scene* Director::runningScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (!stack_.empty()) {
        // With a scene already running this becomes an ordinary request, without a fade, and waits
        // for the next applyPending().
        replaceScene(std::move(scene), 0);
        return;
    }
    stack_.push_back(std::move(scene));
    stack_.back()->enter();
    announce();
}

// There is room for one request: a later one overwrites it, and a scene still waiting is destroyed
// without having been entered.
void Director::replaceScene(std::unique_ptr<Scene> scene, double fadeSeconds) {
    if (!scene) return;
    pendingOp_ = Op::Replace;
    pendingScene_ = std::move(scene);
    pendingFade_ = fadeSeconds;
}

void Director::replaceAllScenes(std::unique_ptr<Scene> scene, double fadeSeconds) {
    if (!scene) return;
    replaceScene(std::move(scene), fadeSeconds);
    // Has to follow the call, which sets the operation to Replace.
    pendingOp_ = Op::ReplaceAll;
}

void Director::pushScene(std::unique_ptr<Scene> scene, double fadeSeconds) {
    if (!scene) return;
    pendingOp_ = Op::Push;
    pendingScene_ = std::move(scene);
    pendingFade_ = fadeSeconds;
}

void Director::popScene() {
    if (stack_.size() < 2) {
        // Popping the last scene ends the game, as with an empty stack nothing could run.
        if (stack_.size() == 1) end();
        return;
    }
    pendingOp_ = Op::Pop;
    // Drops a scene that an earlier, now overridden request had brought.
    pendingScene_.reset();
    pendingFade_ = 0;
}

void Director::beginFade(Scene* outgoing, Scene* incoming, double seconds) {
    if (seconds <= 0 || !outgoing) {
        fading_ = false;
        dispatcher_.setTransitioning(false);
        dispatcher_.setEnabled(true);
        leaving_.reset();
        return;
    }
    fading_ = true;
    fade_ = Fade{outgoing, incoming, seconds, 0};
    dispatcher_.setTransitioning(true);
}

void Director::applyPending() {
    const Op op = pendingOp_;
    if (op == Op::None) return;
    // Cleared before anything is carried out, so that a request made from a scene's enter() or
    // exit() is kept for the next call.
    pendingOp_ = Op::None;
    dispatcher_.cancelTouches();
    // A change during a fade ends that fade first.
    if (fading_) {
        fading_ = false;
        dispatcher_.setTransitioning(false);
        dispatcher_.setEnabled(true);
        if (leaving_) UpdateList::instance().release(std::move(leaving_));
    }
    if (op == Op::ReplaceAll) {
        // The paused scenes beneath have left the running scene already; they only need releasing.
        while (stack_.size() > 1) {
            std::unique_ptr<Scene> buried = std::move(stack_.front());
            stack_.erase(stack_.begin());
            buried->cleanup();
            UpdateList::instance().release(std::move(buried));
        }
    }
    Scene* outgoing = runningScene();
    switch (op) {
        case Op::Replace:
        case Op::ReplaceAll: {
            if (!stack_.empty()) {
                outgoing->cleanup();
                outgoing->exit();
                // leaving_ keeps the old scene alive during the fade, since fade_ holds only a
                // plain pointer to it and the first half still draws it.
                leaving_ = std::move(stack_.back());
                stack_.pop_back();
            }
            stack_.push_back(std::move(pendingScene_));
            stack_.back()->enter();
            beginFade(leaving_.get(), stack_.back().get(), pendingFade_);
            if (!fading_ && leaving_) UpdateList::instance().release(std::move(leaving_));
            break;
        }
        case Op::Push: {
            // No cleanup() here: the scene stays on the stack, which also keeps it alive for the
            // fade, and is entered again when the one above is popped.
            if (outgoing) outgoing->exit();
            stack_.push_back(std::move(pendingScene_));
            stack_.back()->enter();
            beginFade(outgoing, stack_.back().get(), pendingFade_);
            break;
        }
        case Op::Pop: {
            std::unique_ptr<Scene> top = std::move(stack_.back());
            stack_.pop_back();
            top->cleanup();
            top->exit();
            UpdateList::instance().release(std::move(top));
            // There is a scene beneath, because popScene() asks for a pop only with at least two
            // on the stack.
            stack_.back()->enter();
            break;
        }
        case Op::None:
            break;
    }
    announce();
}

void Director::announce() const {
    // One line per change of scene, for whoever watches a run (the browser test reads it).
    if (const Scene* s = runningScene()) log::line("scene", s->className());
}

Scene* Director::sceneToDraw() const {
    // The picture changes at the darkest moment. In a fade of 0.5 s at 60 ticks a second that is
    // after 15 ticks, and the slack keeps rounding in the sum from delaying it to the 16th.
    if (fading_ && fade_.elapsed + kFadeSlack < fade_.duration / 2) return fade_.outgoing;
    return runningScene();
}

float Director::blackness() const {
    if (!fading_) return 0;
    const double half = fade_.duration / 2;
    // Rises to 1 at the half and falls again: for a 1 s fade it gives 0.5 at 0.25 s, 1 at 0.5 s
    // and 0.5 at 0.75 s.
    const double t = fade_.elapsed < half ? fade_.elapsed / half : 1.0 - (fade_.elapsed - half) / half;
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void Director::tick() {
    // While stopped or ended, requests stay pending and a fade stands still.
    if (!animating_ || ended_) return;
    applyPending();
    ++frames_;
    UpdateList::instance().step(interval_);
    if (fading_) {
        fade_.elapsed += interval_;
        if (fade_.elapsed + kFadeSlack >= fade_.duration) {
            fading_ = false;
            dispatcher_.setTransitioning(false);
            dispatcher_.setEnabled(true);
            if (leaving_) UpdateList::instance().release(std::move(leaving_));
        }
    }
    // Carries out what the update step asked for, so that the new scene is there for this frame's
    // drawing.
    applyPending();
    UpdateList::instance().drain();
}

void Director::setDesignResolution(Size design) {
    design_ = design;
    hasDesign_ = true;
    Layer::setCanvasSize(design);
}

Vec2 Director::frameToDesign(Vec2 pixel) const {
    const Size d = visibleSize();
    if (frameSize_.width <= 0 || frameSize_.height <= 0) return pixel;
    // Scales each axis on its own and flips y. With a visible size of 768 by 1024 and a frame of
    // 384 by 512, pixel (96, 128) becomes (192, 768).
    return {pixel.x * d.width / frameSize_.width, d.height - pixel.y * d.height / frameSize_.height};
}

// Drops all scenes and restores the starting state at once, without waiting for a tick. The design
// resolution and frame size are left as they are.
void Director::reset() {
    pendingOp_ = Op::None;
    pendingScene_.reset();
    fading_ = false;
    for (auto& s : stack_) {
        s->cleanup();
        s->exit();
    }
    stack_.clear();
    leaving_.reset();
    UpdateList::instance().drain();
    dispatcher_ = EventDispatcher();
    frames_ = 0;
    animating_ = true;
    ended_ = false;
    interval_ = 1.0 / 60.0;
}

}  // namespace eng
