#pragma once

#include <cstdint>

#include "engine/action/finite.h"
#include "engine/base/vec2.h"

namespace eng {

class ProgressBar;

/// Waits.
class Delay : public FiniteAction {
  public:
    explicit Delay(double d) : FiniteAction(d) {}
    void update(double) override {}
};

class MoveTo : public FiniteAction {
  public:
    MoveTo(double d, Vec2 to) : FiniteAction(d), to_(to) {}
    void start(Node* target) override;
    void update(double t) override;

  private:
    Vec2 to_, from_;
};

/// Moves by an offset. Adds to whatever else moves the node meanwhile (two move-bys at once sum up).
class MoveBy : public FiniteAction {
  public:
    MoveBy(double d, Vec2 delta) : FiniteAction(d), delta_(delta) {}
    void start(Node* target) override;
    void update(double t) override;

  protected:
    Vec2 delta_;
    Vec2 start_, previous_;
};

/// Jumps by an offset: `jumps` arcs of the given height, additive like MoveBy.
class JumpBy : public MoveBy {
  public:
    JumpBy(double d, Vec2 delta, float height, int jumps)
        : MoveBy(d, delta), height_(height), jumps_(jumps) {}
    void update(double t) override;

  private:
    float height_;
    int jumps_;
};

/// Jumps to a point; the offset is taken when the action starts.
class JumpTo : public JumpBy {
  public:
    JumpTo(double d, Vec2 to, float height, int jumps) : JumpBy(d, {}, height, jumps), to_(to) {}
    void start(Node* target) override;

  private:
    Vec2 to_;
};

class ScaleTo : public FiniteAction {
  public:
    ScaleTo(double d, float sx, float sy) : FiniteAction(d), toX_(sx), toY_(sy) {}
    void start(Node* target) override;
    void update(double t) override;

  private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

/// Rotates to an angle the short way round.
class RotateTo : public FiniteAction {
  public:
    RotateTo(double d, float degrees) : FiniteAction(d), to_(degrees) {}
    void start(Node* target) override;
    void update(double t) override;

  private:
    float to_, from_ = 0, delta_ = 0;
};

class RotateBy : public FiniteAction {
  public:
    RotateBy(double d, float degrees) : FiniteAction(d), delta_(degrees) {}
    void start(Node* target) override;
    void update(double t) override;

  private:
    float delta_, from_ = 0;
};

/// Turns about the vertical axis to an angle (the node narrows by the angle's cosine).
class TurnTo : public FiniteAction {
  public:
    TurnTo(double d, float degrees) : FiniteAction(d), to_(degrees) {}
    void start(Node* target) override;
    void update(double t) override;

  private:
    float to_, from_ = 0;
};

class FadeTo : public FiniteAction {
  public:
    FadeTo(double d, std::uint8_t to) : FiniteAction(d), to_(to) {}
    void start(Node* target) override;
    void update(double t) override;

  private:
    std::uint8_t to_, from_ = 255;
};

/// Moves a progress bar's percentage to a value; does nothing on other nodes.
class ProgressTo : public FiniteAction {
  public:
    ProgressTo(double d, float percent) : FiniteAction(d), to_(percent) {}
    void start(Node* target) override;
    void update(double t) override;

  private:
    ProgressBar* bar_ = nullptr;
    float to_, from_ = 0;
};

}  // namespace eng
