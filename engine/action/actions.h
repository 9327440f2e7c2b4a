/*
 * Builds actions on the heap and returns each as a unique_ptr, so ownership moves inwards as calls
 * are nested and the outermost action owns the whole tree. The result type tells where an action
 * may go: a Finite has a duration and can be a part of a sequence or spawn, while an Any may have
 * no end. A Finite converts to an Any, but not the other way round, so the compiler refuses an Any
 * where a duration is needed.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/action/animate.h"
#include "engine/action/composite.h"
#include "engine/action/easing.h"
#include "engine/action/instant.h"
#include "engine/action/interval.h"

/// Short factories, so that timed behaviour reads as one expression:
///   node->runAction(act::sequence(act::delay(0.5), act::backOut(act::moveBy(0.9, {0, 500})), act::call(f)));
namespace eng::act {

using Finite = std::unique_ptr<FiniteAction>;
using Any = std::unique_ptr<Action>;

/// The repeat count that means "without end".
inline constexpr unsigned kEndless = 4294967295u;

inline Finite delay(double s) {
    return std::make_unique<Delay>(s);
}
inline Finite call(std::function<void()> fn) {
    return std::make_unique<CallFunc>(std::move(fn));
}
inline Finite place(Vec2 p) {
    return std::make_unique<Place>(p);
}
inline Finite show() {
    return std::make_unique<SetVisible>(true);
}
inline Finite hide() {
    return std::make_unique<SetVisible>(false);
}

inline Finite moveTo(double d, Vec2 p) {
    return std::make_unique<MoveTo>(d, p);
}
inline Finite moveBy(double d, Vec2 v) {
    return std::make_unique<MoveBy>(d, v);
}
inline Finite jumpTo(double d, Vec2 p, float height, int jumps) {
    return std::make_unique<JumpTo>(d, p, height, jumps);
}
inline Finite jumpBy(double d, Vec2 v, float height, int jumps) {
    return std::make_unique<JumpBy>(d, v, height, jumps);
}
inline Finite scaleTo(double d, float s) {
    return std::make_unique<ScaleTo>(d, s, s);
}
inline Finite scaleTo(double d, float sx, float sy) {
    return std::make_unique<ScaleTo>(d, sx, sy);
}
inline Finite rotateTo(double d, float deg) {
    return std::make_unique<RotateTo>(d, deg);
}
inline Finite rotateBy(double d, float deg) {
    return std::make_unique<RotateBy>(d, deg);
}
/// Turn about the vertical axis.
inline Finite turnTo(double d, float deg) {
    return std::make_unique<TurnTo>(d, deg);
}
inline Finite fadeIn(double d) {
    return std::make_unique<FadeTo>(d, 255);
}
inline Finite fadeOut(double d) {
    return std::make_unique<FadeTo>(d, 0);
}
inline Finite fadeTo(double d, std::uint8_t o) {
    return std::make_unique<FadeTo>(d, o);
}
/// Sets the opacity at once (the game's button states).
inline Finite opacity(std::uint8_t o) {
    // Having no duration, it adds nothing to the length of a sequence around it.
    return std::make_unique<FadeTo>(0, o);
}
inline Finite progressTo(double d, float percent) {
    return std::make_unique<ProgressTo>(d, percent);
}
inline Finite animate(std::vector<std::string> frames, double delayPerFrame, unsigned loops = 1) {
    // The total time is frames * delay * loops: 4 frames at 0.1 s with 2 loops take 0.8 s. Animate
    // counts 0 loops as 1.
    return std::make_unique<Animate>(std::move(frames), delayPerFrame, loops);
}

/// Actions one after another. The last one may be endless (a repeat without end): the sequence is then
/// endless too.
template <class... A>
auto sequence(A&&... a) {
    using Last = std::remove_cvref_t<decltype((std::declval<A>(), ...))>;
    // The comma fold yields the type of the last argument, which picks the return type at compile
    // time. With no arguments it is void, and the result is an empty Sequence.
    if constexpr (std::is_same_v<Last, Any>) {
        std::vector<Finite> head;
        Any tail;
        auto take = [&](auto&& x) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(x)>, Any>) {
                // There is room for one tail, so no argument before the last may be an Any.
                tail = std::forward<decltype(x)>(x);
            } else {
                head.push_back(std::forward<decltype(x)>(x));
            }
        };
        (take(std::forward<A>(a)), ...);
        // sequence(delay(0.5), forever(x)) becomes a Then that runs a Sequence holding the delay,
        // followed by the endless part.
        return Any(std::make_unique<Then>(std::make_unique<Sequence>(std::move(head)), std::move(tail)));
    } else {
        std::vector<Finite> v;
        (v.push_back(std::forward<A>(a)), ...);
        return Finite(std::make_unique<Sequence>(std::move(v)));
    }
}
inline Finite sequence(std::vector<Finite> v) {
    return std::make_unique<Sequence>(std::move(v));
}
template <class... A>
Finite spawn(A&&... a) {
    // Filled by push_back because an initializer list would have to copy its elements, and a
    // unique_ptr cannot be copied.
    std::vector<Finite> v;
    (v.push_back(std::forward<A>(a)), ...);
    return std::make_unique<Spawn>(std::move(v));
}

/// n runs; kEndless runs without end.
inline Any repeat(Finite a, unsigned n) {
    // Both branches return an Any, so even a counted repeat can stand just at the end of a
    // sequence; times() gives one that fits anywhere in it.
    if (n == kEndless) return std::make_unique<RepeatForever>(std::move(a));
    return std::make_unique<Repeat>(std::move(a), n);
}
/// n runs as a part of a sequence (n below kEndless).
inline Finite times(Finite a, unsigned n) {
    return std::make_unique<Repeat>(std::move(a), n);
}
inline Any forever(Finite a) {
    return std::make_unique<RepeatForever>(std::move(a));
}
inline Any speed(Any a, double factor) {
    // The factor multiplies each time step: with 2, an action of 1 s ends after 0.5 s.
    return std::make_unique<Speed>(std::move(a), factor);
}

inline Finite backIn(Finite a) {
    return std::make_unique<Ease>(std::move(a), Ease::Curve::BackIn);
}
inline Finite backOut(Finite a) {
    // This curve passes 1 before its end. A Sequence or Spawn reads any progress of 1 or more as
    // its end, so one wrapped here would finish early; a single interval action suits it better.
    return std::make_unique<Ease>(std::move(a), Ease::Curve::BackOut);
}
inline Finite elasticIn(Finite a, double period) {
    // The period is measured in progress, not seconds, and the curve divides by it, so it must not
    // be 0.
    return std::make_unique<Ease>(std::move(a), Ease::Curve::ElasticIn, period);
}
inline Finite elasticOut(Finite a, double period) {
    return std::make_unique<Ease>(std::move(a), Ease::Curve::ElasticOut, period);
}
inline Finite bounceOut(Finite a) {
    return std::make_unique<Ease>(std::move(a), Ease::Curve::BounceOut);
}
inline Finite sineOut(Finite a) {
    return std::make_unique<Ease>(std::move(a), Ease::Curve::SineOut);
}

}  // namespace eng::act
