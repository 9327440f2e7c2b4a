#pragma once

#include <memory>
#include <string_view>

#include "engine/base/rect.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace eng {

/// A bar that shows part of a sprite's picture. Anchored at its centre, the size of the picture.
///
/// The visible part is a rectangle of the picture (in 0..1 picture coordinates, y up) that grows from
/// the midpoint as the percentage rises; the rates say how much each axis takes part (1 grows with the
/// percentage, 0 is always whole).
class ProgressBar : public Node {
  public:
    enum class Type { Bar };

    /// Wraps the sprite, which it keeps as its picture (not as a child).
    static std::unique_ptr<ProgressBar> create(std::unique_ptr<Sprite> sprite);
    std::string_view kind() const override { return "progress"; }
    void draw(DrawList& list, const Affine& world, float alpha) const override;

    Sprite& sprite() { return *sprite_; }
    const Sprite& sprite() const { return *sprite_; }
    void setType(Type t) { type_ = t; }
    Type type() const { return type_; }
    Vec2 midpoint() const { return midpoint_; }
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 barChangeRate() const { return rate_; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    float percentage() const { return percentage_; }
    /// Clamped to 0..100.
    void setPercentage(float p);

    /// The visible part of the picture in 0..1 coordinates (origin bottom-left); empty at 0 %.
    Rect visibleFraction() const;

  private:
    explicit ProgressBar(std::unique_ptr<Sprite> sprite);
    std::unique_ptr<Sprite> sprite_;
    Type type_ = Type::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1.0f, 1.0f};
    float percentage_ = 0;
};

}  // namespace eng
