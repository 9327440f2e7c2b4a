#pragma once

#include <cstddef>
#include <cstdint>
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
/// Both families of the format are read: 2.x/3.x (curves as normalised control points) and 4.x (curves
/// as absolute time/value pairs, converted here to the normalised form per channel). The family comes
/// from the version in the file's "skeleton" header; a file without one is read as 3.x, one whose version
/// is a word rather than a number (as early editor builds wrote, "Dev") as 2.x, and a version from 5 on is
/// refused. What a file uses that is not read (a kind of attachment or timeline unknown here) is skipped
/// on its own and named in `unsupported`; the rest of the file is read.
///
/// Limits against hostile files: kMaxBones, kMaxSlots, kMaxAttachments (over all skins), kMaxKeys (over
/// all timelines of all animations), kMaxVertices (per mesh). Any reference to an unknown bone, slot,
/// constraint, event or attachment is an error.

/// Interpolation from one key to the next.
struct Curve {
    enum class Type { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    /// Bezier control points, in the unit square from (0, 0) to (1, 1); x is time, y progress.
    /// cx1 and cx2 are kept within [0, 1] so that time always moves forward.
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    /// Between two keys of the same value a curve can still swing away and back, which progress from 0
    /// to 1 cannot say: then cy1 and cy2 are in the value's own units, added to the key's value, and the
    /// curve's y ends where it started.
    bool offset = false;
};

/// Progress (0 at the start of a key, 1 at the next) at the fraction `t` of the time between them:
/// linear is t, stepped is 0 until t reaches 1, bezier solves the curve's x for t and returns its y.
float curveValue(const Curve& curve, float t);
/// The value at the fraction `t` of the way from a key's value `from` to the next key's `to`.
float curveMix(const Curve& curve, float from, float to, float t);

/// How a bone takes its parent's transform.
enum class Inherit : std::uint8_t {
    Normal,                  ///< all of it
    OnlyTranslation,         ///< only the position: the bone keeps its own rotation and scale
    NoRotationOrReflection,  ///< position and scale, not the rotation nor a mirroring
    NoScale,                 ///< position and rotation, not the scale (a mirroring still flips it)
    NoScaleOrReflection,     ///< position and rotation, neither scale nor mirroring
};

struct BoneData {
    std::string name;
    int parent = -1;  ///< index of an earlier bone; -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0, length = 0;
    Inherit inherit = Inherit::Normal;
    bool skinRequired = false;  ///< posed and drawn only while a skin that names it is shown
};

/// How a slot's pictures are laid over what is drawn before them.
enum class SlotBlend : std::uint8_t { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int bone = 0;
    Color4F color;
    int attachment = -1;  ///< index into SkeletonData::attachmentNames; -1 for none
    SlotBlend blend = SlotBlend::Normal;
    /// Two-colour tint: the colour the picture's dark parts take (its alpha unused); black when absent.
    bool hasDark = false;
    Color4F dark{0, 0, 0, 1};
};

/// A mesh's geometry. Unweighted: `vertices` holds x, y per vertex in the slot's bone space. Weighted:
/// per vertex, `bones` holds a count n then n bone indices, and `vertices` / `weights` hold x, y and the
/// weight of each of those n influences (positions in the influencing bone's space).
struct MeshData {
    std::vector<float> uvs;       ///< u, v per vertex, 0..1 over the original picture, v down
    std::vector<int> triangles;   ///< three vertex indices per triangle
    std::vector<float> vertices;  ///< see above; deform keys offset these values
    std::vector<int> bones;
    std::vector<float> weights;
    int vertexCount = 0;
    bool weighted() const { return !bones.empty(); }
};

/// A textured rectangle centred on (x, y) in its bone's space, a mesh, or a clipping polygon (a mesh's
/// vertices without a picture) that cuts what the following slots draw, up to and including `endSlot`;
/// or a path (never drawn) that path constraints lay bones along.
struct AttachmentData {
    enum class Kind : std::uint8_t { Region, Mesh, Clipping, Path };
    Kind kind = Kind::Region;
    int name = -1;       ///< index into SkeletonData::attachmentNames
    std::string region;  ///< atlas region to draw: the file's "path", else its "name", else the key
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4F color;     ///< multiplies the slot's colour
    MeshData mesh;     ///< Kind::Mesh, and Kind::Clipping without uvs or triangles
    int endSlot = -1;  ///< Kind::Clipping: the last slot it cuts; -1 for all that follow
    /// Which deform timelines move this mesh: its own id, or that of the mesh it is linked to.
    int id = -1;
    int deformId = -1;
    /// Kind::Path: cubic curves through the mesh's vertices, three per point (in-handle, point,
    /// out-handle); `lengths` holds each curve's end as a distance along the path, as the editor measured.
    bool closed = false, constantSpeed = true;
    std::vector<float> lengths;
    /// A sequence: the atlas regions of its frames (`region` followed by the frame's number), and the
    /// frame shown when no sequence key says otherwise. Empty for a single picture.
    std::vector<std::string> frames;
    int setupFrame = 0;
};

struct SkinData {
    std::string name;
    /// Per slot (indexed like SkeletonData::slots), the attachments this skin gives it.
    std::vector<std::vector<AttachmentData>> slots;
    /// The bones and constraints that exist only while this skin is shown (indices into their lists).
    std::vector<int> bones, ik, transform, path, physics;

    /// The attachment with that name index in `slot`; null when this skin has none.
    const AttachmentData* find(int slot, int nameIndex) const;
};

/// Reaching for a target: one bone turns to point at it, or two bones bend like a leg or an arm.
struct IkData {
    std::string name;
    int order = 0;
    std::vector<int> bones;  ///< one bone, or a parent and its child
    int target = 0;
    float mix = 1;       ///< 0 leaves the animated pose, 1 reaches fully
    float softness = 0;  ///< two bones: how far before full stretch the reach starts slowing
    bool bendPositive = true;
    bool compress = false, stretch = false, uniform = false;
    bool skinRequired = false;  ///< applied only while a skin that names it is shown
};

/// Pulls bones towards a target bone's world transform: each mix (0..1) says how far, after the offsets.
/// "local" works on the bones' own poses instead; "relative" adds the target's transform to the bones'
/// rather than pulling them towards it.
struct TransformData {
    std::string name;
    int order = 0;
    std::vector<int> bones;
    int target = 0;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool local = false, relative = false;
    bool skinRequired = false;
};

/// Lays bones along the path attachment shown by the target slot: the first at `position` along it, each
/// next one `spacing` further, turned along the path as `rotate` says.
struct PathData {
    enum class Position : std::uint8_t { Fixed, Percent };
    enum class Spacing : std::uint8_t { Length, Fixed, Percent, Proportional };
    enum class Rotate : std::uint8_t { Tangent, Chain, ChainScale };
    std::string name;
    int order = 0;
    std::vector<int> bones;  ///< in the file's order (a chain runs parent first)
    int target = 0;          ///< slot
    Position positionMode = Position::Percent;
    Spacing spacingMode = Spacing::Length;
    Rotate rotateMode = Rotate::Tangent;
    float offsetRotation = 0, position = 0, spacing = 0;
    float mixRotate = 1, mixX = 1, mixY = 1;
    bool skinRequired = false;
};

/// A bone that springs: its world position, rotation, shear and stretch lag behind where it is posed and
/// swing back, stepped at `step` seconds whatever the frame rate.
struct PhysicsData {
    std::string name;
    int order = 0;
    int bone = 0;
    float x = 0, y = 0, rotate = 0, scaleX = 0, shearX = 0;  ///< how much of each it moves (0..1)
    float limit = 5000, step = 1.0f / 60.0f;
    float inertia = 1, strength = 100, damping = 1, massInverse = 1, wind = 0, gravity = 0, mix = 1;
    bool skinRequired = false;
    /// Which of inertia, strength, damping, mass, wind, gravity and mix (in that order) keys for every
    /// physics constraint at once move on this one.
    bool global[7] = {false, false, false, false, false, false, false};
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    std::string audioPath;
};

struct RotateKey {
    float time = 0;
    /// Degrees added to the bone's setup rotation. Keys interpolate as plain numbers, so 0 then 270 turns
    /// three quarters of the way round rather than a quarter back.
    float angle = 0;
    Curve curve;  ///< towards the next key
};

/// One number of a single-axis timeline (4.x's translatex, scaley and the like) or of an alpha timeline.
struct ScalarKey {
    float time = 0;
    float value = 0;
    Curve curve;
};

/// A translate or shear key (x, y added to the setup values) or a scale key (x, y multiplying the setup
/// scale). `curveY` is the y channel's curve (the same as `curve` in files before 4.x).
struct Vec2Key {
    float time = 0;
    Vec2 value;
    Curve curve;
    Curve curveY;
};

struct AttachmentKey {
    float time = 0;
    int name = -1;  ///< index into SkeletonData::attachmentNames; -1 hides the slot's attachment
};

struct ColorKey {
    float time = 0;
    Color4F color;  ///< replaces the slot's colour (its alpha only when the timeline sets alpha)
    Curve curve;    ///< red (all channels in files before 4.x)
    Curve curveG, curveB, curveA;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<RotateKey> rotate;
    std::vector<Vec2Key> translate;
    std::vector<Vec2Key> scale;
    std::vector<Vec2Key> shear;
    std::vector<ScalarKey> translateX, translateY, scaleX, scaleY, shearX, shearY;
};

struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> attachment;
    std::vector<ColorKey> color;
    bool colorSetsAlpha = true;    ///< false for 4.x "rgb" timelines
    std::vector<ScalarKey> alpha;  ///< 4.x "alpha" timelines
    std::vector<ColorKey> dark;    ///< two-colour keys' dark colour (red, green, blue and their curves)
};

struct IkKey {
    float time = 0;
    float mix = 1, softness = 0;
    bool bendPositive = true, compress = false, stretch = false;
    Curve curve;          ///< the mix's
    Curve curveSoftness;  ///< the mix's too in files before 4.x
};

struct IkTimeline {
    int constraint = 0;
    std::vector<IkKey> keys;
};

/// The six mixes of a transform constraint, in TransformData's order (rotate, x, y, scale x, scale y,
/// shear y).
struct TransformKey {
    float time = 0;
    float mix[6] = {1, 1, 1, 1, 1, 1};
    Curve curve[6];
};

struct TransformTimeline {
    int constraint = 0;
    std::vector<TransformKey> keys;
};

/// A path constraint's position and spacing, and its three mixes (rotate, x, y).
struct PathTimeline {
    int constraint = 0;
    std::vector<ScalarKey> position, spacing;
    std::vector<ScalarKey> mixRotate, mixX, mixY;
};

/// A physics constraint's settings over time; `constraint` -1 keys at once every physics constraint that
/// takes such keys for that setting (PhysicsData::global), and resets them all.
struct PhysicsTimeline {
    int constraint = -1;
    std::vector<ScalarKey> inertia, strength, damping, mass, wind, gravity, mix;
    std::vector<float> resets;  ///< times at which the springs start afresh from the pose
};

/// Offsets to a mesh's `vertices` values, interpolated between keys.
struct DeformKey {
    float time = 0;
    std::vector<float> offsets;  ///< as many as the mesh's `vertices`
    Curve curve;
};

struct DeformTimeline {
    int slot = 0;
    int attachmentId = 0;  ///< AttachmentData::id of the mesh keyed
    std::vector<DeformKey> keys;
};

/// Which frame of an attachment's sequence shows: from `index`, held, or moving on one frame every
/// `delay` seconds once, in a loop or back and forth (each also in reverse).
struct SequenceKey {
    enum class Mode : std::uint8_t { Hold, Once, Loop, PingPong, OnceReverse, LoopReverse, PingPongReverse };
    float time = 0;
    Mode mode = Mode::Hold;
    int index = 0;
    float delay = 0;
};

struct SequenceTimeline {
    int slot = 0;
    int attachmentId = 0;  ///< AttachmentData::id (or the id of the mesh a linked mesh follows)
    std::vector<SequenceKey> keys;
};

/// The frame a sequence of `count` frames shows at `time` by these keys; -1 before the first key.
int sampleSequence(std::span<const SequenceKey> keys, float time, int count);

struct DrawOrderKey {
    float time = 0;
    std::vector<int> order;  ///< slot indices back to front; empty for the setup order
};

struct EventKey {
    float time = 0;
    int event = 0;  ///< index into SkeletonData::events
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct AnimationData {
    std::string name;
    float duration = 0;  ///< the largest key time
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<IkTimeline> ik;
    std::vector<TransformTimeline> transform;
    std::vector<PathTimeline> path;
    std::vector<PhysicsTimeline> physics;
    std::vector<DeformTimeline> deform;
    std::vector<SequenceTimeline> sequence;
    std::vector<DrawOrderKey> drawOrder;
    std::vector<EventKey> events;  ///< in time order
};

struct SkeletonData {
    static constexpr std::size_t kMaxBones = 1000;
    static constexpr std::size_t kMaxSlots = 1000;
    static constexpr std::size_t kMaxAttachments = 10000;
    static constexpr std::size_t kMaxSkins = 100;
    static constexpr std::size_t kMaxAnimations = 1000;
    static constexpr std::size_t kMaxKeys = 100000;
    static constexpr std::size_t kMaxVertices = 10000;
    static constexpr std::size_t kMaxConstraints = 1000;

    std::string version;          ///< as the header gives it; empty when it gives none
    int majorVersion = 3;         ///< 2, 3 or 4 (3 when the file does not say)
    Size size;                    ///< the skeleton's "width" and "height"
    std::vector<BoneData> bones;  ///< parents before children
    std::vector<SlotData> slots;  ///< draw order, back to front
    std::vector<SkinData> skins;  ///< "default" first when present
    std::vector<std::string> attachmentNames;
    std::vector<IkData> ik;  ///< each list in the order it applies; they interleave by `order`
    std::vector<TransformData> transform;
    std::vector<PathData> path;
    std::vector<PhysicsData> physics;
    float referenceScale = 100;  ///< 4.2: the length physics' wind and gravity are measured in
    std::vector<EventData> events;
    std::vector<AnimationData> animations;
    /// What the file uses that this reader leaves out (each named once), e.g. "path constraints".
    std::vector<std::string> unsupported;

    int findBone(std::string_view name) const;  ///< -1 when absent; likewise below
    int findSlot(std::string_view name) const;
    int findSkin(std::string_view name) const;
    int findAnimation(std::string_view name) const;
    int findAttachmentName(std::string_view name) const;
    int findIk(std::string_view name) const;
    int findTransform(std::string_view name) const;
    int findPath(std::string_view name) const;
    int findPhysics(std::string_view name) const;
    int findEvent(std::string_view name) const;

    /// The attachment with name index `nameIndex` of `slot` in skin `skin`, falling back to the default
    /// skin (index 0 when it is named "default"); null when neither has it or nameIndex is -1.
    const AttachmentData* attachment(int skin, int slot, int nameIndex) const;
    /// The skin shown when none is chosen: "default", else the file's first skin; -1 without skins.
    int initialSkin() const;
};

/// The value of a timeline at `time` seconds: before the first key, the neutral value (the timeline
/// leaves the setup pose there); after the last, the last's; between keys, interpolated by the earlier
/// key's curve. An empty timeline gives the neutral value too (0 degrees, no offset, scale 1, white).
float sampleRotate(std::span<const RotateKey> keys, float time);
Vec2 sampleTranslate(std::span<const Vec2Key> keys, float time);
Vec2 sampleScale(std::span<const Vec2Key> keys, float time);
Color4F sampleColor(std::span<const ColorKey> keys, float time);
/// A single-axis timeline, with `neutral` before its first key.
float sampleScalar(std::span<const ScalarKey> keys, float time, float neutral);
/// The attachment of the last key at or before `time`; nothing before the first key or for an empty
/// timeline. -1 means no attachment.
std::optional<int> sampleAttachment(std::span<const AttachmentKey> keys, float time);

/// Reads skeleton JSON. `scale` (positive) multiplies every length: bone positions and lengths,
/// attachment offsets and sizes, mesh vertices and their deform offsets, translate keys and the size.
std::optional<SkeletonData> readSkeletonData(std::span<const unsigned char> bytes, float scale = 1.0f,
                                             std::string* error = nullptr);

/// Reads the named asset; on any failure logs one missing-asset line naming it and returns nothing. What
/// the file uses and this reader leaves out is logged in one line, once per file.
std::optional<SkeletonData> loadSkeletonData(const std::string& name, float scale = 1.0f);

}  // namespace eng
