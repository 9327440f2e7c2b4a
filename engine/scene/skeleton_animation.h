#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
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
/// Each frame applies the tracks' timelines over the setup pose, then the bones' inheritance, then the
/// IK, transform, path and physics constraints in their order (each keeping what the earlier ones did to
/// the bones it moves); then meshes and clipping polygons are bent by their bones and deform keys. Slots
/// draw in the (animated) draw order with their blend modes; a clipping polygon cuts the slots after it
/// up to its end slot. Bones and constraints that belong to a skin act, and their slots draw, only while
/// a skin that names them is shown. Physics springs step at their own fixed rate from the time step()
/// moves on, so a given series of steps always poses the same.
class SkeletonAnimation : public Node {
  public:
    /// An event key passed on the way: its name, the values it carries and its time in the animation.
    struct Event {
        std::string_view name;
        int intValue = 0;
        float floatValue = 0;
        std::string_view stringValue;
        std::string_view audioPath;
        float time = 0;
    };
    /// Called from step() for each event key a track passes, after the frame's pose is done.
    using EventListener = std::function<void(int track, const Event& event)>;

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

    /// Shows the named skin; its attachments stand in for those of the same name in "default". Returns
    /// false (and changes nothing) when there is no such skin. Without a choice: "default", else the first.
    bool setSkin(std::string_view name);
    std::string_view skin() const;
    void setEventListener(EventListener listener);

    /// Both the skeleton and its atlas were read.
    bool loaded() const;
    /// A bone's transform from its space to the node's space (y up), as last posed; nothing when unknown.
    std::optional<Affine> boneTransform(std::string_view bone) const;
    /// The attachment a slot shows now (empty for none or an unknown slot), and its colour.
    std::string_view slotAttachment(std::string_view slot) const;
    Color4F slotColor(std::string_view slot) const;
    /// A two-colour slot's dark colour as posed (black for other slots).
    Color4F slotDarkColor(std::string_view slot) const;
    /// Slot indices (as the data orders them) back to front, as the last pose draws them.
    std::span<const int> drawOrder() const;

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
