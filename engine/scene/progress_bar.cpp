#include "engine/scene/progress_bar.h"

#include <algorithm>

#include "engine/scene/draw_list.h"

namespace eng {

ProgressBar::ProgressBar(std::unique_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {
    if (!sprite_) sprite_ = Sprite::create();
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite_->contentSize());
}

std::unique_ptr<ProgressBar> ProgressBar::create(std::unique_ptr<Sprite> sprite) {
    return std::unique_ptr<ProgressBar>(new ProgressBar(std::move(sprite)));
}

void ProgressBar::setPercentage(float p) {
    percentage_ = std::clamp(p, 0.0f, 100.0f);
}

Rect ProgressBar::visibleFraction() const {
    const float alpha = percentage_ / 100.0f;
    // Half-extent of the visible part on each axis: whole (0.5) where the rate is 0, alpha/2 where it is 1.
    const float hx = 0.5f * ((1.0f - rate_.x) + alpha * rate_.x);
    const float hy = 0.5f * ((1.0f - rate_.y) + alpha * rate_.y);
    float minX = midpoint_.x - hx, maxX = midpoint_.x + hx;
    float minY = midpoint_.y - hy, maxY = midpoint_.y + hy;
    // Slide back inside the picture where the midpoint sits near an edge.
    if (minX < 0) {
        maxX -= minX;
        minX = 0;
    }
    if (maxX > 1) {
        minX -= maxX - 1;
        maxX = 1;
    }
    if (minY < 0) {
        maxY -= minY;
        minY = 0;
    }
    if (maxY > 1) {
        minY -= maxY - 1;
        maxY = 1;
    }
    minX = std::max(minX, 0.0f);
    minY = std::max(minY, 0.0f);
    return {minX, minY, maxX - minX, maxY - minY};
}

void ProgressBar::draw(DrawList& list, const Affine& world, float alpha) const {
    const int image = sprite_->imageId();
    if (image < 0) return;
    const Rect f = visibleFraction();
    if (f.size.width <= 0 || f.size.height <= 0) return;
    const Size s = contentSize();
    const Rect local{f.minX() * s.width, f.minY() * s.height, f.size.width * s.width,
                     f.size.height * s.height};
    // Picture v runs top-down while the fraction's y runs up.
    float u0 = f.minX(), u1 = f.maxX();
    if (sprite_->flippedX()) {
        u0 = 1.0f - u0;
        u1 = 1.0f - u1;
    }
    const std::uint8_t a = unitToByte(alpha);
    list.addRect(image, BlendMode::Normal, world, local, {255, 255, 255, a}, u0, 1.0f - f.maxY(), u1,
                 1.0f - f.minY());
}

}  // namespace eng
