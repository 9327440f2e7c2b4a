#pragma once

#include <memory>
#include <vector>

#include "engine/action/finite.h"

namespace eng {

/// Runs its actions one after another; its duration is their sum. When one frame passes the end of
/// several children, each of them still finishes (instant ones fire once each, in order).
class Sequence : public FiniteAction {
  public:
    explicit Sequence(std::vector<std::unique_ptr<FiniteAction>> actions);
    void start(Node* target) override;
    void update(double t) override;
    void stop() override;

  private:
    // The child running now and its time span, for the frames that fall inside it (most of them).
    FiniteAction* active_ = nullptr;
    double activeBegin_ = 0, activeEnd_ = 0;
    std::vector<std::unique_ptr<FiniteAction>> actions_;
    std::vector<double> ends_;  // cumulative end time of each child
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Runs its actions together; its duration is the longest of theirs.
class Spawn : public FiniteAction {
  public:
    explicit Spawn(std::vector<std::unique_ptr<FiniteAction>> actions);
    void start(Node* target) override;
    void update(double t) override;
    void stop() override;

  private:
    std::vector<std::unique_ptr<FiniteAction>> actions_;
    std::vector<bool> finished_;
};

/// Runs an action n times.
class Repeat : public FiniteAction {
  public:
    Repeat(std::unique_ptr<FiniteAction> action, unsigned times);
    void start(Node* target) override;
    void update(double t) override;
    void stop() override;

  private:
    std::unique_ptr<FiniteAction> action_;
    unsigned times_;
    unsigned count_ = 0;
};

/// Runs an action again and again, carrying the time left over at each end into the next run.
class RepeatForever : public Action {
  public:
    explicit RepeatForever(std::unique_ptr<FiniteAction> action) : action_(std::move(action)) {}
    void start(Node* target) override;
    void step(double dt) override;
    bool done() const override { return false; }
    bool endless() const override { return true; }
    void stop() override;

  private:
    std::unique_ptr<FiniteAction> action_;
};

/// Runs a finite action, then one without end (a wait followed by an endless cycle), carrying the time
/// left over at the switch.
class Then : public Action {
  public:
    Then(std::unique_ptr<FiniteAction> first, std::unique_ptr<Action> next)
        : first_(std::move(first)), next_(std::move(next)) {}
    void start(Node* target) override;
    void step(double dt) override;
    bool done() const override { return onNext_ && next_->done(); }
    bool endless() const override { return next_->endless(); }
    void stop() override;

  private:
    std::unique_ptr<FiniteAction> first_;
    std::unique_ptr<Action> next_;
    bool onNext_ = false;
};

/// Runs an action at a multiple of normal speed.
class Speed : public Action {
  public:
    Speed(std::unique_ptr<Action> action, double factor) : action_(std::move(action)), factor_(factor) {}
    void start(Node* target) override;
    void step(double dt) override;
    bool done() const override { return action_->done(); }
    bool endless() const override { return action_->endless(); }
    void stop() override;

  private:
    std::unique_ptr<Action> action_;
    double factor_;
};

}  // namespace eng
