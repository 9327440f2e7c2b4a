#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/sprite.h"
#include "levels/frame/treatment_level.h"

/// The operation's actions, shared by the leg operations (levels 3 and 6), each run with the level's own
/// values: counted rubs on a picture's opacity, the dropper and the syringe, a line drawn with the pen or
/// the cutter as a progress bar, the screw retractor opened and closed by its handle, the cement gun,
/// stitches, the cream tube, and bandage layers. Each action starts at the moment its step's hit (or tap)
/// is accepted and ends with `then`, where the level hands over to its next step.
class OperationLevel : public TreatmentLevel {
  protected:
    using TreatmentLevel::TreatmentLevel;

  public:
    // The actions' values (plain data, filled by each level).

    /// A picture whose opacity moves by `perMove` on each counted move and is set to `final` at the end.
    struct Fade {
        eng::Node* node = nullptr;
        int perMove = 0;
        std::uint8_t final = 0;
    };

    /// A counted rub: while the tested box hits `target` and the gauge has not passed `limit`, each move
    /// advances the bar, starts the loop once and moves the fades; the first fade is the gauge. Rising
    /// (perMove > 0) it counts while at most `limit` and ends at `limit` or more; falling, the other way.
    struct CountedRub {
        const eng::Node* target = nullptr;
        std::vector<Fade> fades;
        int limit = 0;
        Rub rub;
        /// A rub with the bare finger (its first move removes the hint).
        bool finger = false;
        /// Where the cheer plays when it is done.
        const eng::Node* cheerAt = nullptr;
    };
    /// One touch-moved event of a counted rub, `tested` being the box the drag tests. True when this move
    /// completed it: the final opacities are set, the loop stopped, the drag flag cleared and the cheer
    /// played; the level then runs its own completion (effects, the bar, the tool's return).
    bool RubMoveOn(const CountedRub& rub, const eng::Node* tested, int dragIndex);

    /// The dropper: it moves to `at`, tilts, squeezes two drops down onto the skin while `spot` fades in,
    /// is let go, cheers at `cheerAt`, tilts back and returns home.
    struct Dropper {
        eng::Sprite* tool = nullptr;
        eng::Sprite* home = nullptr;
        eng::Sprite* drop = nullptr;
        eng::Vec2 at;
        std::string squeezed, normal;
        eng::Node* spot = nullptr;
        const eng::Node* cheerAt = nullptr;
        std::string_view dropSound;
    };
    void UseDropper(const Dropper& d, std::function<void()> then);

    /// The syringe: it moves to `at`, the mark shows, the plunger goes down (frames) with its sound; 1.8 s
    /// later the mark hides, `after` runs (a used picture in the tray), the cheer plays and it returns.
    struct Injection {
        eng::Sprite* tool = nullptr;
        eng::Sprite* home = nullptr;
        eng::Vec2 at;
        eng::Sprite* mark = nullptr;
        std::vector<std::string> frames;
        std::string_view sound;
        std::function<void()> after;
    };
    void Inject(const Injection& s, std::function<void()> then);

    /// A line drawn along the leg: the tool moves to `from`, then along to `to` in 2 s while `bar` fills
    /// in 2 s and `fading` (the line cut along) fades; back home after `pause`.
    struct Stroke {
        eng::Sprite* tool = nullptr;
        eng::Sprite* home = nullptr;
        eng::Vec2 from, to;
        std::string_view sound;
        eng::ProgressBar* bar = nullptr;
        eng::Node* fading = nullptr;
        float fadeTime = 2.0f;
        bool hideFaded = false;
        /// The bar and the fade start 0.5 s after the drop on their own, not when the tool arrives.
        bool lineFromDrop = false;
        /// Runs when the tool reaches `to` (the cut shown).
        std::function<void()> drawn;
        float pause = 0;
    };
    void DrawStroke(const Stroke& s, std::function<void()> then);

    /// The screw retractor's handle turned: the cut's frames play, the handle spins twice, the arms move
    /// apart (opening) or together (closing); `then` runs when the arms are there.
    struct RetractorTurn {
        eng::Sprite* handle = nullptr;
        eng::Sprite* left = nullptr;
        eng::Sprite* right = nullptr;
        eng::Vec2 leftTo, rightTo;
        float armsTime = 1.4f;
        /// Degrees per spin: -360 screws one way, +360 the other.
        float spin = -360;
        eng::Sprite* wound = nullptr;
        std::vector<std::string> frames;
        float frameTime = 0.28f;
        std::string_view sound;
    };
    void TurnRetractor(const RetractorTurn& r, std::function<void()> then);

    /// The cement gun: it moves to `start`; the plunger frames and the bar start there; after `pause` its
    /// sound plays and it follows `path`; then home.
    struct CementShot {
        eng::Sprite* gun = nullptr;
        eng::Sprite* home = nullptr;
        eng::Vec2 start;
        std::vector<std::string> frames;
        float frameTime = 0.3f;
        std::string_view sound;
        eng::ProgressBar* bar = nullptr;
        float barTime = 2.1f;
        float pause = 0;
        struct Leg {
            eng::Vec2 to;
            float time;
        };
        std::vector<Leg> path;
    };
    void ShootCement(const CementShot& c, std::function<void()> then);

    /// A tool's move; no `to` means its home in the tray (where it is then parked).
    struct Move {
        std::optional<eng::Vec2> to;
        float time = 0;
    };

    /// One stitch per tap: the tool moves to `a`, the wound takes the next picture, the tool moves on to
    /// `b`. The counter says which stitch; the step is offered again after `rearm`, and after the last
    /// stitch (whose `b` is home) `done` runs.
    struct StitchRow {
        eng::Vec2 a;
        std::string wound;
        Move b;
    };
    struct Stitching {
        eng::Sprite* tool = nullptr;
        eng::Sprite* home = nullptr;
        eng::Sprite* wound = nullptr;
        std::vector<StitchRow> rows;
        float toA = 0.3f;
        float rearm = 0.51f;
        int step = 0;
        int* count = nullptr;
    };
    void Stitch(const Stitching& s, std::function<void()> done);

    /// The cream tube: it moves to `at`, squeezes (its sound, the cream shows), lets go after 0.2 s
    /// (cheering at the cream if asked) and returns.
    struct CreamSqueeze {
        eng::Sprite* tube = nullptr;
        eng::Sprite* home = nullptr;
        eng::Vec2 at;
        std::string squeezed, normal;
        std::string_view sound;
        eng::Node* cream = nullptr;
        bool cheer = true;
    };
    void SqueezeCream(const CreamSqueeze& c, std::function<void()> then);

    /// One bandage layer per tap: its sound, the layer fades in, the roll goes round the leg; the step is
    /// offered again after `rearm`, and after the last layer (whose path ends home) `done` runs.
    struct Bandaging {
        eng::Sprite* roll = nullptr;
        eng::Sprite* home = nullptr;
        std::vector<eng::Node*> layers;
        std::vector<std::vector<Move>> paths;
        float fadeTime = 0.5f;
        std::string_view sound;
        float rearm = 0.8f;
        int step = 0;
        int* count = nullptr;
    };
    void LayBandage(const Bandaging& b, std::function<void()> done);

    /// How a tray hand-over differs from the plain one.
    struct HandOverForm {
        /// The used tool lies in the tray again while it leaves (false: it was used up).
        bool showUsed = true;
        /// Runs in the swap, while the tray is away (the bar coming back).
        std::function<void()> inSwap;
        /// The tray stays out after the swap; it comes back later by a move of its own.
        bool trayStaysOut = false;
        /// Runs with the last callback, just before the next step is scheduled.
        std::function<void()> atEnd;
    };
    /// The tray's hand-over: it leaves to the right with the whooshes, shows `next` instead of `used`
    /// while away, comes back (unless it stays out), and step `nextStep` is armed after 0.7 s.
    void HandOverTray(eng::Node* tray, eng::Sprite* used, eng::Sprite* next, int nextStep, HandOverForm form);

    /// Where a tray tool lies, in the layer's space.
    eng::Vec2 HomeOf(const eng::Sprite* home) const { return InLayer(home); }
};
