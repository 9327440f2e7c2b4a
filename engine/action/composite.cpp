/*
 * Runs child actions under one parent, in two ways. Sequence, Spawn and Repeat are driven by
 * update(t), a fraction of their own duration, which they turn into seconds or runs and then into
 * each child's own fraction. RepeatForever, Then and Speed are driven by step(dt) and pass seconds
 * on, using the child's done() and overshoot() to carry time across an end. Either way start()
 * comes first, and a child that ends within a composite is stopped before the next run or child
 * starts.
 */
#include "engine/action/composite.h"

#include <algorithm>

namespace eng {
namespace {
double sumOf(const std::vector<std::unique_ptr<FiniteAction>>& v) {
    double s = 0;
    for (const auto& a : v) s += a->duration();
    return s;
}
double maxOf(const std::vector<std::unique_ptr<FiniteAction>>& v) {
    // Starting at 0 gives an empty Spawn no duration.
    double m = 0;
    for (const auto& a : v) m = std::max(m, a->duration());
    return m;
}
}  // namespace

// A child's callback may stop the whole action (its node stopped its actions, or was removed); every
// composite checks its own target after each child so that nothing runs on after the stop.

Sequence::Sequence(std::vector<std::unique_ptr<FiniteAction>> actions)
    : FiniteAction(sumOf(actions)), actions_(std::move(actions)) {
    double end = 0;
    // Durations 0.5, 0 and 0.9 give the ends 0.5, 0.5 and 1.4.
    for (const auto& a : actions_) ends_.push_back(end += a->duration());
}

void Sequence::start(Node* target) {
    FiniteAction::start(target);
    // No child starts yet: each one starts when its turn comes, so it meets the target as the
    // children before it left it.
    current_ = 0;
    currentStarted_ = false;
    active_ = nullptr;
}

void Sequence::update(double t) {
    const double now = t >= 1.0 ? duration() : t * duration();
    // Shortcut for a frame that stays inside the running child; the end of a child is left to the
    // loop below.
    if (active_ && target_ && t < 1.0 && now + kTimeEpsilon < activeEnd_) {
        active_->update((now - activeBegin_) / active_->duration());
        return;
    }
    // With durations 0.5, 0 and 0.9, a first frame at 0.6 finishes the first two children in
    // order, then starts the third with (0.6 - 0.5) / 0.9, about 0.11.
    while (current_ < actions_.size() && target_) {
        FiniteAction& child = *actions_[current_];
        if (!currentStarted_) {
            child.start(target_);
            currentStarted_ = true;
        }
        const double begin = ends_[current_] - child.duration();
        if (t >= 1.0 || now + kTimeEpsilon >= ends_[current_]) {
            active_ = nullptr;
            child.update(1.0);
            // stop() has already stopped this child, so going on would stop it twice.
            if (!target_) return;
            child.stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        active_ = &child;
        activeBegin_ = begin;
        activeEnd_ = ends_[current_];
        child.update((now - begin) / child.duration());
        return;
    }
}

void Sequence::stop() {
    // Children before this one were stopped when they finished, and those after it never started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    active_ = nullptr;
    FiniteAction::stop();
}

Spawn::Spawn(std::vector<std::unique_ptr<FiniteAction>> actions)
    : FiniteAction(maxOf(actions)), actions_(std::move(actions)), finished_(actions_.size(), false) {}

void Spawn::start(Node* target) {
    FiniteAction::start(target);
    // Clears the marks of an earlier run, since a Repeat starts the same object again.
    std::fill(finished_.begin(), finished_.end(), false);
    for (auto& a : actions_) a->start(target);
}

void Spawn::update(double t) {
    const double now = t >= 1.0 ? duration() : t * duration();
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteAction& child = *actions_[i];
        // A shorter child ends at its own time: with durations 0.2 and 1, t = 0.3 finishes the
        // first and gives the second 0.3.
        if (t >= 1.0 || now + kTimeEpsilon >= child.duration()) {
            child.update(1.0);
            if (!target_) return;
            child.stop();
            finished_[i] = true;
        } else {
            child.update(now / child.duration());
        }
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) actions_[i]->stop();
        finished_[i] = true;
    }
    FiniteAction::stop();
}

Repeat::Repeat(std::unique_ptr<FiniteAction> action, unsigned times)
    : FiniteAction(action->duration() * times), action_(std::move(action)), times_(times) {}

void Repeat::start(Node* target) {
    FiniteAction::start(target);
    count_ = 0;
    if (times_ > 0) action_->start(target);
}

void Repeat::update(double t) {
    const double one = action_->duration();
    // Runs that ended by now: each finishes and the next starts, so nothing inside is skipped.
    const double runs = (t >= 1.0 || one <= 0) ? times_ : t * times_;
    // With 4 runs of 0.5 s, t = 0.6 makes runs 2.4: two runs finish and the third gets 0.4. The
    // tolerance is in seconds, so it is divided by the run's length; the lower bound avoids
    // dividing by 0.
    while (count_ < times_ && target_ && (runs + kTimeEpsilon / std::max(one, 1e-9) >= count_ + 1.0)) {
        action_->update(1.0);
        if (!target_) return;
        action_->stop();
        if (++count_ < times_) action_->start(target_);
    }
    if (count_ < times_ && target_) action_->update(runs - count_);
}

void Repeat::stop() {
    if (count_ < times_) action_->stop();
    // Marks the child as stopped, so a second stop() leaves it alone.
    count_ = times_;
    FiniteAction::stop();
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    action_->start(target);
}

void RepeatForever::step(double dt) {
    action_->step(dt);
    // Carry what is left past each end into the next run; a run of no duration happens once a frame.
    for (int guard = 0; target_ && action_->done() && guard < 1000; ++guard) {
        // Read before the restart, which begins a new run. A 0.5 s child stepped by 1.2 leaves
        // 0.7, then 0.2 for the third run. The loop's limit bounds the runs in one frame.
        const double left = action_->overshoot();
        action_->stop();
        if (!target_) return;
        action_->start(target_);
        if (action_->duration() <= 0) return;  // a cycle of no duration runs once a frame
        // Also with nothing left over: what the next run does at its time zero happens now.
        action_->step(left);
    }
}

void RepeatForever::stop() {
    action_->stop();
    Action::stop();
}

void Then::start(Node* target) {
    Action::start(target);
    onNext_ = false;
    first_->start(target);
}

void Then::step(double dt) {
    if (!onNext_) {
        first_->step(dt);
        if (!target_ || !first_->done()) return;
        const double left = first_->overshoot();
        first_->stop();
        if (!target_) return;
        onNext_ = true;
        next_->start(target_);
        // Called even when nothing is left, so that what the next action does at its time zero
        // happens in this frame.
        next_->step(left);
        return;
    }
    next_->step(dt);
}

void Then::stop() {
    if (onNext_) {
        next_->stop();
    } else {
        first_->stop();
    }
    Action::stop();
}

void Speed::start(Node* target) {
    Action::start(target);
    action_->start(target);
}

void Speed::step(double dt) {
    action_->step(dt * factor_);
}

void Speed::stop() {
    action_->stop();
    Action::stop();
}

}  // namespace eng
