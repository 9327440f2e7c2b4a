#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/node.h"

namespace eng {

/// A skeletal animation from skeleton data and a texture atlas. Its position is the skeleton's origin.
/// Data that cannot be read gives an empty node that draws nothing (reported once).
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

    ~SkeletonAnimation() override;

private:
    SkeletonAnimation();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct SkeletonAccess;
};

}  // namespace eng
