#pragma once

#include <functional>

#include "engine/action/finite.h"
#include "engine/base/vec2.h"

namespace eng {

/// An action that happens at once, exactly once per run (also inside a sequence that a long frame
/// jumps past).
class InstantAction : public FiniteAction {
  public:
    InstantAction() : FiniteAction(0) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        fired_ = false;
    }
    void update(double t) override {
        if (fired_ || t < 1.0) return;
        fired_ = true;
        fire();
    }

  protected:
    virtual void fire() = 0;

  private:
    bool fired_ = false;
};

/// Calls a function: how timed behaviour returns to the game.
class CallFunc : public InstantAction {
  public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

  protected:
    void fire() override;

  private:
    std::function<void()> fn_;
};

class Place : public InstantAction {
  public:
    explicit Place(Vec2 p) : pos_(p) {}

  protected:
    void fire() override;

  private:
    Vec2 pos_;
};

class SetVisible : public InstantAction {
  public:
    explicit SetVisible(bool v) : visible_(v) {}

  protected:
    void fire() override;

  private:
    bool visible_;
};

}  // namespace eng
