#include "engine/scene/sprite.h"

#include "engine/scene/images.h"

namespace eng {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::unique_ptr<Sprite> Sprite::create() { return std::unique_ptr<Sprite>(new Sprite()); }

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

}  // namespace eng
