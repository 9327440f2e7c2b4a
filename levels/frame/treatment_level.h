#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/rect.h"
#include "engine/base/vec2.h"
#include "engine/scene/layer.h"

class SoundLoop;

namespace eng {
class ProgressBar;
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

/// What every treatment level shares: the navigation buttons, the progress bar, the hit probes, the
/// arming of steps, the pick-up / drag / drop-back protocol, counted rubs, hand-overs and the level-complete
/// celebration. A level derives from it, builds its own pictures in BuildLayout, registers its drags and
/// grips, and answers StepArming for each step.
///
/// Opacity protocol of tools and buttons (exact values): 255 idle, 254 armed (or a button whose press is
/// being handled), 253 used, 250 the more-games button during its press.
class TreatmentLevel : public eng::Layer {
  public:
    static constexpr unsigned char kIdle = 255;
    static constexpr unsigned char kArmed = 254;
    static constexpr unsigned char kUsed = 253;
    static constexpr unsigned char kMoreGamesBusy = 250;
    /// How long a let-go tool waits before it is offered again, seconds.
    static constexpr float kRearmDelay = 0.7f;
    /// How far the cheering patient steps toward the middle of the screen from where it waited, design
    /// units: the cheer flings arms and hair wider than the waiting pose.
    static constexpr float kCheerStepIn = 24.0f;

    /// The few ways in which the levels differ in the shared part.
    struct Rules {
        float firstArmDelay = 0.7f;
        float tipProbeScale = 1.0f;
        float zoneMarkerScale = 3.0f;
        int probeZ = 0;
        bool nextDisablesInput = true;
        /// The more-games button ignores taps while its press runs (opacity 250).
        bool moreGamesGated = true;
        /// A pick-up or a tap sets TouchLock (until the next arming).
        bool pickUpLocks = true;
    };

    // --- shared state -------------------------------------------------------------------------------
    int StepNo = 0;
    bool TouchLock = false;
    /// The looping sound of the rub in progress (on: the loop was started and not yet stopped).
    SoundLoop* RubLoop = nullptr;

    eng::Sprite* Background = nullptr;
    /// Levels 1 and 5 only.
    eng::SkeletonAnimation* Patient = nullptr;
    /// Invisible: its box is the dragged tool's working tip.
    eng::Sprite* TipProbe = nullptr;
    /// Invisible: a larger drop area moved onto a target.
    eng::Sprite* ZoneMarker = nullptr;
    eng::Sprite* LevelBtn = nullptr;
    eng::Sprite* MoreGamesBtn = nullptr;
    eng::Sprite* NextBtn = nullptr;
    eng::Sprite* ProgressBack = nullptr;
    eng::ProgressBar* ProgressBar = nullptr;
    eng::Sprite* ProgressFront = nullptr;
    eng::Sprite* ProgressKnob = nullptr;
    /// The bottom edge of the progress bar where it is shown (layer y), wherever it is now.
    float ProgressShownBottom() const;

    /// The hint shown when a step is armed (positions in the layer's space). A level names the points the
    /// tool must reach (the tool's own place, a target); the arming turns them into where the finger goes.
    /// A hold-and-slide presses at `from`, slides sideways to `to`, then to `via`, and back.
    struct Hint {
        enum class Kind { None, Move, DoubleMove, Tap, HoldSlide };
        Kind kind = Kind::None;
        eng::Vec2 from, via, to;
        /// What via and to stand for, where known: the finger's end is kept where the tool's working point
        /// still meets its box (not read after the arming).
        const eng::Node* viaTarget = nullptr;
        const eng::Node* toTarget = nullptr;
    };

    /// What arming one step does: the sprites the player may touch go to their armed opacity (none for a
    /// finger rub), a finger rub sets its drag at once, the zone marker may move onto the target, and the
    /// hint shows.
    struct Arming {
        std::vector<eng::Sprite*> armed;
        unsigned char opacity = kArmed;
        int fingerDrag = -1;
        std::optional<eng::Vec2> zone;
        Hint hint;
        /// The card the step happens in (a pop-up's picture); none: the screen. The hand stays inside it.
        const eng::Node* card = nullptr;
    };

    /// One held use of a tool (or a finger rub). Registered in the level's fixed order, which is also
    /// the order in which touch-moved and touch-ended look for the drag that is set. AddDrag fills the first
    /// fields; a level sets the others on drag(i) where its tool differs from the plain rule.
    struct Drag {
        /// Follows the finger; none for a finger rub.
        eng::Sprite* held = nullptr;
        /// The tool it returns to when let go (a tray tool, in whatever space it lives).
        eng::Sprite* home = nullptr;
        /// The step re-armed after a drop-back.
        int step = 0;
        /// TipProbe at p + probe while dragged; none: the step tests the held tool's own box.
        std::optional<eng::Vec2> probe;
        /// The held tool at p + grip.
        eng::Vec2 grip;
        /// The step's hit test and action, after the tool and the probe have moved.
        std::function<void()> onMove;

        /// Extra effects of the pick-up, after the frame's own (an effect shown, the drop area grown).
        std::function<void()> onPickUp;
        /// False: the held tool stays where it is at the pick-up and follows from the first move.
        bool jumpsToFinger = true;
        /// Only x follows the finger (a tool that slides along a rail).
        bool xOnly = false;

        /// What letting go does first: hide the tool's effects, stop its own loops and schedules. Runs for a
        /// lifted finger and for a hold cut short by the prompt.
        std::function<void()> onRelease;
        /// Asked first when the finger lifts: a tool that lands where it is let go (a screw over an empty
        /// hole) does so and returns true; then it neither goes back nor re-arms its step.
        std::function<bool()> landsOnLetGo;
        /// False: the held tool stays where onRelease puts it instead of going back home.
        bool returnsHome = true;
        /// False: letting go no longer re-arms a step (the step this drag served is over).
        bool rearms = true;
        float rearmDelay = kRearmDelay;
        /// A plucking tool that holds a piece is left lying at restPlace and re-armed as restStep.
        const bool* holding = nullptr;
        eng::Vec2 restPlace;
        int restStep = 0;

        /// The drag flag.
        bool on = false;
    };

    /// Armed and used opacities of one touch candidate.
    struct Opacities {
        unsigned char armed = kArmed;
        unsigned char used = kUsed;
    };

    /// A tray's hand-over: it leaves by `out` in 0.5 s (ease-back-in unless said), the swap callback changes
    /// the tools it shows, and it comes back by the opposite move (unless it stays out), then `then`
    /// continues.
    struct TraySwap {
        eng::Vec2 out;
        /// The exit and entry whooshes before each move; a silent swap has none.
        bool whooshes = true;
        /// 0.2 s before leaving.
        bool leadDelay = true;
        /// The way back is eased back-out; false: linear.
        bool easedBack = true;
        /// The tray stays out after the swap.
        bool staysOut = false;
        /// The way out is eased back-in; false: linear.
        bool easedOut = true;
    };

    enum class Ease { BackOut, BackIn, Linear };

    /// A counted rub's amounts per accepted move.
    struct Rub {
        std::string_view sound;
        float progress = 0;
        float knobStep = 0;
        float knobTurn = 0;
    };

    /// The arming operation: releases the lock and arms the current step.
    void ArmStep();
    /// The drag flags, in registration order.
    const std::vector<Drag>& drags() const { return drags_; }
    bool dragging() const;
    bool RubSoundOn() const;
    const Rules& rules() const { return rules_; }
    /// The hint the last arming showed while it is up (kind None once it is removed).
    const Hint& shownHint() const { return shownHint_; }
    /// The sprites the last arming offered to the finger (none for a finger rub).
    const std::vector<eng::Sprite*>& armedSprites() const { return armed_; }
    /// The part of the layer a hand may point at: the canvas that is seen, less a margin, in the layer's
    /// space (on a tall screen with a banner, only what lies above the banner).
    eng::Rect HintArea() const;

  protected:
    explicit TreatmentLevel(Rules rules) : rules_(rules) {}

    /// Builds the layer: input, the tall-screen rule and banner fit, the level's layout (BuildLayout),
    /// the lock and the first arming, the buttons, the progress bar and the probes, then FrameBuilt.
    void BuildFrame();
    /// The level's own pictures, tray and tools; runs between the banner fit and the first arming.
    virtual void BuildLayout() = 0;
    /// Runs once the whole frame exists (a level that shows its bar from the start, extra markers).
    virtual void FrameBuilt() {}
    /// The step's arming case; none beyond the level's last case (only the lock is released).
    virtual std::optional<Arming> StepArming(int step) = 0;

    // --- registration (from BuildLayout) ------------------------------------------------------------
    /// A held use: `held` follows the finger (none for a finger rub) and returns to `home` when let go,
    /// re-arming `step`; TipProbe follows at p + probe (none: the step tests the held tool's own box).
    int AddDrag(eng::Sprite* held, eng::Sprite* home, int step, std::optional<eng::Vec2> probe,
                std::function<void()> onMove);
    /// A plucking tool: let go while `holding`, it stays at `rest` and is re-armed as `restStep`.
    void KeepWhileHolding(int drag, const bool* holding, eng::Vec2 rest, int restStep);
    /// A touch-began candidate that starts a drag: a tray tool (hidden when taken), or a tool lying on the
    /// body (re-picked where it lies: it only gets the opacity). Hit-tested in the sprite's parent's space.
    void AddPickUp(eng::Sprite* sprite, int drag, Opacities opacities = {kArmed, kUsed});
    /// A touch-began candidate that acts on a plain tap: its sound (empty: none), the used opacity, hint
    /// removed, the lock (by the level's rule), then the action.
    void AddTap(eng::Sprite* sprite, std::string_view sound, std::function<void()> action,
                Opacities opacities = {kArmed, kUsed});
    /// A touch-began test of the level's own, asked in registration order among the tools: it gets the
    /// touch in the layer's space and returns whether it took it (then no later candidate is asked).
    void AddTouchTest(std::function<bool(eng::Vec2 p)> test);

    // --- arming cases -------------------------------------------------------------------------------
    /// The sprite to touch goes to 254 (the zone marker onto the target first, where given).
    static Arming ArmTool(eng::Sprite* armed, Hint hint, std::optional<eng::Vec2> zone = std::nullopt);
    /// Several sprites armed at once (pieces that do not overlap), at one opacity.
    static Arming ArmAll(std::vector<eng::Sprite*> armed, Hint hint, unsigned char opacity = kArmed);
    /// A rub with the finger: its drag is set at once, so the first move anywhere starts it.
    static Arming ArmFingerRub(int drag, Hint hint);

    // --- hints --------------------------------------------------------------------------------------
    Hint MoveHint(eng::Node* from, eng::Node* to) const;
    Hint MoveHint(eng::Node* from, eng::Vec2 to) const;
    Hint DoubleMoveHint(eng::Node* from, eng::Node* via, eng::Node* to) const;
    Hint TapHint(eng::Node* on) const;
    /// A tool held down and slid sideways along its rail, by `reach` either way (within the screen).
    Hint HoldSlideHint(eng::Node* on, float reach) const;
    /// A rub with the finger: a short stroke over the target.
    Hint RubHint(eng::Node* on) const;
    /// Removes the hint shown, if any.
    void ClearHint();

    // --- during a step ------------------------------------------------------------------------------
    Drag& drag(int i) { return drags_[static_cast<std::size_t>(i)]; }
    void EndDrag(int i) { drag(i).on = false; }
    /// A sub-target's opacity (its rub progress) moved by delta, kept within 0..255.
    static void AddOpacity(eng::Node* n, int delta);
    /// The two boxes meet, each taken into the layer's space (so nodes of trays and pop-ups compare too).
    bool Hits(const eng::Node* a, const eng::Node* b) const;
    /// A node's bounding box in the layer's space.
    eng::Rect BoxInLayer(const eng::Node* n) const;
    /// A node's position in the layer's space.
    eng::Vec2 InLayer(const eng::Node* n) const;
    void ScheduleArming(float delay);
    /// Next step, armed after delay.
    void GoToStep(int step, float delay);

    /// One accepted rub move: a finger rub removes the hint; the loop starts once; the bar and knob advance.
    void RubMove(const Rub& rub, bool finger);
    /// Stops the rubbing loop, once.
    void StopRubSound();
    /// A sub-target done: the cheer plays there; the loop plays on until the step ends.
    void RubDone(eng::Vec2 at);
    void Cheer(eng::Vec2 at);

    /// The bar slides down into view (ease-back-out).
    void ShowProgress(float seconds = 0.5f);
    /// The step's rub is over: its loop stops, the bar is full, then up and reset; with comeBack it comes
    /// straight down again for the next rub.
    void CompleteProgress(bool comeBack = false);

    /// Comes in: after wait, "entry_sfx.mp3", then a move-by of 0.5 s with ease-back-out.
    void ComeIn(eng::Node* n, eng::Vec2 by, float wait = 0);
    /// Leaves: after wait, "exit_sfx.mp3", then a move-by of 0.5 s; then `then`.
    void Leave(eng::Node* n, eng::Vec2 by, Ease ease, float wait = 0, std::function<void()> then = nullptr);
    /// A move-by with the hand-over's timing but a chosen sound (some hand-overs reuse the other one).
    void Slide(eng::Node* n, eng::Vec2 by, std::string_view sound, Ease ease, float wait,
               std::function<void()> then = nullptr);
    /// The held tool goes back to its tray tool in 0.5 s, is parked, the tray tool shows; then `then`.
    void PutBack(eng::Sprite* held, eng::Sprite* home, std::function<void()> then = nullptr);
    /// The tray's hand-over (see TraySwap): swap runs while it is away, then `then`.
    void SwapTray(eng::Node* tray, const TraySwap& form, std::function<void()> swap,
                  std::function<void()> then);

    /// The ad prompt over the level, one at a time: a held tool is let go (it goes back and is offered
    /// again once the prompt closes); the prompt is told which effect was paused for it.
    void OpenPrompt();

    /// After the last tool has left: the patient cheers up, the celebration plays, the next button comes.
    void LevelComplete();

  private:
    struct Grip {
        eng::Sprite* sprite = nullptr;
        Opacities opacities;
        int drag = -1;
        std::string_view sound;
        std::function<void()> action;
        std::function<bool(eng::Vec2)> test;
    };

    bool OnTouchBegan(const eng::Touch& touch);
    void OnTouchMoved(const eng::Touch& touch);
    void OnTouchEnded(const eng::Touch& touch);
    void OnKeyReleased(int code);
    bool PressMoreGames(eng::Vec2 p);
    bool PressLevel(eng::Vec2 p);
    bool PressNext(eng::Vec2 p);
    void PickUp(const Grip& grip, eng::Vec2 p);
    void Tap(const Grip& grip);
    /// Where the held tool goes for a finger at p.
    eng::Vec2 FollowFinger(const Drag& d, eng::Vec2 p) const;
    /// The drag is let go: its own release, the rub loop stopped, the tool returned or left, re-arming.
    void Release(Drag& d);
    void ShowHint(const Hint& hint);
    /// Whether what the arming uses (its sprites, its targets, the card, and what carries them) has come
    /// to rest: no move of theirs is still running.
    bool AtRest(const Arming& arming) const;
    /// The level's hint points turned into the finger's: the start on the armed sprite, the ends where the
    /// drag's working point (its probe, or the held tool's box) meets each target, all inside the area.
    Hint ForFinger(const Arming& arming) const;
    /// The drag a touch on the armed sprite starts (or the finger rub's), or -1.
    int DragOf(const Arming& arming) const;
    void Celebrate();
    void ShowNextButton();

    Rules rules_;
    std::vector<Drag> drags_;
    std::vector<Grip> grips_;
    /// The level button's prompt is on its way (its 0.2 s press); Back may open the prompt first.
    bool promptComing_ = false;
    /// The effect paused for the prompt (by the level button or Back): the prompt resumes or stops it.
    int cutEffect_ = 0;
    /// A finger is on the level (between its touch's began and ended).
    bool fingerDown_ = false;
    Hint shownHint_;
    std::vector<eng::Sprite*> armed_;
};
