#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/node.h"

namespace eng {

/// A picture. Anchored at its centre; its content size is the picture's size (an empty sprite is 0 x 0).
class Sprite : public Node {
  public:
    /// An empty sprite: draws nothing, size 0 x 0.
    static std::unique_ptr<Sprite> create();
    /// A sprite of an image file. A file that cannot be read leaves it empty (and is reported once).
    static std::unique_ptr<Sprite> create(std::string_view file);

    std::string_view kind() const override { return "sprite"; }
    void draw(DrawList& list, const Affine& world, float alpha) const override;

    /// Changes the picture; the content size follows it.
    void setImage(std::string_view file);
    const std::string& image() const { return image_; }
    /// The picture's id in the image registry, -1 for none.
    int imageId() const { return imageId_; }

    bool flippedX() const { return flipX_; }
    /// Mirrors the picture horizontally; the bounding box does not change.
    void setFlippedX(bool f) { flipX_ = f; }

  private:
    Sprite();
    std::string image_;
    int imageId_ = -1;
    bool flipX_ = false;
};

}  // namespace eng
