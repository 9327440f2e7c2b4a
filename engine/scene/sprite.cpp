/*
 * Resolves an image name to a registry id and a content size, then draws one white-tinted
 * rectangle of that size. The id is the switch: at -1, draw() adds nothing.
 */
#include "engine/scene/sprite.h"

#include "engine/scene/draw_list.h"
#include "engine/scene/images.h"

namespace eng {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<Sprite> Sprite::create() {
    return std::unique_ptr<Sprite>(new Sprite());
}

std::unique_ptr<Sprite> Sprite::create(std::string_view file) {
    auto s = create();
    s->setImage(file);
    return s;
}

void Sprite::setImage(std::string_view file) {
    const images::Info& info = images::get(file);
    image_ = std::string(file);
    imageId_ = info.ok ? info.id : -1;
    setContentSize(info.size);
}

void Sprite::draw(DrawList& list, const Affine& world, float alpha) const {
    if (imageId_ < 0) return;
    const std::uint8_t a = unitToByte(alpha);
    // Flipping swaps the ends of u (0 to 1 becomes 1 to 0), so the rectangle itself stays put.
    const float u0 = flipX_ ? 1.0f : 0.0f;
    list.addRect(imageId_, BlendMode::Normal, world, contentSize(), {255, 255, 255, a}, u0, 0.0f, 1.0f - u0,
                 1.0f);
}

}  // namespace eng
