#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/base/affine.h"
#include "engine/base/color.h"
#include "engine/scene/node.h"

namespace eng {

/// A skeletal animation from skeleton data and a texture atlas. Its position is the skeleton's origin.
/// Data that cannot be read gives an empty node that draws nothing (reported once).
///
/// Bones are posed once per frame through the node's own schedule (so the pose pauses with its scene),
/// in the data's convention: y up, degrees counter-clockwise. The node's own transform applies on top.
class SkeletonAnimation : public Node {
  public:
    /// Reads `jsonFile` and `atlasFile`; `scale` multiplies the data's lengths at load.
    static std::unique_ptr<SkeletonAnimation> create(std::string_view jsonFile, std::string_view atlasFile,
                                                     float scale = 1.0f);
    std::string_view kind() const override { return "skeleton"; }

    /// Starts the named animation on a track (replacing what that track played). Returns false when the
    /// skeleton has no animation of that name (the node keeps its pose).
    bool setAnimation(int track, std::string_view name, bool loop);
    bool hasAnimation(std::string_view name) const;
    /// The animation playing on a track, empty if none.
    std::string_view currentAnimation(int track) const;

    /// Both the skeleton and its atlas were read.
    bool loaded() const;
    /// A bone's transform from its space to the node's space (y up), as last posed; nothing when unknown.
    std::optional<Affine> boneTransform(std::string_view bone) const;
    /// The attachment a slot shows now (empty for none or an unknown slot), and its colour.
    std::string_view slotAttachment(std::string_view slot) const;
    Color4F slotColor(std::string_view slot) const;

    /// Advances every track by dt seconds and poses the skeleton. The per-frame schedule calls it.
    void step(float dt);

    void draw(DrawList& list, const Affine& world, float alpha) const override;

    ~SkeletonAnimation() override;

  private:
    SkeletonAnimation();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct SkeletonAccess;
};

}  // namespace eng
