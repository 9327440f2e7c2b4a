/*
 * Turns plain value structs into timed action sequences for the tools of an operation. Apart from
 * the rub, which is judged move by move, a call queues its actions and returns at once; the
 * lambdas therefore copy what they need from the struct, and `then` or `done` runs later from a
 * callback. Most tools end in PutBack, while stitches and bandage layers use Path and a counter
 * owned by the level to pick their row. The counter is advanced here but not reset, so it must be
 * 0 when a new series starts.
 */
#include "levels/operation/operation_level.h"

#include <algorithm>
#include <utility>

#include "app/globals.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {

/// The moves of a tool; a move without a point goes home, where the tool is then parked.
std::vector<act::Finite> Path(const std::vector<OperationLevel::Move>& moves, Vec2 home) {
    // A move without a point yields two steps, so {p, 0.3} followed by {none, 0.5} becomes three:
    // move to p, move home, park.
    std::vector<act::Finite> steps;
    for (const auto& m : moves) {
        steps.push_back(act::moveTo(m.time, m.to.value_or(home)));
        if (!m.to) steps.push_back(act::place(kParked));
    }
    return steps;
}

}  // namespace

// --- counted rubs ---------------------------------------------------------------------------------

bool OperationLevel::RubMoveOn(const CountedRub& r, const Node* tested, int dragIndex) {
    // The first fade decides both whether a move counts and when the rub is done, so `fades` must
    // not be empty.
    const Fade& gauge = r.fades.front();
    const bool rising = gauge.perMove > 0;
    const int at = gauge.node->opacity();
    // The limit itself still counts here: rising with limit 200, a gauge at 200 is accepted and
    // one at 201 is refused.
    if (!Hits(tested, r.target) || (rising ? at > r.limit : at < r.limit)) return false;
    RubMove(r.rub, r.finger);
    for (const Fade& f : r.fades) AddOpacity(f.node, f.perMove);
    // Read again after the fades have moved, so the move that reaches the limit also finishes the
    // rub: from 195 with perMove 5 and limit 200, the gauge is at 200 and no longer below it.
    const int now = gauge.node->opacity();
    if (rising ? now < r.limit : now > r.limit) return false;
    // The last step may overshoot the limit, so the end values are set outright and do not depend
    // on the step size.
    for (const Fade& f : r.fades) f.node->setOpacity(f.final);
    RubDone(InLayer(r.cheerAt));
    EndDrag(dragIndex);
    return true;
}

// --- drops ------------------------------------------------------------------------------------------

void OperationLevel::UseDropper(const Dropper& d, std::function<void()> then) {
    Sprite* tool = d.tool;
    Sprite* drop = d.drop;
    // Taken before the drop moves, so the second drop falls from the same point as the first.
    const Vec2 dropHome = drop->position();
    const std::string_view dropSound = d.dropSound;
    tool->runAction(act::sequence(
        act::moveTo(0.5, d.at), act::rotateBy(0.3, -30),
        act::call([tool, drop, dropHome, dropSound, squeezed = d.squeezed, spot = d.spot] {
            // Two drops take 2 x (0.5 + 0.2) = 1.4 s, which fits in the 1.5 s that the spot fades
            // in and the tool waits before it is let go.
            tool->setImage(squeezed);
            drop->runAction(act::times(act::sequence(act::show(), act::moveBy(0.5, {-70, -100}),
                                                     act::call([dropSound] { PlaySound(dropSound); }),
                                                     act::hide(), act::place(dropHome), act::delay(0.2)),
                                       2));
            spot->runAction(act::fadeIn(1.5));
        }),
        act::delay(1.5), act::call([this, tool, normal = d.normal, cheerAt = d.cheerAt] {
            tool->setImage(normal);
            Cheer(InLayer(cheerAt));
        }),
        act::rotateBy(0.3, 30), act::call([this, tool, home = d.home, then = std::move(then)]() mutable {
            // The lambda is mutable so that `then` can be moved out of it, which means this
            // callback is good for one run.
            PutBack(tool, home, std::move(then));
        })));
}

void OperationLevel::Inject(const Injection& s, std::function<void()> then) {
    Sprite* tool = s.tool;
    Sprite* mark = s.mark;
    tool->runAction(act::sequence(act::moveTo(0.5, s.at),
                                  act::call([tool, mark, frames = s.frames, sound = s.sound] {
                                      mark->setVisible(true);
                                      tool->runAction(act::animate(frames, 0.3));
                                      PlaySound(sound);
                                  }),
                                  act::delay(1.8), act::call([this, mark, after = s.after] {
                                      mark->setVisible(false);
                                      // Optional; it runs after the mark is hidden and before the
                                      // cheer and the tool's return.
                                      if (after) after();
                                      Cheer(InLayer(mark));
                                  }),
                                  act::call([this, tool, home = s.home, then = std::move(then)]() mutable {
                                      PutBack(tool, home, std::move(then));
                                  })));
}

// --- lines ------------------------------------------------------------------------------------------

void OperationLevel::DrawStroke(const Stroke& s, std::function<void()> then) {
    // Captures copies because it may run from a callback, after `s` has gone.
    auto startLine = [bar = s.bar, fading = s.fading, fadeTime = s.fadeTime,
                      hideFaded = s.hideFaded](float wait) {
        bar->runAction(act::sequence(act::delay(wait), act::progressTo(2.0, 100)));
        if (!fading) return;
        if (hideFaded) {
            // The hide has to follow the fade, or the line would vanish at once.
            fading->runAction(act::sequence(act::delay(wait), act::fadeOut(fadeTime), act::hide()));
        } else {
            fading->runAction(act::sequence(act::delay(wait), act::fadeOut(fadeTime)));
        }
    };
    // The 0.5 s wait equals the tool's move to `from`, so the bar still starts as the tool
    // arrives; its 2 s fill then matches the 2 s move to `to`.
    if (s.lineFromDrop) startLine(0.5f);
    std::vector<act::Finite> steps;
    steps.push_back(act::moveTo(0.5, s.from));
    steps.push_back(act::call([startLine, fromDrop = s.lineFromDrop, sound = s.sound] {
        PlaySound(sound);
        if (!fromDrop) startLine(0);
    }));
    steps.push_back(act::moveTo(2.0, s.to));
    if (s.drawn) steps.push_back(act::call(s.drawn));
    if (s.pause > 0) steps.push_back(act::delay(s.pause));
    steps.push_back(act::call([this, tool = s.tool, home = s.home, then = std::move(then)]() mutable {
        PutBack(tool, home, std::move(then));
    }));
    s.tool->runAction(act::sequence(std::move(steps)));
}

// --- the retractor ----------------------------------------------------------------------------------

void OperationLevel::TurnRetractor(const RetractorTurn& r, std::function<void()> then) {
    r.wound->runAction(act::animate(r.frames, r.frameTime));
    PlaySound(r.sound);
    // Two turns take 2 x (0.5 + 0.2) = 1.4 s, the default armsTime; with a shorter armsTime `then`
    // would run while the handle still turns.
    r.handle->runAction(act::times(act::sequence(act::rotateBy(0.5, r.spin), act::delay(0.2)), 2));
    r.left->runAction(act::moveTo(r.armsTime, r.leftTo));
    // `then` hangs on the right arm alone, which is enough because both arms start together and
    // share armsTime.
    r.right->runAction(act::sequence(act::moveTo(r.armsTime, r.rightTo), act::call(std::move(then))));
}

// --- cement -----------------------------------------------------------------------------------------

void OperationLevel::ShootCement(const CementShot& c, std::function<void()> then) {
    std::vector<act::Finite> steps;
    steps.push_back(act::moveTo(0.5, c.start));
    steps.push_back(act::call(
        [gun = c.gun, frames = c.frames, frameTime = c.frameTime, bar = c.bar, barTime = c.barTime] {
            gun->runAction(act::animate(frames, frameTime));
            // The bar fills on its own clock and the gun does not wait for it: `pause` plus the
            // path's times must reach barTime if the bar is to be full before the gun leaves.
            bar->runAction(act::progressTo(barTime, 100));
        }));
    if (c.pause > 0) steps.push_back(act::delay(c.pause));
    steps.push_back(act::call([sound = c.sound] { PlaySound(sound); }));
    for (const auto& leg : c.path) steps.push_back(act::moveTo(leg.time, leg.to));
    steps.push_back(act::call([this, gun = c.gun, home = c.home, then = std::move(then)]() mutable {
        PutBack(gun, home, std::move(then));
    }));
    c.gun->runAction(act::sequence(std::move(steps)));
}

// --- closing ----------------------------------------------------------------------------------------

void OperationLevel::Stitch(const Stitching& s, std::function<void()> done) {
    // The counter moves on at the tap, before any motion, so the next tap takes the next row. With
    // four rows and a count of 3, n is 3, the count becomes 4 and this is the last stitch; a
    // further tap would make at() throw.
    const int n = *s.count;
    *s.count = n + 1;
    const StitchRow& row = s.rows.at(static_cast<std::size_t>(n));
    const bool last = n + 1 == static_cast<int>(s.rows.size());
    std::vector<act::Finite> steps;
    steps.push_back(act::moveTo(s.toA, row.a));
    steps.push_back(act::call([wound = s.wound, image = row.wound] { wound->setImage(image); }));
    for (auto& step : Path({row.b}, HomeOf(s.home))) steps.push_back(std::move(step));
    if (last) steps.push_back(act::call(std::move(done)));
    s.tool->runAction(act::sequence(std::move(steps)));
    // The delay runs from the tap, not from the tool's arrival: with the defaults, 0.51 - 0.3
    // leaves 0.21 s for the move to `b` before the step is offered again.
    if (!last) GoToStep(s.step, s.rearm);
}

void OperationLevel::SqueezeCream(const CreamSqueeze& c, std::function<void()> then) {
    Sprite* tube = c.tube;
    tube->runAction(act::sequence(
        act::moveTo(0.5, c.at), act::call([tube, squeezed = c.squeezed, sound = c.sound, cream = c.cream] {
            tube->setImage(squeezed);
            PlaySound(sound);
            cream->setVisible(true);
        }),
        act::delay(0.2), act::call([this, tube, normal = c.normal, cream = c.cream, cheer = c.cheer] {
            tube->setImage(normal);
            // The cheer is placed by the cream's position, so the cream node must already lie
            // where it is to be seen.
            if (cheer) Cheer(InLayer(cream));
        }),
        act::call([this, tube, home = c.home, then = std::move(then)]() mutable {
            PutBack(tube, home, std::move(then));
        })));
}

void OperationLevel::HandOverTray(Node* tray, Sprite* used, Sprite* next, int nextStep, HandOverForm form) {
    // Done before the tray moves, so the used tool is seen leaving with it; the swap callback then
    // hides it whether or not it was shown here.
    if (form.showUsed) used->setVisible(true);
    TraySwap swap;
    swap.out = {900, 0};
    swap.staysOut = form.trayStaysOut;
    SwapTray(
        tray, swap,
        [used, next, inSwap = std::move(form.inSwap)] {
            used->setVisible(false);
            next->setVisible(true);
            if (inSwap) inSwap();
        },
        [this, nextStep, atEnd = std::move(form.atEnd)] {
            // Runs before the next step is scheduled, so that step finds whatever atEnd has set
            // up.
            if (atEnd) atEnd();
            GoToStep(nextStep, 0.7f);
        });
}

void OperationLevel::LayBandage(const Bandaging& b, std::function<void()> done) {
    const int n = *b.count;
    *b.count = n + 1;
    // The number of layers decides which is last, so `paths` needs at least as many entries; at()
    // throws if one is absent.
    const bool last = n + 1 == static_cast<int>(b.layers.size());
    PlaySound(b.sound);
    b.layers.at(static_cast<std::size_t>(n))->runAction(act::fadeIn(b.fadeTime));
    std::vector<act::Finite> steps = Path(b.paths.at(static_cast<std::size_t>(n)), HomeOf(b.home));
    if (last) steps.push_back(act::call(std::move(done)));
    b.roll->runAction(act::sequence(std::move(steps)));
    // Counted from the tap as well, so a path longer than `rearm` would still be moving the roll
    // when the next layer can be tapped.
    if (!last) GoToStep(b.step, b.rearm);
}
