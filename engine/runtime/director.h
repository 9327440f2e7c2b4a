#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/vec2.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/scene/layer.h"

namespace eng {

/// The scene manager and the frame clock. Time advances in fixed frames of the frame interval
/// (1/60 s); a window's loop or a test decides when a frame happens.
///
/// Scene changes asked for during a frame take effect when the frame ends, so the rest of the frame
/// still runs on the old scene. With a fade, the incoming scene runs from the start of the transition
/// while the outgoing one stands still under the darkening; touches are off until the fade ends, while
/// keys (Back) reach the incoming scene.
class Director {
  public:
    static Director& instance();

    // --- scenes -------------------------------------------------------------------------------------
    void runWithScene(std::unique_ptr<Scene> scene);
    /// Replaces the running scene; a fade of 0 switches at once.
    void replaceScene(std::unique_ptr<Scene> scene, double fadeSeconds = 0);
    /// Replaces the running scene and releases every paused scene beneath it, for a scene that never pops:
    /// nothing could reveal those any more.
    void replaceAllScenes(std::unique_ptr<Scene> scene, double fadeSeconds = 0);
    /// Lays a scene over the running one, which pauses (actions, schedules, listeners) until popped.
    void pushScene(std::unique_ptr<Scene> scene, double fadeSeconds = 0);
    /// Returns to the scene beneath, which resumes where it was.
    void popScene();
    /// Ends the game: the main loop stops.
    void end() { ended_ = true; }
    bool ended() const { return ended_; }

    Scene* runningScene() const;
    std::size_t stackDepth() const { return stack_.size(); }
    /// The scene at depth i of the stack (0 the bottom), or null.
    Scene* sceneAt(std::size_t i) const { return i < stack_.size() ? stack_[i].get() : nullptr; }

    // --- the fade between two scenes ----------------------------------------------------------------
    struct Fade {
        Scene* outgoing = nullptr;  // drawn during the first half
        Scene* incoming = nullptr;  // drawn during the second half
        double duration = 0;
        double elapsed = 0;
    };
    /// The transition in progress, or null.
    const Fade* fade() const { return fading_ ? &fade_ : nullptr; }
    /// The scene to draw now and the black over it (0..1).
    Scene* sceneToDraw() const;
    float blackness() const;

    // --- clock --------------------------------------------------------------------------------------
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    /// Stops and restarts the frame loop (the app going to the background and back).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool animating() const { return animating_; }
    /// One frame: actions and schedules advance by the frame interval; pending scene changes apply.
    /// Does nothing while the loop is stopped.
    void tick();
    /// Game time: frames run times the interval.
    double time() const { return static_cast<double>(frames_) * interval_; }
    std::uint64_t frames() const { return frames_; }

    // --- view ---------------------------------------------------------------------------------------
    /// The screen's size in pixels (the platform sets it when the view exists).
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    Size frameSize() const { return frameSize_; }
    /// The design resolution, exact fit: the canvas is stretched to the frame on each axis.
    void setDesignResolution(Size design);
    /// The frame size until a design resolution is set, the design size afterwards.
    Size visibleSize() const { return hasDesign_ ? design_ : frameSize_; }
    /// A point in frame pixels (origin top-left, y down) to design units (origin bottom-left, y up).
    Vec2 frameToDesign(Vec2 pixel) const;
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool displayStats() const { return displayStats_; }

    EventDispatcher& dispatcher() { return dispatcher_; }

    /// Drops every scene and the clock state (tests; and the end of the program).
    void reset();

  private:
    Director() = default;
    enum class Op { None, Replace, ReplaceAll, Push, Pop };
    void applyPending();
    void announce() const;
    void beginFade(Scene* outgoing, Scene* incoming, double seconds);

    std::vector<std::unique_ptr<Scene>> stack_;
    Op pendingOp_ = Op::None;
    std::unique_ptr<Scene> pendingScene_;
    double pendingFade_ = 0;
    std::unique_ptr<Scene> leaving_;  // the replaced scene, kept to be drawn during the fade

    bool fading_ = false;
    Fade fade_;

    double interval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool ended_ = false;
    std::uint64_t frames_ = 0;

    Size frameSize_{768, 1024};
    Size design_{768, 1024};
    bool hasDesign_ = false;
    bool displayStats_ = false;
    EventDispatcher dispatcher_;
};

}  // namespace eng
