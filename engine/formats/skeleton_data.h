#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/vec2.h"

namespace eng {

/// A skeleton as its JSON describes it, with every name resolved to an index at load so that a runtime
/// can pose it each frame without looking anything up. Angles are degrees counter-clockwise with y up
/// (the file's convention); lengths are in points, already multiplied by the load scale.
///
/// Limits against hostile files: kMaxBones, kMaxSlots, kMaxAttachments (over all skins),
/// kMaxKeys (over all timelines of all animations). Any reference to an unknown bone or slot is an error.

/// Interpolation from one key to the next.
struct Curve {
    enum class Type { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    /// Bezier control points, in the unit square from (0, 0) to (1, 1); x is time, y progress.
    /// cx1 and cx2 are kept within [0, 1] so that time always moves forward.
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
};

/// Progress (0 at the start of a key, 1 at the next) at the fraction `t` of the time between them:
/// linear is t, stepped is 0 until t reaches 1, bezier solves the curve's x for t and returns its y.
float curveValue(const Curve& curve, float t);

struct BoneData {
    std::string name;
    int parent = -1;  ///< index of an earlier bone; -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;  ///< relative to the parent
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color4F color;
    int attachment = -1;  ///< index into SkeletonData::attachmentNames; -1 for none
};

/// A textured rectangle, centred on (x, y) in its bone's space.
struct AttachmentData {
    int name = -1;       ///< index into SkeletonData::attachmentNames
    std::string region;  ///< atlas region to draw: the file's "path", else its "name", else the key
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
};

struct SkinData {
    std::string name;
    /// Per slot (indexed like SkeletonData::slots), the attachments this skin gives it.
    std::vector<std::vector<AttachmentData>> slots;

    /// The attachment with that name index in `slot`; null when this skin has none.
    const AttachmentData* find(int slot, int nameIndex) const;
};

struct RotateKey {
    float time = 0;
    /// Degrees added to the bone's setup rotation. Keys interpolate as plain numbers, so 0 then 270 turns
    /// three quarters of the way round rather than a quarter back.
    float angle = 0;
    Curve curve;  ///< towards the next key
};

/// A translate key (x, y added to the setup position) or a scale key (x, y multiplying the setup scale).
struct Vec2Key {
    float time = 0;
    Vec2 value;
    Curve curve;
};

struct AttachmentKey {
    float time = 0;
    int name = -1;  ///< index into SkeletonData::attachmentNames; -1 hides the slot's attachment
};

struct ColorKey {
    float time = 0;
    Color4F color;  ///< replaces the slot's colour
    Curve curve;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<RotateKey> rotate;
    std::vector<Vec2Key> translate;
    std::vector<Vec2Key> scale;
};

struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> attachment;
    std::vector<ColorKey> color;
};

struct AnimationData {
    std::string name;
    float duration = 0;  ///< the largest key time
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

struct SkeletonData {
    static constexpr std::size_t kMaxBones = 1000;
    static constexpr std::size_t kMaxSlots = 1000;
    static constexpr std::size_t kMaxAttachments = 10000;
    static constexpr std::size_t kMaxSkins = 100;
    static constexpr std::size_t kMaxAnimations = 1000;
    static constexpr std::size_t kMaxKeys = 100000;

    Size size;                    ///< the skeleton's "width" and "height"
    std::vector<BoneData> bones;  ///< parents before children
    std::vector<SlotData> slots;  ///< draw order, back to front
    std::vector<SkinData> skins;  ///< "default" first when present
    std::vector<std::string> attachmentNames;
    std::vector<AnimationData> animations;

    int findBone(std::string_view name) const;  ///< -1 when absent; likewise below
    int findSlot(std::string_view name) const;
    int findSkin(std::string_view name) const;
    int findAnimation(std::string_view name) const;
    int findAttachmentName(std::string_view name) const;

    /// The attachment with name index `nameIndex` of `slot` in skin `skin`, falling back to the default
    /// skin (index 0 when it is named "default"); null when neither has it or nameIndex is -1.
    const AttachmentData* attachment(int skin, int slot, int nameIndex) const;
};

/// The value of a timeline at `time` seconds: before the first key, the first key's value; after the last,
/// the last's; between keys, interpolated by the earlier key's curve. An empty timeline gives the neutral
/// value (0 degrees, no offset, scale 1, white).
float sampleRotate(std::span<const RotateKey> keys, float time);
Vec2 sampleTranslate(std::span<const Vec2Key> keys, float time);
Vec2 sampleScale(std::span<const Vec2Key> keys, float time);
Color4F sampleColor(std::span<const ColorKey> keys, float time);
/// The attachment of the last key at or before `time` (the first key's before it); nothing for an empty
/// timeline. -1 means no attachment.
std::optional<int> sampleAttachment(std::span<const AttachmentKey> keys, float time);

/// Reads skeleton JSON. `scale` (positive) multiplies every length: bone positions and lengths,
/// attachment offsets and sizes, translate keys and the skeleton's size.
std::optional<SkeletonData> readSkeletonData(std::span<const unsigned char> bytes, float scale = 1.0f,
                                             std::string* error = nullptr);

/// Reads the named asset; on any failure logs one missing-asset line naming it and returns nothing.
std::optional<SkeletonData> loadSkeletonData(const std::string& name, float scale = 1.0f);

}  // namespace eng
