/*
 * Poses a bone hierarchy from keyed animations once per frame and turns its slots into textured
 * triangles. Each step advances the track clocks, then rebuilds the pose from the setup values:
 * tracks in index order, bones parent first, constraints in their sorted order, and last the
 * slots' attachments and mesh vertices. The springs of physics constraints are the exception to
 * that rebuild, since their offsets and velocities carry over from frame to frame. Events passed
 * by the clocks are gathered before posing and handed to the listener after it, so the listener
 * finds the new pose in place. Drawing reads the finished pose and writes nothing but scratch
 * buffers, so a pose has to exist before the first draw; creation makes one.
 */
#include "engine/scene/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/formats/atlas.h"
#include "engine/formats/skeleton_cache.h"
#include "engine/formats/skeleton_data.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/images.h"

namespace eng {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr const char* kStepKey = "skeleton.step";
// Valid track numbers are 0 to 15. Tracks are applied in index order, so where two of them key the
// same property the higher one wins.
constexpr int kMaxTracks = 16;
constexpr std::size_t kEventRoom = 64;  // events one frame may pass before the buffer has to grow
constexpr int kMaxLoopsPerStep = 1000;
// Limits the unspent time a spring may hold. With a spring step of 1/60 s that is about 60 passes
// of its loop in one frame, however long the frame was.
constexpr float kMaxSpringCatchUp = 1.0f;  // seconds

// An angle in radians brought back into -pi..pi by one turn (the angles it is given differ by less).
float wrapPi(float r) {
    // An input beyond 3 pi either way would still be out of range after the single turn. 1.5 pi
    // comes back as -0.5 pi.
    constexpr float pi = std::numbers::pi_v<float>;
    return r > pi ? r - 2 * pi : r < -pi ? r + 2 * pi : r;
}

// Turns a world transform's axes by r radians about its origin.
void turnWorld(Affine& m, float r) {
    const float c = std::cos(r), s = std::sin(r);
    // The copy keeps the old axes: m.b still needs the old a after m.a has been overwritten. The
    // translation is left alone, so the bone turns in place.
    const Affine was = m;
    m.a = c * was.a - s * was.b, m.b = s * was.a + c * was.b;
    m.c = c * was.c - s * was.d, m.d = s * was.c + c * was.d;
}

// Takes several turns, unlike wrapPi: 540 becomes 180 and -190 becomes 170. Exactly 180 and -180
// are both left as they are.
float wrap180(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

// Rotation keys before 4.x turn the short way round between neighbours; from 4.x they interpolate as
// plain numbers (the editor writes the turn out in full).
float sampleRotation(const std::vector<RotateKey>& keys, float time, bool shortWay) {
    // Holds the last angle after the last key. It also means the search below finds a later key,
    // so `next` can be dereferenced.
    if (time >= keys.back().time) return keys.back().angle;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const RotateKey& k) { return t < k.time; });
    // Needs a key at or before `time`. apply() guarantees it by testing before() first; otherwise
    // this would step back past the first key.
    const RotateKey& prev = *std::prev(next);
    const float span = next->time - prev.time;
    const float t = span > 0 ? (time - prev.time) / span : 1.0f;
    if (!shortWay) return curveMix(prev.curve, prev.angle, next->angle, t);
    // From 170 to -170 the plain difference is -340, which wraps to 20. Halfway along the curve
    // the bone stands at 180 instead of swinging back through 0.
    return prev.angle + wrap180(next->angle - prev.angle) * curveValue(prev.curve, t);
}

// Builds the x axis (cos, sin) and the y axis (-sin, cos), each stretched by its own scale, with
// x, y as the origin. At 90 degrees and scale 1 the x axis is (0, 1) and the y axis (-1, 0).
Affine boneLocal(float x, float y, float rotation, float sx, float sy) {
    const float c = std::cos(rotation * kDegToRad), s = std::sin(rotation * kDegToRad);
    return {c * sx, s * sx, -s * sy, c * sy, x, y};
}

std::uint8_t byte(float v) {
    return unitToByte(v);
}

// Guards two things at once: a timeline that has not started leaves the value alone, and once this
// is false there is a key at or before `time`, so taking the key before upper_bound's result is
// valid. An empty list counts as not started.
template <class Key>
bool before(const std::vector<Key>& keys, float time) {
    return keys.empty() || time < keys.front().time;
}

// Multiply and screen give the same mode for premultiplied and straight pages. Normal leaves the
// switch and shares the final return.
BlendMode blendOf(SlotBlend b, bool premultiplied) {
    switch (b) {
        case SlotBlend::Normal:
            break;
        case SlotBlend::Additive:
            return premultiplied ? BlendMode::PremultipliedAdditive : BlendMode::Additive;
        case SlotBlend::Multiply:
            return BlendMode::Multiply;
        case SlotBlend::Screen:
            return BlendMode::Screen;
    }
    return premultiplied ? BlendMode::PremultipliedNormal : BlendMode::Normal;
}

}  // namespace

// Holds the shared data, the current pose and the scratch buffers. The pose vectors run parallel
// to the data's lists, so bones[i] poses data->bones[i] and slots[i] shows data->slots[i].
// create() sizes them once and nothing resizes them later, which is why pointers and indices into
// them stay good.
struct SkeletonAnimation::Impl {
    /// An attachment ready to draw. Regions: corners in their bone's space (bottom-left, bottom-right,
    /// top-right, top-left of the picture) and where they sit in the page. Meshes: each vertex's place in
    /// the page.
    struct Prepared {
        Vec2 corner[4];
        Vec2 uv[4];
        std::vector<Vec2> meshUv;
        // Negative when the page's image did not load or a sequence frame has no region; draw()
        // skips the slot then.
        int texture = -1;
        // Decides the blend mode and whether the vertex colours are multiplied by alpha, so it has
        // to match how the page was saved.
        bool premultiplied = false;
    };
    // A bone's pose relative to its parent, angles in degrees. It is refilled from the setup pose
    // every time, then changed by timelines and constraints.
    struct BonePose {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    };
    struct SlotPose {
        Color4F color;
        Color4F dark{0, 0, 0, 1};
        // Index into the data's attachment names, not an attachment itself: which attachment it
        // means depends on the slot and the shown skin, and pose() looks that up into `att`.
        // slotAttachment() reports a negative value as no name.
        int attachment = -1;
        // Points into the shared data. Null hides the slot, for example while its bone belongs to
        // a skin that is not shown.
        const AttachmentData* att = nullptr;
        // Points into the `prepared` or `sequences` map. Both are filled in create() before the
        // first pose and left alone afterwards, so the address stays valid.
        const Prepared* prepared = nullptr;
        // The deform keys that apply this frame (the last track's), checked against the attachment.
        const DeformTimeline* deform = nullptr;
        // The time within the track that set `deform`. It is kept because tracks run at different
        // times and the mesh is bent after all of them have been applied.
        float deformTime = 0;
        // Likewise the sequence keys that say which frame of a sequence shows.
        const SequenceTimeline* sequence = nullptr;
        float sequenceTime = 0;
        // Sized, like `vertices`, for the largest mesh any skin can put in this slot.
        std::vector<float> deformed;           // the mesh's vertex values with the deform offsets added
        std::vector<Vec2> vertices;            // mesh vertices in the node's space
        std::vector<int> clipTriangles, ring;  // a clipping polygon cut into triangles, and the scratch
    };
    // A corner during clipping. The page position travels with the place so that a cut through an
    // edge can interpolate both by the same amount.
    struct ClipPoint {
        Vec2 at, uv;
    };
    struct IkPose {
        float mix = 1, softness = 0;
        bool bendPositive = true, compress = false, stretch = false;
    };
    struct TransformPose {
        // In the order rotate, x, y, scale x, scale y, shear y. setupPose(), the timelines and the
        // follow functions all index it by that order.
        float mix[6] = {1, 1, 1, 1, 1, 1};
    };
    /// One constraint in the order they apply: an IK or a transform constraint.
    struct Constraint {
        // The order of the names matters: create() compares kinds to settle ties between
        // constraints of equal order.
        enum class Kind : std::uint8_t { Ik, Transform, Path, Physics };
        Kind kind = Kind::Ik;
        // Index into the data's list, and the pose list, of this kind.
        std::size_t index = 0;
        bool active = true;  // false while it belongs to a skin that is not shown
    };
    struct PathPose {
        float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
    };
    /// A spring's settings (keyable) and its state, carried from frame to frame.
    struct PhysicsPose {
        float inertia = 1, strength = 100, damping = 1, massInverse = 1, wind = 0, gravity = 0, mix = 1;
        // Makes the next spring() record where the bone is instead of measuring a movement against
        // an older place. It starts true because there is no older place yet.
        bool reset = true;
        // Time received but not yet spent in whole spring steps. With steps of 1/60 s a frame of
        // 1/40 s runs one step and carries about 0.008 s to the next frame.
        float remaining = 0;
        // ux, uy hold the bone's place before the spring offset was added; cx, cy its place after;
        // tx, ty the vector from there to the bone's sprung tip. The next frame measures how far
        // the bone has moved against these.
        float ux = 0, uy = 0, cx = 0, cy = 0, tx = 0, ty = 0;
        float xOffset = 0, xVelocity = 0, yOffset = 0, yVelocity = 0;
        // rotateOffset is in radians; scaleOffset is a share of the bone's length, where 0.1 is
        // ten percent longer.
        float rotateOffset = 0, rotateVelocity = 0, scaleOffset = 0, scaleVelocity = 0;
    };
    struct Track {
        // Index into the data's animations; a negative value marks an empty track, which is
        // neither advanced nor applied.
        int animation = -1;
        // Seconds played in total. It runs on past the animation's duration; localTime() folds or
        // clamps it for sampling, and advance() needs the unfolded value to count loops.
        float time = 0;
        bool loop = false;
        bool fresh = true;  // no frame played yet: keys at the very start still fire
    };
    struct Pending {
        int track;
        // Points into the shared data, which outlives the queue.
        const EventKey* key;
        float time;
    };

    std::shared_ptr<const SkeletonData> data;  // shared by every node of the same files
    std::shared_ptr<const Atlas> atlas;
    // Keyed by the attachment's address in the shared data, so it is meaningful only while `data`
    // holds the same object. An attachment without a usable region has no entry.
    std::unordered_map<const AttachmentData*, Prepared> prepared;
    std::unordered_map<const AttachmentData*, std::vector<Prepared>> sequences;  // a Prepared per frame
    std::vector<BonePose> bones;
    // Each bone's transform to the node's space. Entries are computed in index order from the
    // parent's entry, so a parent must have a lower index than its children.
    std::vector<Affine> world;
    /// 2.x files: each bone's world rotation and scales, as that version keeps them.
    struct Legacy {
        float rotation = 0, scaleX = 1, scaleY = 1;
    };
    // Sized for 2.x files only. Children read their parent's entry, so it is filled in the same
    // parent-first order as `world`; it is mutable because boneWorld() is const.
    mutable std::vector<Legacy> legacy;
    std::vector<char> moved;  // scratch: bones to pose again after a constraint
    std::vector<SlotPose> slots;
    std::vector<IkPose> ik;
    std::vector<TransformPose> transform;
    std::vector<PathPose> path;
    std::vector<PhysicsPose> physics;
    std::vector<Constraint> constraints;
    std::vector<char> activeBone;  // false for skin bones the shown skin does not name
    // Scratch of the path constraints, sized at creation so that posing never allocates.
    std::vector<Vec2> pathPoints;
    // pathSpaces is the gap before each point, pathLengths each bone's current length, pathCurves
    // the running length at the end of each curve, and pathPositions three floats per point: x, y,
    // direction.
    std::vector<float> pathSpaces, pathLengths, pathCurves, pathPositions;
    // 0 is untouched, 1 posed again, 2 placed by the path and to be left where it is.
    std::vector<char> pathMoved;
    float frameDelta = 0;  // seconds the frame being posed moves on (0 when posed in place)
    // Slot indices in the order draw() visits them, so later entries are added to the draw list
    // after earlier ones.
    std::vector<int> drawOrder;
    std::vector<Track> tracks = std::vector<Track>(kMaxTracks);
    std::vector<Pending> pending;
    EventListener listener;
    // Scratch of the drawing pass for clipped slots: kept between frames so that drawing allocates nothing.
    mutable std::vector<ClipPoint> clipPoly, clipNext;
    mutable std::vector<Vec2> clipWorld;
    mutable std::vector<DrawVertex> clipVertices;
    mutable std::vector<int> clipIndices;
    mutable std::vector<ClipPoint> meshPoints;
    // Index into the data's skins, negative for none.
    int skin = -1;
    // True while the listener is being called. It stops a step made from inside the listener from
    // starting a second delivery loop over the same queue.
    bool delivering = false;

    // create() clears both pointers when either file fails, so this is either a complete skeleton
    // or an empty one.
    bool ok() const { return data && atlas; }

    // A point of the picture (pixels from its top-left corner, upright, before whitespace was stripped)
    // as a place in the page.
    static Vec2 pageUv(const AtlasRegion& r, float px, float py, float pw, float ph) {
        // Moves the point into the stripped picture, turns it the way the page stores the region,
        // then divides by the page size. The caller has made sure that pw and ph are positive.
        const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
        const float ox = px - static_cast<float>(r.offsetX);
        const float oh = r.originalHeight > 0 ? static_cast<float>(r.originalHeight) : h;
        // offsetY counts whitespace from the bottom while py counts down from the top, so what was
        // cut off above is the original height less the stripped height less offsetY. With 100, 60
        // and 10 that is 30, and a point at py 30 lies on the stripped picture's top edge.
        const float oy = py - (oh - h - static_cast<float>(r.offsetY));
        float x = ox, y = oy;
        // For a 10 by 20 picture stored at 90 the area on the page is 20 wide and 10 high. The
        // picture's top-left corner (0, 0) goes to x 0, y 10, the bottom-left corner of that area.
        switch (r.rotation) {
            case 90:
                x = oy, y = w - ox;
                break;
            case 180:
                x = w - ox, y = h - oy;
                break;
            case 270:
                x = h - oy, y = ox;
                break;
            default:
                break;
        }
        return {(static_cast<float>(r.x) + x) / pw, (static_cast<float>(r.y) + y) / ph};
    }

    // A picture, or each frame of a sequence (a frame whose region is missing draws nothing).
    void prepare(const AttachmentData& att, float scale) {
        if (att.kind == AttachmentData::Kind::Path) return;  // never drawn
        if (att.frames.empty()) {
            if (auto q = prepareRegion(att, att.region, scale)) prepared.emplace(&att, std::move(*q));
            return;
        }
        std::vector<Prepared>& frames = sequences[&att];
        // A missing region still takes its place in the list as an empty entry, so frame numbers
        // from the sequence keys keep pointing at the right pictures.
        for (const std::string& name : att.frames)
            frames.push_back(prepareRegion(att, name, scale).value_or(Prepared{}));
    }

    // Finds the region and its page and works out everything about the picture that does not
    // change from frame to frame. Nothing is returned when the region, its page or a usable size
    // is missing.
    std::optional<Prepared> prepareRegion(const AttachmentData& att, const std::string& name, float scale) {
        const AtlasRegion* region = atlas->findRegion(name);
        if (!region || region->page < 0 || static_cast<std::size_t>(region->page) >= atlas->pages.size())
            return std::nullopt;
        const AtlasPage& page = atlas->pages[static_cast<std::size_t>(region->page)];
        const images::Info& info = images::get(page.file);
        float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
        // An atlas page without a stated size takes the size of its image. Page positions are
        // divided by these numbers, so zero has to be ruled out before going on.
        if (pw <= 0 || ph <= 0) pw = info.size.width, ph = info.size.height;
        if (pw <= 0 || ph <= 0) return std::nullopt;

        const float rw = static_cast<float>(region->width), rh = static_cast<float>(region->height);
        const float ow = region->originalWidth > 0 ? static_cast<float>(region->originalWidth) : rw;
        const float oh = region->originalHeight > 0 ? static_cast<float>(region->originalHeight) : rh;
        if (ow <= 0 || oh <= 0) return std::nullopt;

        Prepared q;
        // A page whose image failed still gets its geometry, but with a texture that draw() skips.
        q.texture = info.ok ? info.id : -1;
        q.premultiplied = page.premultipliedAlpha;
        if (att.kind == AttachmentData::Kind::Mesh) {
            // Mesh positions are shares of the original picture, whitespace included, so they are
            // multiplied by the original size and not the stripped one before pageUv() takes the
            // offset off.
            const std::vector<float>& uvs = att.mesh.uvs;
            q.meshUv.resize(uvs.size() / 2);
            for (std::size_t i = 0; i < q.meshUv.size(); ++i)
                q.meshUv[i] = pageUv(*region, uvs[i * 2] * ow, uvs[i * 2 + 1] * oh, pw, ph);
            return q;
        }

        // Without a stated size the attachment is as large as its original picture in pixels,
        // times the scale given to create().
        const float w = att.width > 0 ? att.width : ow * scale;
        const float h = att.height > 0 ? att.height : oh * scale;
        // The stripped picture sits inside the original rectangle at its offset.
        const float sx = w / ow * att.scaleX, sy = h / oh * att.scaleY;
        // The original rectangle is centred on the attachment's place, and the stripped picture
        // starts at its offset inside it. With an original width of 100, an offset of 10, a
        // stripped width of 60 and no scaling, x runs from -40 to 20.
        const float x0 = -w * 0.5f * att.scaleX + static_cast<float>(region->offsetX) * sx;
        const float y0 = -h * 0.5f * att.scaleY + static_cast<float>(region->offsetY) * sy;
        const float x1 = x0 + rw * sx, y1 = y0 + rh * sy;
        // The scale is passed as 1 because sx and sy already carry the attachment's scale; passing
        // it here would apply it twice.
        const Affine place = boneLocal(att.x, att.y, att.rotation, 1, 1);

        const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) q.corner[i] = place.apply(local[i]);

        const float u = static_cast<float>(region->x) / pw, v = static_cast<float>(region->y) / ph;
        const bool sideways = region->rotated();
        // A region stored sideways covers its height across the page and its width down it.
        const float u2 = (static_cast<float>(region->x) + (sideways ? rh : rw)) / pw;
        const float v2 = (static_cast<float>(region->y) + (sideways ? rw : rh)) / ph;
        // Page corners in the order bottom-left, bottom-right, top-right, top-left of the page area;
        // a turned region starts its picture's bottom-left corner further round.
        const Vec2 page4[4] = {{u, v2}, {u2, v2}, {u2, v}, {u, v}};
        const int turn = region->rotation == 90    ? 1
                         : region->rotation == 180 ? 2
                         : region->rotation == 270 ? 3
                                                   : 0;
        // At 90 the picture's bottom-left corner takes entry 1, the area's bottom-right, which is
        // where pageUv() puts that corner for meshes. The two ways of turning have to stay in
        // step.
        for (int i = 0; i < 4; ++i) q.uv[i] = page4[(i + turn) % 4];
        return q;
    }

    // Puts every keyable value back to the file's setup pose. Without this, a value keyed by an
    // animation that has since been replaced would stay on.
    void setupPose() {
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const BoneData& b = data->bones[i];
            bones[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.shearX, b.shearY};
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            slots[i].color = data->slots[i].color;
            slots[i].dark = data->slots[i].dark;
            slots[i].attachment = data->slots[i].attachment;
            // Cleared so that keys found by an earlier pose do not bend a mesh whose track no
            // longer plays them.
            slots[i].deform = nullptr;
            slots[i].sequence = nullptr;
        }
        for (std::size_t i = 0; i < ik.size(); ++i) {
            const IkData& k = data->ik[i];
            ik[i] = {k.mix, k.softness, k.bendPositive, k.compress, k.stretch};
        }
        for (std::size_t i = 0; i < transform.size(); ++i) {
            const TransformData& t = data->transform[i];
            transform[i] = {{t.mixRotate, t.mixX, t.mixY, t.mixScaleX, t.mixScaleY, t.mixShearY}};
        }
        for (std::size_t i = 0; i < path.size(); ++i) {
            const PathData& d = data->path[i];
            path[i] = {d.position, d.spacing, d.mixRotate, d.mixX, d.mixY};
        }
        for (std::size_t i = 0; i < physics.size(); ++i) {
            const PhysicsData& d = data->physics[i];
            // Copies the settings one by one rather than assigning a whole PhysicsPose, which
            // would wipe the offsets, velocities and unspent time carried between frames.
            PhysicsPose& p = physics[i];
            p.inertia = d.inertia, p.strength = d.strength, p.damping = d.damping;
            p.massInverse = d.massInverse, p.wind = d.wind, p.gravity = d.gravity, p.mix = d.mix;
        }
        for (std::size_t i = 0; i < drawOrder.size(); ++i) drawOrder[i] = static_cast<int>(i);
    }

    // Which bones and constraints the shown skin brings: bones it names (and their ancestors), and the
    // constraints it names whose target is there too.
    void activate() {
        // Runs after `skin` changes and before the next pose(), which reads both the bone and the
        // constraint flags.
        const SkinData* shown = skin >= 0 ? &data->skins[static_cast<std::size_t>(skin)] : nullptr;
        // An inactive bone is still posed with the others; being inactive hides its slots and
        // switches off the constraints that depend on it.
        for (std::size_t i = 0; i < activeBone.size(); ++i) activeBone[i] = !data->bones[i].skinRequired;
        if (shown) {
            for (int b : shown->bones) {
                // `b` is a copy that walks up to the root. The ancestors are switched on as well,
                // since a bone needs its parents.
                for (; b >= 0; b = data->bones[static_cast<std::size_t>(b)].parent)
                    activeBone[static_cast<std::size_t>(b)] = 1;
            }
        }
        auto named = [&](const std::vector<int>& list, std::size_t i) {
            return shown && std::find(list.begin(), list.end(), static_cast<int>(i)) != list.end();
        };
        auto boneOn = [&](int b) { return activeBone[static_cast<std::size_t>(b)] != 0; };
        for (Constraint& c : constraints) {
            switch (c.kind) {
                case Constraint::Kind::Ik: {
                    const IkData& d = data->ik[c.index];
                    // Needs the target's bone to be on, and if the constraint is tied to skins,
                    // the shown skin must name it as well.
                    c.active = boneOn(d.target) && (!d.skinRequired || named(shown->ik, c.index));
                    break;
                }
                case Constraint::Kind::Transform: {
                    const TransformData& d = data->transform[c.index];
                    c.active = boneOn(d.target) && (!d.skinRequired || named(shown->transform, c.index));
                    break;
                }
                case Constraint::Kind::Path: {
                    const PathData& d = data->path[c.index];
                    // A path constraint aims at a slot, so it is that slot's bone that has to be
                    // on.
                    c.active = boneOn(data->slots[static_cast<std::size_t>(d.target)].bone) &&
                               (!d.skinRequired || named(shown->path, c.index));
                    break;
                }
                case Constraint::Kind::Physics: {
                    const PhysicsData& d = data->physics[c.index];
                    // A physics constraint has no target; it depends on the bone it moves.
                    c.active = boneOn(d.bone) && (!d.skinRequired || named(shown->physics, c.index));
                    break;
                }
            }
        }
    }

    // Timelines leave the setup pose before their first key.
    void apply(const AnimationData& anim, float time) {
        // Files before version 4 rely on the short way round. Bone values below are the setup
        // value combined with the key, not the pose so far, so a later track replaces an earlier
        // one's value instead of adding to it.
        const bool shortWay = data->majorVersion < 4;
        for (const BoneTimeline& tl : anim.bones) {
            BonePose& p = bones[static_cast<std::size_t>(tl.bone)];
            const BoneData& setup = data->bones[static_cast<std::size_t>(tl.bone)];
            // Rotation keys are offsets: a setup angle of 30 and a key of 15 give 45.
            if (!before(tl.rotate, time))
                p.rotation = setup.rotation + sampleRotation(tl.rotate, time, shortWay);
            if (!before(tl.translate, time)) {
                const Vec2 t = sampleTranslate(tl.translate, time);
                p.x = setup.x + t.x;
                p.y = setup.y + t.y;
            }
            if (!before(tl.scale, time)) {
                const Vec2 s = sampleScale(tl.scale, time);
                // Scale keys are factors: a setup scale of 2 and a key of 0.5 give 1.
                p.scaleX = setup.scaleX * s.x;
                p.scaleY = setup.scaleY * s.y;
            }
            if (!before(tl.shear, time)) {
                const Vec2 s = sampleTranslate(tl.shear, time);
                p.shearX = setup.shearX + s.x;
                p.shearY = setup.shearY + s.y;
            }
            // Timelines for a single axis write that axis alone, so the other keeps what the setup
            // pose or another timeline gave it.
            if (!before(tl.translateX, time)) p.x = setup.x + sampleScalar(tl.translateX, time, 0);
            if (!before(tl.translateY, time)) p.y = setup.y + sampleScalar(tl.translateY, time, 0);
            if (!before(tl.scaleX, time)) p.scaleX = setup.scaleX * sampleScalar(tl.scaleX, time, 1);
            if (!before(tl.scaleY, time)) p.scaleY = setup.scaleY * sampleScalar(tl.scaleY, time, 1);
            if (!before(tl.shearX, time)) p.shearX = setup.shearX + sampleScalar(tl.shearX, time, 0);
            if (!before(tl.shearY, time)) p.shearY = setup.shearY + sampleScalar(tl.shearY, time, 0);
        }
        for (const SlotTimeline& tl : anim.slots) {
            SlotPose& s = slots[static_cast<std::size_t>(tl.slot)];
            // An empty result leaves the current attachment in place; any value, whichever it is,
            // replaces it.
            if (const std::optional<int> a = sampleAttachment(tl.attachment, time)) s.attachment = *a;
            if (!before(tl.color, time)) {
                const Color4F c = sampleColor(tl.color, time);
                // A colour timeline without alpha keeps the slot's current alpha. The separate
                // alpha timeline comes after this, so its value stands.
                s.color = {c.r, c.g, c.b, tl.colorSetsAlpha ? c.a : s.color.a};
            }
            if (!before(tl.alpha, time)) s.color.a = sampleScalar(tl.alpha, time, 1);
            if (!before(tl.dark, time)) {
                const Color4F c = sampleColor(tl.dark, time);
                s.dark = {c.r, c.g, c.b, 1};
            }
        }
        for (const IkTimeline& tl : anim.ik) {
            if (before(tl.keys, time)) continue;
            IkPose& p = ik[static_cast<std::size_t>(tl.constraint)];
            const auto next = std::upper_bound(tl.keys.begin(), tl.keys.end(), time,
                                               [](float t, const IkKey& k) { return t < k.time; });
            const IkKey& a = *std::prev(next);
            // The switches jump from key to key; mix and softness alone are blended below. After
            // the last key, or between keys at the same time, the earlier key's values hold.
            p = {a.mix, a.softness, a.bendPositive, a.compress, a.stretch};
            if (next != tl.keys.end() && next->time > a.time) {
                const float f = (time - a.time) / (next->time - a.time);
                p.mix = curveMix(a.curve, a.mix, next->mix, f);
                p.softness = curveMix(a.curveSoftness, a.softness, next->softness, f);
            }
        }
        for (const TransformTimeline& tl : anim.transform) {
            if (before(tl.keys, time)) continue;
            TransformPose& p = transform[static_cast<std::size_t>(tl.constraint)];
            const auto next = std::upper_bound(tl.keys.begin(), tl.keys.end(), time,
                                               [](float t, const TransformKey& k) { return t < k.time; });
            const TransformKey& a = *std::prev(next);
            // Each of the six mixes has its own curve between the same two keys.
            for (int c = 0; c < 6; ++c) {
                p.mix[c] = a.mix[c];
                if (next != tl.keys.end() && next->time > a.time) {
                    const float f = (time - a.time) / (next->time - a.time);
                    p.mix[c] = curveMix(a.curve[c], a.mix[c], next->mix[c], f);
                }
            }
        }
        for (const PathTimeline& tl : anim.path) {
            PathPose& p = path[static_cast<std::size_t>(tl.constraint)];
            // Path keys are absolute values that replace the setup ones, unlike bone keys, which
            // are combined with them.
            if (!before(tl.position, time)) p.position = sampleScalar(tl.position, time, p.position);
            if (!before(tl.spacing, time)) p.spacing = sampleScalar(tl.spacing, time, p.spacing);
            // The first rotate key decides the start for all three mixes.
            if (!before(tl.mixRotate, time)) {
                p.mixRotate = sampleScalar(tl.mixRotate, time, p.mixRotate);
                p.mixX = sampleScalar(tl.mixX, time, p.mixX);
                p.mixY = sampleScalar(tl.mixY, time, p.mixY);
            }
        }
        for (const PhysicsTimeline& tl : anim.physics) {
            for (std::size_t i = 0; i < physics.size(); ++i) {
                // A negative constraint number means the timeline speaks to every physics
                // constraint; otherwise all but the named one are passed over.
                if (tl.constraint >= 0 && static_cast<std::size_t>(tl.constraint) != i) continue;
                PhysicsPose& p = physics[i];
                // Keys for all of them move only the settings each constraint takes from them.
                const bool* global = data->physics[i].global;
                // `which` is the setting's place in the data's `global` list: 0 inertia, 1
                // strength, 2 damping, 3 mass, 4 wind, 5 gravity, 6 mix. A timeline for all
                // constraints changes inertia on just those whose entry 0 is set.
                auto keyed = [&](const std::vector<ScalarKey>& keys, int which) {
                    return !before(keys, time) && (tl.constraint >= 0 || global[which]);
                };
                if (keyed(tl.inertia, 0)) p.inertia = sampleScalar(tl.inertia, time, p.inertia);
                if (keyed(tl.strength, 1)) p.strength = sampleScalar(tl.strength, time, p.strength);
                if (keyed(tl.damping, 2)) p.damping = sampleScalar(tl.damping, time, p.damping);
                // A curve may swing below the keys' (positive) masses; a spring never gets one of 0.
                if (keyed(tl.mass, 3)) p.massInverse = 1.0f / std::max(sampleScalar(tl.mass, time, 1), 1e-3f);
                if (keyed(tl.wind, 4)) p.wind = sampleScalar(tl.wind, time, p.wind);
                if (keyed(tl.gravity, 5)) p.gravity = sampleScalar(tl.gravity, time, p.gravity);
                if (keyed(tl.mix, 6)) p.mix = sampleScalar(tl.mix, time, p.mix);
                // A reset key passed during this frame starts the spring afresh.
                for (const float r : tl.resets) {
                    // The window excludes its start and includes its end, so consecutive frames do
                    // not both take the same key: at time 1.0 after a 0.1 s frame it covers 0.9 to
                    // 1.0. When the skeleton is posed in place frameDelta is 0 and the window is
                    // empty.
                    if (r <= time && r > time - frameDelta) p.reset = true;
                }
            }
        }
        for (const SequenceTimeline& tl : anim.sequence) {
            if (before(tl.keys, time)) continue;
            SlotPose& s = slots[static_cast<std::size_t>(tl.slot)];
            // The frame is picked later, in pose(), once the slot's final attachment is known.
            // Until then the last track to get here wins.
            s.sequence = &tl;
            s.sequenceTime = time;
        }
        for (const DeformTimeline& tl : anim.deform) {
            if (before(tl.keys, time)) continue;
            SlotPose& s = slots[static_cast<std::size_t>(tl.slot)];
            // As with sequences, the choice is noted here and used by bendMesh() after the bones
            // have settled.
            s.deform = &tl;
            s.deformTime = time;
        }
        if (!before(anim.drawOrder, time)) {
            const auto next = std::upper_bound(anim.drawOrder.begin(), anim.drawOrder.end(), time,
                                               [](float t, const DrawOrderKey& k) { return t < k.time; });
            const std::vector<int>& order = std::prev(next)->order;
            // A key with an empty order stands for the setup order.
            if (order.empty()) {
                for (std::size_t i = 0; i < drawOrder.size(); ++i) drawOrder[i] = static_cast<int>(i);
            } else {
                // The order is copied over the start of the list, so it must not be longer than
                // the number of slots.
                std::copy(order.begin(), order.end(), drawOrder.begin());
            }
        }
    }

    // The parent's axes as a bone takes them, x along (pa, pc) and y along (pb, pd): all of them, or with
    // the turn, the scale or the mirroring taken out as its inheritance says. `turn` (radians) is taken off
    // the bone's own angles; `shearOnly` means the bone's rotation is already in the axes.
    struct Basis {
        // The x axis comes first in the list so that an Affine's a, b, c, d can fill the fields in
        // sequence.
        float pa = 1, pc = 0, pb = 0, pd = 1, turn = 0;
        bool shearOnly = false;
    };
    // Used in both directions, by boneWorld() to build a transform and by adoptWorld() to take one
    // apart. Sharing it is what makes an adopted pose lead back to the same place.
    Basis basisOf(const BoneData& b, const BonePose& p, const Affine& m) const {
        Basis q{m.a, m.b, m.c, m.d};
        switch (b.inherit) {
            case Inherit::Normal:
                break;
            case Inherit::OnlyTranslation:
                // The parent's axes are replaced by the plain ones. Its position still counts,
                // because boneWorld() places the bone through the parent's full transform.
                q = Basis{};
                break;
            case Inherit::NoRotationOrReflection: {
                // The parent's scale along its own axes, with its turn taken out and its mirroring undone.
                const float len2 = q.pa * q.pa + q.pc * q.pc;
                if (len2 > 1e-4f) {
                    // Makes the y axis perpendicular to x with length |det| / |x|. For x (2, 0)
                    // and a mirrored y (0, -3), the determinant is -6 and len2 is 4, so k is 1.5
                    // and y becomes (0, 3).
                    const float k = std::fabs(q.pa * q.pd - q.pb * q.pc) / len2;
                    q.pb = -q.pc * k;
                    q.pd = q.pa * k;
                    q.turn = std::atan2(q.pc, q.pa);
                } else {
                    // The x axis has collapsed to almost nothing, so the parent's turn is read
                    // from its y axis instead.
                    q.pa = 0, q.pc = 0;
                    q.turn = std::numbers::pi_v<float> / 2 - std::atan2(q.pd, q.pb);
                    q.pb = -q.pb;
                }
                break;
            }
            case Inherit::NoScale:
            case Inherit::NoScaleOrReflection: {
                // The parent turns the bone's direction; the axes are then made unit length again.
                const float r = p.rotation * kDegToRad;
                // The direction the bone's x axis takes in the parent's world, from its rotation
                // alone. Its shear is left out and added by boneWorld(), as `shearOnly` tells it.
                float za = q.pa * std::cos(r) + q.pb * std::sin(r);
                float zc = q.pc * std::cos(r) + q.pd * std::sin(r);
                const float len = std::sqrt(za * za + zc * zc);
                // A direction too short to measure is left as it is rather than divided by nearly
                // zero.
                if (len > 1e-5f) za /= len, zc /= len;
                float s = std::sqrt(za * za + zc * zc);
                // Under NoScale a mirrored parent still mirrors the bone, by reversing the y axis;
                // NoScaleOrReflection drops that too.
                if (b.inherit == Inherit::NoScale && q.pa * q.pd - q.pb * q.pc < 0) s = -s;
                // The y axis stands a quarter turn from the x axis.
                const float up = std::numbers::pi_v<float> / 2 + std::atan2(zc, za);
                q = {za, zc, std::cos(up) * s, std::sin(up) * s, 0, true};
                break;
            }
        }
        return q;
    }

    // A bone's transform to the node's space from its pose and its parent's, as its inheritance says.
    Affine boneWorld(std::size_t i) const {
        // Reads the parent's entry in `world`, so the parent has to be placed already. Callers go
        // through the bones in index order for that reason.
        const BonePose& p = bones[i];
        const BoneData& b = data->bones[i];
        if (data->majorVersion < 3) return legacyWorld(i);
        // Each axis has its own angle, rotation plus its shear. With equal shears the axes stay
        // square to each other.
        const float rx = (p.rotation + p.shearX) * kDegToRad, ry = (p.rotation + p.shearY) * kDegToRad;
        // The local axes: x along (la, lc), y along (lb, ld).
        float la = std::cos(rx) * p.scaleX, lc = std::sin(rx) * p.scaleX;
        float lb = -std::sin(ry) * p.scaleY, ld = std::cos(ry) * p.scaleY;
        // A root has no axes to inherit, so its local transform is its world transform.
        if (b.parent < 0) return {la, lc, lb, ld, p.x, p.y};
        const Affine& m = world[static_cast<std::size_t>(b.parent)];
        // The position goes through the parent's whole transform whatever the inheritance; the
        // inheritance governs the axes alone.
        const Vec2 at = m.apply({p.x, p.y});
        const Basis q = basisOf(b, p, m);
        if (q.shearOnly) {
            // The rotation is already in the basis, so the local axes carry just shear and scale.
            // Using rx and ry here would turn the bone twice.
            const float sx = p.shearX * kDegToRad, sy = p.shearY * kDegToRad;
            la = std::cos(sx) * p.scaleX, lc = std::sin(sx) * p.scaleX;
            lb = -std::sin(sy) * p.scaleY, ld = std::cos(sy) * p.scaleY;
        } else if (q.turn != 0) {
            // The parent's turn is taken off the bone's angles, since its basis still contains
            // that turn and the two cancel.
            const float rx2 = rx - q.turn, ry2 = ry - q.turn;
            la = std::cos(rx2) * p.scaleX, lc = std::sin(rx2) * p.scaleX;
            lb = -std::sin(ry2) * p.scaleY, ld = std::cos(ry2) * p.scaleY;
        }
        // Each local axis is expressed through the parent's axes. Under a parent turned by 90
        // degrees, a child axis of (1, 0) comes out as (0, 1).
        return {q.pa * la + q.pb * lc,
                q.pc * la + q.pd * lc,
                q.pa * lb + q.pb * ld,
                q.pc * lb + q.pd * ld,
                at.x,
                at.y};
    }

    // 2.x files pose bones by world angle and world scale alone: a bone adds its rotation to its parent's
    // world rotation and multiplies its scales into the parent's world scales (each as its two switches
    // allow), so an unevenly scaled parent stretches a child along the child's own axes, never skewing it.
    Affine legacyWorld(std::size_t i) const {
        const BonePose& p = bones[i];
        const BoneData& b = data->bones[i];
        Legacy w{p.rotation, p.scaleX, p.scaleY};
        Vec2 at{p.x, p.y};
        if (b.parent >= 0) {
            const auto parent = static_cast<std::size_t>(b.parent);
            const Legacy& up = legacy[parent];
            // The two switches are read from one value: Normal takes both, NoScale takes rotation
            // alone, NoRotationOrReflection takes scale alone, and the remaining kinds take
            // neither.
            if (b.inherit == Inherit::Normal || b.inherit == Inherit::NoScale) w.rotation += up.rotation;
            if (b.inherit == Inherit::Normal || b.inherit == Inherit::NoRotationOrReflection) {
                w.scaleX *= up.scaleX;
                w.scaleY *= up.scaleY;
            }
            at = world[parent].apply(at);
        }
        // Stored before any child is posed, as the children build on these numbers and not on the
        // matrix.
        legacy[i] = w;
        const float c = std::cos(w.rotation * kDegToRad), s = std::sin(w.rotation * kDegToRad);
        return {c * w.scaleX, s * w.scaleX, -s * w.scaleY, c * w.scaleY, at.x, at.y};
    }

    // After a constraint has moved a bone in the world, finds the pose that puts it there under its
    // parent, so that bones posed again later (when a constraint moves an ancestor) keep what it did.
    void adoptWorld(std::size_t i) {
        // Runs boneWorld() backwards: takes the parent's position and axes off the world
        // transform, then reads angles and scales from what is left. Timeline and setup values for
        // this bone are overwritten until the next setupPose().
        const BoneData& b = data->bones[i];
        BonePose& p = bones[i];
        const Affine& w = world[i];
        Basis q;
        Vec2 at{w.tx, w.ty};
        if (b.parent >= 0) {
            const Affine& m = world[static_cast<std::size_t>(b.parent)];
            const Affine inv = m.inverse();
            at = inv.apply(at);
            // Must be taken before the pose is changed below, because for the NoScale kinds the
            // basis depends on the bone's own rotation.
            q = basisOf(b, p, m);
        }
        const float det = q.pa * q.pd - q.pb * q.pc;
        if (std::fabs(det) < 1e-12f) return;  // a collapsed parent: no pose can say it
        // The world axes in the bone's basis.
        const float la = (q.pd * w.a - q.pb * w.b) / det, lc = (q.pa * w.b - q.pc * w.a) / det;
        const float lb = (q.pd * w.c - q.pb * w.d) / det, ld = (q.pa * w.d - q.pc * w.c) / det;
        const float sx = std::hypot(la, lc);
        const float rot = sx > 1e-5f ? std::atan2(lc, la) : 0.0f;
        // Mirroring is put on the y scale, so the x scale comes out positive. Local axes (1, 0)
        // and (0, -1) give scales 1 and -1 with both angles 0.
        const float flip = la * ld - lb * lc < 0 ? -1.0f : 1.0f;
        const float sy = std::hypot(lb, ld) * flip;
        const float ry = std::atan2(-lb * flip, ld * flip);
        p.x = at.x;
        p.y = at.y;
        p.scaleX = sx;
        p.scaleY = sy;
        if (q.shearOnly) {
            // The basis was built from the present rotation, so the rotation stays and the angles
            // go into the shears. Changing the rotation would change the basis these numbers were
            // measured in.
            p.shearX = rot * kRadToDeg;
            p.shearY = ry * kRadToDeg;
        } else {
            // The x axis angle becomes the rotation, with the parent's turn put back since
            // boneWorld() takes it off, and shearY holds how far the y axis departs from square.
            p.rotation = (rot + q.turn) * kRadToDeg;
            p.shearX = 0;
            p.shearY = wrap180((ry - rot) * kRadToDeg);
        }
    }

    // Poses bone `from` again (unless told it is already placed) and every bone below it.
    void reposeFrom(std::size_t from, bool self = true) {
        // One forward pass is enough because parents come before their children: a bone is posed
        // again if its parent was marked earlier in the same pass.
        std::fill(moved.begin(), moved.end(), 0);
        moved[from] = 1;
        // Skipped when the caller has just set this bone's world transform and adopted it.
        if (self) world[from] = boneWorld(from);
        for (std::size_t i = from + 1; i < bones.size(); ++i) {
            const int parent = data->bones[i].parent;
            if (parent < 0 || !moved[static_cast<std::size_t>(parent)]) continue;
            moved[i] = 1;
            world[i] = boneWorld(i);
        }
    }

    static Affine parentWorld(const std::vector<Affine>& w, int parent) {
        return parent >= 0 ? w[static_cast<std::size_t>(parent)] : Affine{};
    }

    // One bone turns (and may stretch) to point at the target.
    void reachOne(std::size_t bone, Vec2 target, bool compress, bool stretch, bool uniform, float alpha) {
        BonePose& p = bones[bone];
        const BoneData& b = data->bones[bone];
        float tx = 0, ty = 0;
        // This bone ignores its parent's axes, so its angle is measured in the world. The other
        // kinds measure the way to the target in the parent's space, where the bone's rotation
        // lives.
        if (b.inherit == Inherit::OnlyTranslation) {
            tx = target.x - world[bone].tx;
            ty = target.y - world[bone].ty;
        } else {
            const Affine inv = parentWorld(world, b.parent).inverse();
            const Vec2 local = inv.apply(target);
            tx = local.x - p.x;
            ty = local.y - p.y;
        }
        // The turn still missing: the target's direction less the x axis angle, which is rotation
        // plus shearX. With the target at 90 and the bone at 30 that is 60, and a mix of 0.5
        // leaves the bone at 60.
        float turn = std::atan2(ty, tx) * kRadToDeg - p.shearX - p.rotation;
        // With a negative x scale the bone points backwards along its axis, half a turn away.
        if (p.scaleX < 0) turn += 180.0f;
        turn = wrap180(turn);
        if (compress || stretch) {
            const float length = b.length * p.scaleX, dist = std::sqrt(tx * tx + ty * ty);
            // Compressing acts when the target is nearer than the bone's length, stretching when
            // it is farther. The last test keeps the division from a zero or negative length.
            if (((compress && dist < length) || (stretch && dist > length)) && length > 1e-4f) {
                // A bone of length 10 with the target at 15 needs 1.5 times its scale; a mix of
                // 0.5 gives 1.25.
                const float s = (dist / length - 1) * alpha + 1;
                p.scaleX *= s;
                if (uniform) p.scaleY *= s;
            }
        }
        p.rotation += turn * alpha;
        reposeFrom(bone);
    }

    // A parent and child bend (law of cosines) so that the child's tip reaches the target.
    void reachTwo(std::size_t parent, std::size_t child, Vec2 target, int bend, bool stretch, float softness,
                  float alpha) {
        BonePose& pp = bones[parent];
        BonePose& cp = bones[child];
        const BoneData& cd = data->bones[child];
        // The triangle is solved with positive scales. Negative ones are remembered as half turns
        // to add back, and `sign` turns negative when the parent is mirrored on one axis but not
        // when it is mirrored on both.
        float psx = pp.scaleX, psy = pp.scaleY, csx = cp.scaleX, sx = psx;
        float parentFlip = 0, childFlip = 0, sign = 1;
        if (psx < 0) psx = -psx, parentFlip = 180, sign = -1;
        if (psy < 0) psy = -psy, sign = -sign;
        if (csx < 0) csx = -csx, childFlip = 180;
        const bool even = std::fabs(psx - psy) <= 1e-4f;
        // When the parent is scaled unevenly or may stretch, the child is moved onto the parent's
        // x axis, because the solution below assumes it lies there. The change is written to the
        // child's pose at the end.
        const float cx = cp.x, cy = even && !stretch ? cp.y : 0.0f;
        const Affine& pw = world[parent];
        const Vec2 childAt = pw.apply({cx, cy});
        const Affine inv = parentWorld(world, data->bones[parent].parent).inverse();
        // Everything is measured from the parent's origin in the space of the parent's own parent,
        // where the parent's rotation applies.
        const Vec2 c = inv.apply(childAt) - Vec2{pp.x, pp.y};
        const float l1 = c.length();
        // The parent's scale is not in this length yet; the even case multiplies it in, and the
        // uneven one passes it on per axis.
        float l2 = cd.length * csx;
        // Without two real segments there is no triangle to solve: the parent alone turns to the target.
        if (l1 < 1e-4f || l2 < 1e-4f) {
            reachOne(parent, target, false, stretch, false, alpha);
            return;
        }
        Vec2 t = inv.apply(target) - Vec2{pp.x, pp.y};
        float dd = t.x * t.x + t.y * t.y;
        if (softness != 0) {
            // Brings the softness from the file's units to the chain's current scale.
            softness *= psx * (csx + 1) * 0.5f;
            const float td = std::sqrt(dd), sd = td - l1 - l2 * psx + softness;
            if (sd > 0 && td > 0) {
                // Eases the target in as the chain nears full reach. With both segments 50 and a
                // softness of 10, a target at 95 is treated as 94.4, and from 110 on it is treated
                // as 100, exactly full reach. The chain therefore straightens gradually instead of
                // snapping.
                float q = std::min(1.0f, sd / (softness * 2)) - 1;
                q = (sd - softness * (1 - q * q)) / td;
                t = t - t * q;
                dd = t.x * t.x + t.y * t.y;
            }
        }
        float a1 = 0, a2 = 0;
        if (even) {
            l2 *= psx;
            // The cosine of the angle at the joint by the law of cosines, 1 being straight. With
            // both segments 1 and a squared distance of 2 it is 0, a right angle.
            float cosBend = (dd - l1 * l1 - l2 * l2) / (2 * l1 * l2);
            // Below -1 the target is too close, so the child folds right back; above 1 it is out
            // of reach, so the chain goes straight.
            if (cosBend < -1) {
                cosBend = -1;
            } else if (cosBend > 1) {
                cosBend = 1;
                // Only the parent is lengthened, and the child moves out with it. A reach of 100
                // and a target at 120 give a factor of 1.2 at full mix.
                if (stretch) sx *= (std::sqrt(dd) / (l1 + l2) - 1) * alpha + 1;
            }
            a2 = std::acos(cosBend) * static_cast<float>(bend);
            // ka and kb are the chain's tip as seen along the parent. The parent's angle is the
            // target's direction less the tip's: with both segments 1 and the target at (1, 1) it
            // is 45 less 45, so the parent lies flat and the child stands upright.
            const float ka = l1 + l2 * cosBend, kb = l2 * std::sin(a2);
            a1 = std::atan2(t.y * ka - t.x * kb, t.x * ka + t.y * kb);
        } else {
            solveUneven(l1, l2 * psx, l2 * psy, t, dd, static_cast<float>(bend), psx, psy, a1, a2);
        }

        // The child may sit off the parent's x axis. Its angle there is taken off the parent's
        // turn and added to the child's.
        const float offset = std::atan2(cy, cx) * sign;
        float turn = wrap180((a1 - offset) * kRadToDeg + parentFlip - pp.rotation);
        pp.rotation += turn * alpha;
        pp.scaleX = sx;
        // The solution assumes a parent without shear, so the shears are cleared to make the drawn
        // chain match it.
        pp.shearX = pp.shearY = 0;
        // From the joint angle to the child's own rotation: `sign` reverses it under a mirrored
        // parent and childFlip adds the half turn for a negative child scale.
        turn = wrap180(((a2 + offset) * kRadToDeg - cp.shearX) * sign + childFlip - cp.rotation);
        cp.x = cx;
        cp.y = cy;
        cp.rotation += turn * alpha;
        reposeFrom(parent);
    }

    // Relative, in the world: the target's rotation, position (after the offsets), scale and shear are
    // added to the bone's, each by its mix.
    void followRelative(const TransformData& t, const TransformPose& p) {
        // A reference into `world`, not a copy: if the target hangs from one of the bones below,
        // it moves as they do, and later bones follow the moved target.
        const Affine& target = world[static_cast<std::size_t>(t.target)];
        // Under a mirrored target the same offset has to turn the other way.
        const float reflect = target.a * target.d - target.b * target.c > 0 ? kDegToRad : -kDegToRad;
        const float offsetRotation = t.offsetRotation * reflect, offsetShear = t.offsetShearY * reflect;
        for (const int index : t.bones) {
            Affine& m = world[static_cast<std::size_t>(index)];
            if (p.mix[0] != 0) {
                // Turns by the target's own angle, not by the difference to it: a target at 30
                // degrees and a mix of 0.5 turn the bone 15 degrees further.
                turnWorld(m, wrapPi(std::atan2(target.b, target.a) + offsetRotation) * p.mix[0]);
            }
            if (p.mix[1] != 0 || p.mix[2] != 0) {
                const Vec2 by = target.apply({t.offsetX, t.offsetY});
                m.tx += by.x * p.mix[1];
                m.ty += by.y * p.mix[2];
            }
            if (p.mix[3] != 0) {
                // The amount by which the target's scale departs from 1 is applied to the bone. A
                // target scale of 1.5 with a mix of 0.5 gives a factor of 1.25.
                const float k = (std::hypot(target.a, target.b) - 1 + t.offsetScaleX) * p.mix[3] + 1;
                m.a *= k, m.b *= k;
            }
            if (p.mix[4] != 0) {
                const float k = (std::hypot(target.c, target.d) - 1 + t.offsetScaleY) * p.mix[4] + 1;
                m.c *= k, m.d *= k;
            }
            if (p.mix[5] > 0) {
                const float shear = wrapPi(std::atan2(target.d, target.c) - std::atan2(target.b, target.a));
                // An unsheared target has 90 degrees between its axes, so taking off a quarter
                // turn leaves the shear alone.
                const float r =
                    std::atan2(m.d, m.c) + (shear - std::numbers::pi_v<float> / 2 + offsetShear) * p.mix[5];
                const float len = std::hypot(m.c, m.d);
                m.c = std::cos(r) * len, m.d = std::sin(r) * len;
            }
            // The pose is taken from the moved transform first, then the bones below are placed
            // from it. The bone itself is not posed again, as it already stands where it should.
            adoptWorld(static_cast<std::size_t>(index));
            reposeFrom(static_cast<std::size_t>(index), false);
        }
    }

    // In the bones' own spaces: towards the target's local pose (plus the offsets), or with it added
    // (relative), each by its mix; then the bone is posed anew from those values.
    void followLocal(const TransformData& t, const TransformPose& p) {
        const BonePose& target = bones[static_cast<std::size_t>(t.target)];
        // Older files take the short way round for angles here as well, as in apply().
        const bool before4 = data->majorVersion < 4;
        for (const int index : t.bones) {
            BonePose& b = bones[static_cast<std::size_t>(index)];
            if (t.relative) {
                b.rotation += (target.rotation + t.offsetRotation) * p.mix[0];
                b.x += (target.x + t.offsetX) * p.mix[1];
                b.y += (target.y + t.offsetY) * p.mix[2];
                // A target scale of 2, no offset and a mix of 0.5 give a factor of 1.5. With a mix
                // of 0 the factor is 1 and the scale stays.
                b.scaleX *= (target.scaleX - 1 + t.offsetScaleX) * p.mix[3] + 1;
                b.scaleY *= (target.scaleY - 1 + t.offsetScaleY) * p.mix[4] + 1;
                b.shearY += (target.shearY + t.offsetShearY) * p.mix[5];
            } else {
                if (p.mix[0] != 0) {
                    // The way still to go to the target's local angle, of which the mix takes its
                    // share: from 10 towards 50 at 0.25 the bone goes to 20.
                    float r = target.rotation - b.rotation + t.offsetRotation;
                    if (before4) r = wrap180(r);
                    b.rotation += r * p.mix[0];
                }
                b.x += (target.x - b.x + t.offsetX) * p.mix[1];
                b.y += (target.y - b.y + t.offsetY) * p.mix[2];
                // As the format's runtimes have it: the blended scale over the bone's own.
                if (p.mix[3] != 0 && b.scaleX != 0)
                    b.scaleX = (b.scaleX + (target.scaleX - b.scaleX + t.offsetScaleX) * p.mix[3]) / b.scaleX;
                if (p.mix[4] != 0 && b.scaleY != 0)
                    b.scaleY = (b.scaleY + (target.scaleY - b.scaleY + t.offsetScaleY) * p.mix[4]) / b.scaleY;
                if (p.mix[5] != 0) {
                    float r = target.shearY - b.shearY + t.offsetShearY;
                    if (before4) r = wrap180(r);
                    b.shearY += r * p.mix[5];
                }
            }
            // This time the pose was changed and not the transform, so the bone itself has to be
            // posed again along with those below it.
            reposeFrom(static_cast<std::size_t>(index));
        }
    }

    // Moves a bone's world transform part of the way to the target's (after the offsets), then poses
    // what hangs from it again.
    void follow(const TransformData& t, const TransformPose& p) {
        const Affine& target = world[static_cast<std::size_t>(t.target)];
        const float reflect = target.a * target.d - target.b * target.c > 0 ? kDegToRad : -kDegToRad;
        const float offsetRotation = t.offsetRotation * reflect, offsetShear = t.offsetShearY * reflect;
        for (const int index : t.bones) {
            Affine& m = world[static_cast<std::size_t>(index)];
            if (p.mix[0] != 0) {
                // The difference between the two x axis angles can exceed half a turn, so it is
                // wrapped to go the short way.
                turnWorld(m, wrapPi(std::atan2(target.b, target.a) - std::atan2(m.b, m.a) + offsetRotation) *
                                 p.mix[0]);
            }
            if (p.mix[1] != 0 || p.mix[2] != 0) {
                const Vec2 to = target.apply({t.offsetX, t.offsetY});
                m.tx += (to.x - m.tx) * p.mix[1];
                m.ty += (to.y - m.ty) * p.mix[2];
            }
            if (p.mix[3] > 0) {
                const float len = std::hypot(m.a, m.b), want = std::hypot(target.a, target.b);
                // An axis of no length has no direction to scale along, and the division would
                // fail.
                if (len > 1e-5f) {
                    // With a length of 1, a target length of 2 and a mix of 0.5 the factor is 1.5.
                    const float k = (len + (want - len + t.offsetScaleX) * p.mix[3]) / len;
                    m.a *= k, m.b *= k;
                }
            }
            if (p.mix[4] > 0) {
                const float len = std::hypot(m.c, m.d), want = std::hypot(target.c, target.d);
                if (len > 1e-5f) {
                    const float k = (len + (want - len + t.offsetScaleY) * p.mix[4]) / len;
                    m.c *= k, m.d *= k;
                }
            }
            if (p.mix[5] > 0) {
                // The angle between the y axis and the x axis, moved towards the target's.
                const float by = std::atan2(m.d, m.c);
                float r = std::atan2(target.d, target.c) - std::atan2(target.b, target.a) -
                          (by - std::atan2(m.b, m.a));
                r = by + (wrapPi(r) + offsetShear) * p.mix[5];
                const float len = std::hypot(m.c, m.d);
                // The y axis alone is turned, keeping its length, so that the x axis set by the
                // rotation mix above is not disturbed.
                m.c = std::cos(r) * len, m.d = std::sin(r) * len;
            }
            adoptWorld(static_cast<std::size_t>(index));
            reposeFrom(static_cast<std::size_t>(index), false);
        }
    }

    // A parent scaled unevenly turns the child's reach into an ellipse of half-axes ea (along the parent)
    // and eb around the child's origin, l1 from the parent's. Where the circle of the target's distance
    // meets it (a quadratic in the distance along the parent), the chain reaches; else the point of the
    // ellipse nearest to or farthest from the parent, whichever the target is closer to.
    static void solveUneven(float l1, float ea, float eb, Vec2 t, float dd, float bend, float psx, float psy,
                            float& a1, float& a2) {
        const float aa = ea * ea, bb = eb * eb, toward = std::atan2(t.y, t.x);
        // The tip lies on (x - l1)^2 / aa + y^2 / bb = 1 and on x^2 + y^2 = dd. Putting y^2 from
        // the second into the first and multiplying by aa * bb gives c2 * x^2 + c1 * x + c0 = 0.
        const float c0 = bb * l1 * l1 + aa * dd - aa * bb, c1 = -2 * bb * l1, c2 = bb - aa;
        const float disc = c1 * c1 - 4 * c2 * c0;
        if (disc >= 0 && c2 != 0) {
            float q = std::sqrt(disc);
            // Giving the root the sign of c1 adds two numbers of equal sign, which avoids losing
            // digits in a subtraction. The other solution follows from c0 / q.
            if (c1 < 0) q = -q;
            q = -(c1 + q) / 2;
            const float r0 = q / c2, r1 = q != 0 ? c0 / q : r0;
            const float r = std::fabs(r0) < std::fabs(r1) ? r0 : r1;
            // The solution counts only if the circle is at least that wide; otherwise y would be
            // the root of a negative number.
            if (r * r <= dd) {
                const float y = std::sqrt(dd - r * r) * bend;
                a1 = toward - std::atan2(y, r);
                // Dividing by the parent's scales undoes the stretch of the ellipse, so the angle
                // is the one the child needs in its own space.
                a2 = std::atan2(y / psy, (r - l1) / psx);
                return;
            }
        }
        // The two ends of the ellipse on the parent's axis are the first candidates: folded back
        // at angle pi, distance l1 - ea, and straight out at angle 0, distance l1 + ea.
        float minAngle = std::numbers::pi_v<float>, minX = l1 - ea, minDist = minX * minX, minY = 0;
        float maxAngle = 0, maxX = l1 + ea, maxDist = maxX * maxX, maxY = 0;
        // The squared distance (l1 + ea * cos)^2 + (eb * sin)^2 has a further turning point where
        // the cosine equals this. 2 is no cosine, so it marks that there is none.
        const float c = aa != bb ? -ea * l1 / (aa - bb) : 2.0f;
        if (c >= -1 && c <= 1) {
            const float angle = std::acos(c);
            const float x = ea * std::cos(angle) + l1, y = eb * std::sin(angle);
            const float dist = x * x + y * y;
            if (dist < minDist) minAngle = angle, minDist = dist, minX = x, minY = y;
            if (dist > maxDist) maxAngle = angle, maxDist = dist, maxX = x, maxY = y;
        }
        // The target is out of reach, so the chain takes the nearest or the farthest point, split
        // at the midpoint of their squared distances.
        if (dd <= (minDist + maxDist) / 2) {
            a1 = toward - std::atan2(minY * bend, minX);
            a2 = minAngle * bend;
        } else {
            a1 = toward - std::atan2(maxY * bend, maxX);
            a2 = maxAngle * bend;
        }
    }

    // Applies the constraints one after another on the bones as the earlier ones left them, so
    // their order changes the result. The world transforms have to be complete before this starts.
    void constrain() {
        for (const Constraint& step : constraints) {
            if (!step.active) continue;
            if (step.kind == Constraint::Kind::Path) {
                layAlong(data->path[step.index], path[step.index]);
                continue;
            }
            if (step.kind == Constraint::Kind::Physics) {
                spring(data->physics[step.index], physics[step.index]);
                continue;
            }
            if (step.kind == Constraint::Kind::Transform) {
                const TransformData& t = data->transform[step.index];
                const TransformPose& p = transform[step.index];
                const bool still =
                    std::all_of(std::begin(p.mix), std::end(p.mix), [](float m) { return m == 0; });
                // With every mix at zero nothing would change, so the work of adopting and posing
                // again is saved.
                if (still) continue;
                if (t.local)
                    followLocal(t, p);
                else if (t.relative)
                    followRelative(t, p);
                else
                    follow(t, p);
                continue;
            }
            const std::size_t i = step.index;
            const IkData& k = data->ik[i];
            const IkPose& p = ik[i];
            if (p.mix == 0) continue;
            const Affine& t = world[static_cast<std::size_t>(k.target)];
            // A copy of the position, taken before any bone turns: the target may itself be moved
            // when the bones are posed again.
            const Vec2 target{t.tx, t.ty};
            if (k.bones.size() == 1) {
                reachOne(static_cast<std::size_t>(k.bones[0]), target, p.compress, p.stretch, k.uniform,
                         p.mix);
            } else {
                // Every count other than one comes here and uses the first two bones, parent then
                // child.
                reachTwo(static_cast<std::size_t>(k.bones[0]), static_cast<std::size_t>(k.bones[1]), target,
                         p.bendPositive ? 1 : -1, p.stretch, p.softness, p.mix);
            }
        }
    }

    // Poses again every bone below the ones a constraint has just placed (which keep their places).
    void reposeBelow(const std::vector<int>& placed) {
        // Like reposeFrom() but for many starting bones at once. A placed bone below another
        // placed one keeps its place, while the bones hanging from either are posed again.
        std::fill(pathMoved.begin(), pathMoved.end(), 0);
        for (const int b : placed) pathMoved[static_cast<std::size_t>(b)] = 2;
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const int parent = data->bones[i].parent;
            if (pathMoved[i] == 2 || parent < 0 || !pathMoved[static_cast<std::size_t>(parent)]) continue;
            pathMoved[i] = 1;
            world[i] = boneWorld(i);
        }
    }

    // The four weights add up to 1. Halfway along they are 1/8, 3/8, 3/8 and 1/8.
    static Vec2 bezier(float t, Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1) {
        const float u = 1 - t;
        return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t);
    }

    // A place on curve (p0, c1, c2, p1) at parameter t, and the curve's direction there.
    static void curvePlace(float t, Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, float* out, bool tangent) {
        // Written as a negated test so that a value that is not a number also lands on the curve's
        // start. That close to the start the direction comes from the first handle.
        if (!(t >= 1e-5f)) {
            out[0] = p0.x, out[1] = p0.y, out[2] = std::atan2(c1.y - p0.y, c1.x - p0.x);
            return;
        }
        const Vec2 at = bezier(t, p0, c1, c2, p1);
        out[0] = at.x, out[1] = at.y;
        // Without `tangent` the third float keeps whatever it held, so a caller that reads the
        // direction must ask for it.
        if (!tangent) return;
        if (t < 0.001f) {
            out[2] = std::atan2(c1.y - p0.y, c1.x - p0.x);
            return;
        }
        // The point of the quadratic one degree down lies on the tangent behind.
        const float u = 1 - t;
        const Vec2 back = p0 * (u * u) + c1 * (2 * u * t) + c2 * (t * t);
        out[2] = std::atan2(at.y - back.y, at.x - back.x);
    }

    // Before the path's start or past its end, bones carry on straight along its first or last handle.
    static void straightOn(float by, Vec2 from, Vec2 towards, float* out) {
        // A negative `by` walks backwards from the start: -5 lands 5 units before it, still facing
        // along the first handle.
        const float r = std::atan2(towards.y - from.y, towards.x - from.x);
        out[0] = from.x + by * std::cos(r), out[1] = from.y + by * std::sin(r), out[2] = r;
    }

    // Where along the path each space lands: x, y and direction per space, into pathPositions.
    void placeAlong(const AttachmentData& att, const SlotPose& s, const PathData& d, const PathPose& pose,
                    std::size_t spaceCount, bool tangents) {
        // The mesh vertices come in threes of handle, point, handle. An open path of 9 vertices
        // has 2 curves and a closed one 3.
        const auto n = static_cast<std::size_t>(att.mesh.vertexCount);
        const std::size_t curveCount = n / 3 - (att.closed ? 0 : 1);
        // The points the curves run through: each curve is pts[3i .. 3i+3].
        const std::size_t last = att.closed ? n : n - 3;
        // Shifting by one makes the list begin with a point instead of its incoming handle. On a
        // closed path the modulo brings the first point round again as the last, which is why one
        // more entry than vertices is needed.
        for (std::size_t j = 0; j <= last; ++j) pathPoints[j] = s.vertices[(j + 1) % n];
        const Vec2* pts = pathPoints.data();
        float total = 0;
        if (att.constantSpeed) {
            for (std::size_t i = 0; i < curveCount; ++i) {
                // Four chords, as the editor measures.
                Vec2 prev = pts[3 * i];
                for (int k = 1; k <= 4; ++k) {
                    const Vec2 at = bezier(static_cast<float>(k) * 0.25f, pts[3 * i], pts[3 * i + 1],
                                           pts[3 * i + 2], pts[3 * i + 3]);
                    total += (at - prev).length();
                    prev = at;
                }
                // Running totals, so the curve that holds a distance is the first whose total is
                // not below it. The stored lengths used in the other case are read the same way.
                pathCurves[i] = total;
            }
        } else {
            for (std::size_t i = 0; i < curveCount; ++i) pathCurves[i] = att.lengths[i];
            total = att.lengths[curveCount - 1];
        }
        float position = pose.position;
        // Percent positions are shares of the path: 0.25 on a path of length 200 starts at 50.
        if (d.positionMode == PathData::Position::Percent) position *= total;
        float multiplier = 1;
        if (d.spacingMode == PathData::Spacing::Percent) multiplier = total;
        // layAlong() has already multiplied the number of spaces in, so dividing by it here leaves
        // spaces that add up to the wanted share of the path.
        if (d.spacingMode == PathData::Spacing::Proportional)
            multiplier = total / static_cast<float>(spaceCount);
        for (std::size_t i = 0; i < spaceCount; ++i) {
            float* out = &pathPositions[i * 3];
            const float space = pathSpaces[i] * multiplier;
            // Each space is added to the one before, so the points follow one another along the
            // path.
            position += space;
            float p = position;
            if (att.closed) {
                // fmod keeps the sign, so a negative rest gets one length added: -30 on a path of
                // length 100 becomes 70.
                p = total > 0 ? std::fmod(p, total) : 0;
                if (p < 0) p += total;
            } else if (p < 0) {
                // `p` is negative here, which makes straightOn() walk back from the start.
                straightOn(p, pts[0], pts[1], out);
                continue;
            } else if (p > total) {
                straightOn(p - total, pts[last], pts[last] + (pts[last] - pts[last - 1]), out);
                continue;
            }
            // The search starts over for each point, because wrapping round a closed path or a
            // negative space can move the position back.
            std::size_t curve = 0;
            while (curve + 1 < curveCount && p > pathCurves[curve]) ++curve;
            const float start = curve == 0 ? 0 : pathCurves[curve - 1], length = pathCurves[curve] - start;
            // From here on `p` is the share of the distance within this curve; a curve of no
            // length gives 0.
            p = length > 0 ? (p - start) / length : 0;
            const Vec2 p0 = pts[3 * curve], c1 = pts[3 * curve + 1], c2 = pts[3 * curve + 2],
                       p1 = pts[3 * curve + 3];
            if (att.constantSpeed) {
                // Ten chords within the curve turn a distance along it into the curve's parameter.
                float segments[10];
                float sum = 0;
                Vec2 prev = p0;
                for (int k = 0; k < 10; ++k) {
                    const Vec2 at = bezier(static_cast<float>(k + 1) * 0.1f, p0, c1, c2, p1);
                    sum += (at - prev).length();
                    segments[k] = sum;
                    prev = at;
                }
                // The share is applied to the ten-chord length, so the coarser four-chord total
                // that chose the curve does not shift the place within it.
                p *= sum;
                int k = 0;
                while (k < 9 && p > segments[k]) ++k;
                const float from = k == 0 ? 0 : segments[k - 1], span = segments[k] - from;
                // Back to a parameter from 0 to 1: halfway through chord 3, counted from 0, gives
                // 0.35.
                p = (static_cast<float>(k) + (span > 0 ? (p - from) / span : 0)) * 0.1f;
            }
            // The direction is also worked out for a point with practically no space before it,
            // because layAlong() cannot then take an angle between two points that coincide.
            curvePlace(p, p0, c1, c2, p1, out, tangents || (i > 0 && space < 1e-5f));
        }
    }

    // A path constraint: bones laid along the target slot's path, each turned towards the next.
    void layAlong(const PathData& d, const PathPose& pose) {
        if (pose.mixRotate == 0 && pose.mixX == 0 && pose.mixY == 0) return;
        const auto slot = static_cast<std::size_t>(d.target);
        SlotPose& s = slots[slot];
        // pose() chooses the attachments after the constraints have run, so the path is looked up
        // here for the slot, and its vertices are worked out from the bones as they stand now.
        const AttachmentData* att = data->attachment(skin, static_cast<int>(slot), s.attachment);
        if (!att || att->kind != AttachmentData::Kind::Path || d.bones.empty()) return;
        s.att = att;
        bendMesh(s, slot);
        const bool tangents = d.rotateMode == PathData::Rotate::Tangent;
        const bool scale = d.rotateMode == PathData::Rotate::ChainScale;
        // A chain turns each bone towards the next point, so it needs one point beyond the last
        // bone. Tangent mode reads the direction at each bone's own point.
        const std::size_t boneCount = d.bones.size(), spaceCount = tangents ? boneCount : boneCount + 1;
        pathSpaces[0] = 0;
        float sum = 0;
        for (std::size_t i = 0; i + 1 < spaceCount; ++i) {
            const auto b = static_cast<std::size_t>(d.bones[i]);
            const float setup = data->bones[b].length;
            // The bone's length as it is now in the node's space, scales of its parents included.
            const float length = setup * std::hypot(world[b].a, world[b].b);
            pathLengths[i] = setup < 1e-5f ? 0 : length;
            switch (d.spacingMode) {
                case PathData::Spacing::Percent:
                    pathSpaces[i + 1] = pose.spacing;
                    break;
                case PathData::Spacing::Proportional:
                    // A bone without length takes the plain spacing, since it has no length to be
                    // in proportion to.
                    pathSpaces[i + 1] = setup < 1e-5f ? pose.spacing : length;
                    if (setup >= 1e-5f) sum += length;
                    break;
                case PathData::Spacing::Length:
                case PathData::Spacing::Fixed: {
                    const bool byLength = d.spacingMode == PathData::Spacing::Length;
                    // Both kinds are scaled by how much the bone has grown. With a setup length of
                    // 50, a current length of 100 and a spacing of 10, Length gives 120 and Fixed
                    // gives 20.
                    pathSpaces[i + 1] =
                        setup < 1e-5f ? pose.spacing
                                      : (byLength ? setup + pose.spacing : pose.spacing) * length / setup;
                    break;
                }
            }
        }
        if (d.spacingMode == PathData::Spacing::Proportional && sum > 0) {
            // Together with the factor in placeAlong() the spaces come to length / sum * spacing *
            // path length. Bones of 30 and 10 on a path of 80 with spacing 1 get 60 and 20.
            const float k = static_cast<float>(spaceCount) / sum * pose.spacing;
            for (std::size_t i = 1; i < spaceCount; ++i) pathSpaces[i] *= k;
        }
        placeAlong(*att, s, d, pose, spaceCount, tangents);
        const float* positions = pathPositions.data();
        float boneX = positions[0], boneY = positions[1], offset = d.offsetRotation;
        bool tip = false;
        // With no offset, plain Chain mode starts every bone from the tip of the one before. An
        // offset turns the bones away from the path, so they stay on its points instead.
        if (offset == 0) {
            tip = d.rotateMode == PathData::Rotate::Chain;
        } else {
            const Affine& m = world[static_cast<std::size_t>(data->slots[slot].bone)];
            // To radians, and reversed if the slot's bone is mirrored.
            offset *= m.a * m.d - m.c * m.b > 0 ? kDegToRad : -kDegToRad;
        }
        for (std::size_t i = 0, p = 3; i < boneCount; ++i, p += 3) {
            const auto b = static_cast<std::size_t>(d.bones[i]);
            Affine& m = world[b];
            m.tx += (boneX - m.tx) * pose.mixX;
            m.ty += (boneY - m.ty) * pose.mixY;
            // `p` is the point after this bone's own. In tangent mode the last bone reads one
            // point past those placed; create() leaves room for it and its values do not reach the
            // result.
            const float x = positions[p], y = positions[p + 1], dx = x - boneX, dy = y - boneY;
            if (scale && pathLengths[i] >= 1e-5f) {
                // Stretches the bone to cover the gap to its next point: a gap of 60 over a length
                // of 40 is a factor of 1.5, or 1.25 at a mix of 0.5.
                const float k = (std::sqrt(dx * dx + dy * dy) / pathLengths[i] - 1) * pose.mixRotate + 1;
                m.a *= k, m.b *= k;
            }
            boneX = x, boneY = y;
            if (pose.mixRotate > 0) {
                // The direction to face: the path's own at the bone's point in tangent mode, the
                // path's at the next point when the two coincide, and otherwise the line to the
                // next point.
                float r = tangents                    ? positions[p - 1]
                          : pathSpaces[i + 1] < 1e-5f ? positions[p + 2]
                                                      : std::atan2(dy, dx);
                r -= std::atan2(m.b, m.a);
                if (tip) {
                    // A chain's bones end where the next begins: the next starts from this one's tip.
                    const float c = std::cos(r), sn = std::sin(r), length = data->bones[b].length;
                    // Replaces the gap dx by the bone's real tip after its turn, in proportion to
                    // the mix. At full mix the next bone starts exactly where this one ends.
                    boneX += (length * (c * m.a - sn * m.b) - dx) * pose.mixRotate;
                    boneY += (length * (sn * m.a + c * m.b) - dy) * pose.mixRotate;
                } else {
                    r += offset;
                }
                turnWorld(m, wrapPi(r) * pose.mixRotate);
            }
            // Adopted bone by bone in list order, but the bones below are posed once, after all
            // the placed ones have settled.
            adoptWorld(b);
        }
        reposeBelow(d.bones);
    }

    // A physics constraint: the bone's place, turn and stretch lag behind its pose as springs, stepped at
    // the constraint's own rate from the time the frame moves on (nothing when posed in place).
    void spring(const PhysicsData& d, PhysicsPose& q) {
        const float mix = q.mix;
        if (mix == 0) return;
        const bool x = d.x > 0, y = d.y > 0, rotateOrShear = d.rotate > 0 || d.shearX > 0,
                   scaleX = d.scaleX > 0;
        const auto bi = static_cast<std::size_t>(d.bone);
        Affine& m = world[bi];
        const float l = data->bones[bi].length;
        const float pi = std::numbers::pi_v<float>;
        // A reset is handled even when no time passes, so that the bone's place is on record for
        // the next real step.
        const bool stepping = frameDelta > 0 || q.reset;
        if (stepping) {
            const float delta = std::max(frameDelta, 0.0f);
            // A frame long past (a stall, a jump in time) catches up at most a second of springing.
            q.remaining = std::min(q.remaining + delta, kMaxSpringCatchUp);
            if (q.reset) {
                // Records where the bone is and measures no movement: without an earlier place the
                // whole distance from the origin would count as a jump.
                q.reset = false;
                q.ux = m.tx, q.uy = m.ty;
            } else {
                float a = q.remaining, damp = -1;
                const float i = q.inertia, t = d.step, f = data->referenceScale;
                // The limit is a speed, so a longer frame may take in more movement.
                const float limit = d.limit * delta;
                if (x || y) {
                    if (x) {
                        // The spring lags by the bone's movement since the last frame. A bone that
                        // moved 10 to the right with an inertia of 0.5 gets 5 added to the left.
                        const float u = (q.ux - m.tx) * i;
                        q.xOffset += std::clamp(u, -limit, limit);
                        q.ux = m.tx;
                    }
                    if (y) {
                        const float u = (q.uy - m.ty) * i;
                        q.yOffset += std::clamp(u, -limit, limit);
                        q.uy = m.ty;
                    }
                    if (a >= t) {
                        // Damping is stated per sixtieth of a second, so the power adapts it to
                        // the step: a step of 1/30 s applies it twice.
                        damp = std::pow(q.damping, 60 * t);
                        const float mass = q.massInverse * t, e = q.strength, w = q.wind * f,
                                    g = q.gravity * f;
                        do {
                            if (x) {
                                // The velocity is updated first and then moves the offset, which
                                // keeps a springy system steadier than the other way round. Wind
                                // pushes and the offset pulls back in proportion to its size.
                                q.xVelocity += (w - q.xOffset * e) * mass;
                                q.xOffset += q.xVelocity * t;
                                q.xVelocity *= damp;
                            }
                            if (y) {
                                // Gravity acts towards negative y, so it is taken off together
                                // with the spring's pull.
                                q.yVelocity -= (g + q.yOffset * e) * mass;
                                q.yOffset += q.yVelocity * t;
                                q.yVelocity *= damp;
                            }
                            a -= t;
                        } while (a >= t);
                    }
                    // The offset itself is kept whole; mix and the axis's share affect what is
                    // shown.
                    if (x) m.tx += q.xOffset * mix * d.x;
                    if (y) m.ty += q.yOffset * mix * d.y;
                }
                if (rotateOrShear || scaleX) {
                    const float ca = std::atan2(m.b, m.a);
                    float c = 0, sn = 0, mr = 0;
                    // From the bone's present place back to where the spring left it last frame,
                    // limited like the offsets above.
                    const float dx = std::clamp(q.cx - m.tx, -limit, limit),
                                dy = std::clamp(q.cy - m.ty, -limit, limit);
                    const float reach = l * std::hypot(m.a, m.b);
                    if (rotateOrShear) {
                        mr = (d.rotate + d.shearX) * mix;
                        // The direction from the bone's new origin to where its tip was, less the
                        // bone's angle and the lag it has already. What remains is the turn the
                        // tip has fallen behind in this frame.
                        float r = std::atan2(dy + q.ty, dx + q.tx) - ca - q.rotateOffset * mr;
                        // The ceil term takes off whole turns so that the lag goes the short way:
                        // 1.5 pi becomes -0.5 pi.
                        q.rotateOffset += (r - std::ceil(r / (2 * pi) - 0.5f) * 2 * pi) * i;
                        r = q.rotateOffset * mr + ca;
                        c = std::cos(r), sn = std::sin(r);
                        // The part of the movement that runs along the bone, as a share of its
                        // length, stretches or squashes it.
                        if (scaleX && reach > 0) q.scaleOffset += (dx * c + dy * sn) * i / reach;
                    } else {
                        c = std::cos(ca), sn = std::sin(ca);
                        if (reach > 0) q.scaleOffset += (dx * c + dy * sn) * i / reach;
                    }
                    // The position loop above has used this time up, and the rotation and scale
                    // springs run over the same time again.
                    a = q.remaining;
                    if (a >= t) {
                        // -1 means the position part did not work the factor out.
                        if (damp == -1) damp = std::pow(q.damping, 60 * t);
                        const float mass = q.massInverse * t, e = q.strength, w = q.wind * f,
                                    g = q.gravity * f;
                        const float h = l / f;
                        while (true) {
                            a -= t;
                            if (scaleX) {
                                q.scaleVelocity += (w * c - g * sn - q.scaleOffset * e) * mass;
                                q.scaleOffset += q.scaleVelocity * t;
                                q.scaleVelocity *= damp;
                            }
                            if (rotateOrShear) {
                                q.rotateVelocity -= ((w * sn + g * c) * h + q.rotateOffset * e) * mass;
                                q.rotateOffset += q.rotateVelocity * t;
                                q.rotateVelocity *= damp;
                                if (a < t) break;
                                // The bone's direction is refreshed after each step, since wind
                                // and gravity act according to where it points. The last step
                                // leaves the loop before this, as nothing would use it.
                                const float r = q.rotateOffset * mr + ca;
                                c = std::cos(r), sn = std::sin(r);
                            } else if (a < t) {
                                break;
                            }
                        }
                    }
                }
                // What is left is shorter than one spring step and waits for the next frame.
                q.remaining = a;
            }
            q.cx = m.tx, q.cy = m.ty;
        } else {
            // Posed in place, as after a change of skin, the bone is rebuilt without its spring.
            // Adding the last offsets again keeps it from jumping.
            if (x) m.tx += q.xOffset * mix * d.x;
            if (y) m.ty += q.yOffset * mix * d.y;
        }
        auto turn = [](float& ax, float& ay, float r) {
            const float c = std::cos(r), sn = std::sin(r), was = ax;
            ax = c * was - sn * ay;
            ay = sn * was + c * ay;
        };
        if (rotateOrShear) {
            const float o = q.rotateOffset * mix;
            // When shear takes part, the y axis is turned by the rotate share alone and the x axis
            // by both shares, so the difference shows as shear.
            if (d.shearX > 0) {
                float r = 0;
                if (d.rotate > 0) {
                    r = o * d.rotate;
                    turn(m.c, m.d, r);
                }
                r += o * d.shearX;
                turn(m.a, m.b, r);
            } else {
                turn(m.a, m.b, o * d.rotate);
                turn(m.c, m.d, o * d.rotate);
            }
        }
        if (scaleX) {
            const float k = 1 + q.scaleOffset * mix * d.scaleX;
            m.a *= k, m.b *= k;
        }
        // Stored after turning and stretching, so the next frame compares against the tip as it
        // was shown.
        if (stepping) q.tx = l * m.a, q.ty = l * m.b;
        // A bone pushed far enough for the maths to break stays where its pose put it.
        if (!std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty)) {
            // The fresh state asks for a reset, so the broken numbers are gone by the next frame.
            // The settings are filled in again by setupPose().
            q = PhysicsPose{};
            world[bi] = boneWorld(bi);
            return;
        }
        adoptWorld(bi);
        reposeFrom(bi, false);
    }

    // Works out the vertices of the slot's current attachment in the node's space, for meshes as
    // well as paths and clipping polygons. `s.att` has to be set, and the bones have to be where
    // the caller wants them.
    void bendMesh(SlotPose& s, std::size_t slot) {
        const MeshData& mesh = s.att->mesh;
        const std::vector<float>* values = &mesh.vertices;
        // Deform keys belong to one attachment. If the slot shows another one, their offsets would
        // not fit its vertices, so they are ignored.
        if (s.deform && s.deform->attachmentId == s.att->deformId && !s.deform->keys.empty()) {
            const std::vector<DeformKey>& keys = s.deform->keys;
            const auto next = std::upper_bound(keys.begin(), keys.end(), s.deformTime,
                                               [](float t, const DeformKey& k) { return t < k.time; });
            // There is an earlier key, because apply() stores the timeline only once its first key
            // has been reached.
            const DeformKey& a = *std::prev(next);
            float f = 0;
            if (next != keys.end() && next->time > a.time)
                f = curveValue(a.curve, (s.deformTime - a.time) / (next->time - a.time));
            const std::size_t n = std::min(mesh.vertices.size(), s.deformed.size());
            for (std::size_t i = 0; i < n; ++i) {
                float o = a.offsets[i];
                // `next` may be past the end of the list; it is read only when f is above 0, which
                // needs a later key.
                if (f > 0) o += (next->offsets[i] - o) * f;
                s.deformed[i] = mesh.vertices[i] + o;
            }
            values = &s.deformed;
        }
        const std::vector<float>& v = *values;
        const std::size_t count = std::min(static_cast<std::size_t>(mesh.vertexCount), s.vertices.size());
        // Without weights the vertices are in the space of the slot's bone, so one transform
        // serves them all.
        if (!mesh.weighted()) {
            const Affine& m = world[static_cast<std::size_t>(data->slots[slot].bone)];
            for (std::size_t i = 0; i < count; ++i) s.vertices[i] = m.apply({v[i * 2], v[i * 2 + 1]});
            return;
        }
        // `b` walks the bone list, where each vertex has a count followed by that many bones; `w`
        // walks weights and positions together. The list 2, 0, 3, 1, 3 ties the first vertex to
        // bones 0 and 3 and the second to bone 3.
        std::size_t b = 0, w = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const int n = mesh.bones[b++];
            Vec2 sum;
            for (int k = 0; k < n; ++k, ++w) {
                const Affine& m = world[static_cast<std::size_t>(mesh.bones[b++])];
                const Vec2 at = m.apply({v[w * 2], v[w * 2 + 1]});
                // Each bone places the vertex from its own coordinates, and the places are
                // averaged by weight. The weights are used as they stand, so they are expected to
                // add up to 1.
                sum += at * mesh.weights[w];
            }
            s.vertices[i] = sum;
        }
    }

    // Rebuilds the whole pose at the tracks' present times without moving them on, so it can be
    // called in place after a change of animation or skin. The order is fixed: each stage reads
    // what the one before it wrote.
    void pose() {
        setupPose();
        for (const Track& t : tracks) {
            if (t.animation < 0) continue;
            const AnimationData& anim = data->animations[static_cast<std::size_t>(t.animation)];
            apply(anim, localTime(t, anim));
        }
        for (std::size_t i = 0; i < bones.size(); ++i) world[i] = boneWorld(i);
        constrain();
        // Slots come after the constraints, because mesh and clipping vertices depend on the final
        // places of the bones.
        for (std::size_t i = 0; i < slots.size(); ++i) {
            SlotPose& s = slots[i];
            s.att = activeBone[static_cast<std::size_t>(data->slots[i].bone)]
                        ? data->attachment(skin, static_cast<int>(i), s.attachment)
                        : nullptr;
            if (s.att && !s.att->frames.empty()) {
                // The lookup is used unchecked, which relies on create() having prepared the
                // frames of this attachment.
                const std::vector<Prepared>& frames = sequences.find(s.att)->second;
                int frame = -1;
                // Sequence keys apply only if they were made for the attachment now shown;
                // otherwise, or with a negative answer, its setup frame is used.
                if (s.sequence && s.sequence->attachmentId == s.att->deformId)
                    frame = sampleSequence(s.sequence->keys, s.sequenceTime, static_cast<int>(frames.size()));
                if (frame < 0) frame = s.att->setupFrame;
                s.prepared = &frames[static_cast<std::size_t>(frame)];
            } else {
                const auto it = s.att ? prepared.find(s.att) : prepared.end();
                s.prepared = it != prepared.end() ? &it->second : nullptr;
            }
            // A mesh without a prepared picture will not be drawn, so its vertices are not worked
            // out.
            if (s.att && s.prepared && s.att->kind == AttachmentData::Kind::Mesh) bendMesh(s, i);
            // A clipping polygon needs no picture. It is cut into triangles here, once per pose,
            // and every draw reuses them.
            if (s.att && s.att->kind == AttachmentData::Kind::Clipping) {
                bendMesh(s, i);
                triangulate(s);
            }
        }
    }

    // Positive when b points to the left of a. The sign tells which side of an edge a point is on
    // and which way a corner turns.
    static float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

    // Ear clipping: cuts the (simple, possibly concave) clipping polygon into triangles, each of which is
    // convex and so easy to clip against.
    static void triangulate(SlotPose& s) {
        const auto n = std::min(static_cast<std::size_t>(s.att->mesh.vertexCount), s.vertices.size());
        const std::vector<Vec2>& v = s.vertices;
        s.clipTriangles.clear();
        s.ring.clear();
        float area = 0;
        for (std::size_t i = 0; i < n; ++i) {
            s.ring.push_back(static_cast<int>(i));
            // Adds up twice the signed area, positive if the corners run counter-clockwise.
            area += cross(v[i], v[(i + 1) % n]);
        }
        // Multiplied into the tests below, so they work for polygons listed in either direction.
        const float turn = area >= 0 ? 1.0f : -1.0f;
        // Points on the border count as inside, so an ear that another corner touches is not cut.
        auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
            return cross(b - a, p - a) * turn >= 0 && cross(c - b, p - b) * turn >= 0 &&
                   cross(a - c, p - c) * turn >= 0;
        };
        // Each pass removes one corner or stops, so the loop ends. A simple polygon of n corners
        // yields n - 2 triangles.
        while (s.ring.size() > 3) {
            const std::size_t m = s.ring.size();
            bool cut = false;
            for (std::size_t k = 0; k < m && !cut; ++k) {
                const int ip = s.ring[(k + m - 1) % m], i = s.ring[k], in = s.ring[(k + 1) % m];
                const Vec2 a = v[static_cast<std::size_t>(ip)], b = v[static_cast<std::size_t>(i)],
                           c = v[static_cast<std::size_t>(in)];
                // Three corners in a line are refused as well, since they would give a triangle
                // without area.
                if (cross(b - a, c - b) * turn <= 0) continue;  // a dent, not an ear
                bool empty = true;
                for (const int j : s.ring) {
                    if (j == ip || j == i || j == in) continue;
                    if (inside(v[static_cast<std::size_t>(j)], a, b, c)) {
                        empty = false;
                        break;
                    }
                }
                if (!empty) continue;
                s.clipTriangles.insert(s.clipTriangles.end(), {ip, i, in});
                s.ring.erase(s.ring.begin() + static_cast<std::ptrdiff_t>(k));
                cut = true;
            }
            if (!cut) break;  // not a simple polygon: what is left goes as a fan
        }
        // Normally three corners are left and this adds the last triangle. With fewer than three
        // it adds nothing.
        for (std::size_t k = 1; k + 1 < s.ring.size(); ++k)
            s.clipTriangles.insert(s.clipTriangles.end(), {s.ring[0], s.ring[k], s.ring[k + 1]});
    }

    // Cuts triangle (a, b, c) down to the triangle `region` (Sutherland-Hodgman) and adds what is left,
    // as a fan, to the clipped vertices and indices.
    void clipTriangle(const ClipPoint& a, const ClipPoint& b, const ClipPoint& c, const Vec2 (&region)[3],
                      Color4B color) const {
        // Keeps what lies to the left of each edge in turn, so `region` has to run
        // counter-clockwise; clipSlot() sees to that.
        clipPoly.clear();
        clipPoly.push_back(a);
        clipPoly.push_back(b);
        clipPoly.push_back(c);
        for (int e = 0; e < 3 && !clipPoly.empty(); ++e) {
            const Vec2 from = region[e], edge = region[(e + 1) % 3] - from;
            clipNext.clear();
            for (std::size_t i = 0; i < clipPoly.size(); ++i) {
                const ClipPoint& cur = clipPoly[i];
                const ClipPoint& prev = clipPoly[(i + clipPoly.size() - 1) % clipPoly.size()];
                const float dc = cross(edge, cur.at - from), dp = cross(edge, prev.at - from);
                if ((dc >= 0) != (dp >= 0)) {
                    // How far along the edge the crossing lies. With distances -1 and 3 it is
                    // 0.25. The two have different signs here, so the divisor cannot be zero.
                    const float t = dp / (dp - dc);
                    clipNext.push_back({prev.at + (cur.at - prev.at) * t, prev.uv + (cur.uv - prev.uv) * t});
                }
                // A corner exactly on the edge is kept.
                if (dc >= 0) clipNext.push_back(cur);
            }
            clipPoly.swap(clipNext);
        }
        if (clipPoly.size() < 3) return;
        // These indices count within clipVertices; drawLight() shifts them to their place in the
        // draw list.
        const auto base = static_cast<int>(clipVertices.size());
        for (const ClipPoint& p : clipPoly) clipVertices.push_back({p.at, color, p.uv});
        for (std::size_t k = 1; k + 1 < clipPoly.size(); ++k) {
            clipIndices.insert(clipIndices.end(),
                               {base, base + static_cast<int>(k), base + static_cast<int>(k) + 1});
        }
    }

    // One slot's triangles (positions already in the world) cut by the clipping polygon.
    void clipSlot(const SlotPose& clip, const Affine& view, const ClipPoint* points, const int* triangles,
                  std::size_t count, Color4B color) const {
        // The polygon's vertices are in the node's space and are brought into the world once, to
        // match `points`.
        clipWorld.clear();
        const auto n = std::min(static_cast<std::size_t>(clip.att->mesh.vertexCount), clip.vertices.size());
        for (std::size_t i = 0; i < n; ++i) clipWorld.push_back(view.apply(clip.vertices[i]));
        // Every piece of the polygon cuts every triangle. The pieces of a simple polygon do not
        // overlap, so no part of the picture is added twice.
        for (std::size_t r = 0; r + 2 < clip.clipTriangles.size(); r += 3) {
            Vec2 region[3] = {clipWorld[static_cast<std::size_t>(clip.clipTriangles[r])],
                              clipWorld[static_cast<std::size_t>(clip.clipTriangles[r + 1])],
                              clipWorld[static_cast<std::size_t>(clip.clipTriangles[r + 2])]};
            // A mirrored view or a clockwise polygon turns the corners round, which would make
            // clipTriangle() keep the outside.
            if (cross(region[1] - region[0], region[2] - region[1]) < 0) std::swap(region[1], region[2]);
            for (std::size_t t = 0; t + 2 < count; t += 3) {
                clipTriangle(points[triangles[t]], points[triangles[t + 1]], points[triangles[t + 2]], region,
                             color);
            }
        }
    }

    // One slot's picture or mesh, and a dark colour other than black as a second pass: the picture is
    // t.rgb * light + (t.a - t.rgb) * dark (premultiplied t), which is the light pass plus the inverted
    // picture in the dark colour added over it. That sum holds under normal and additive blending only;
    // under multiply and screen the light pass alone is the nearest (the reader names the loss).
    void drawSlot(DrawList& list, const Affine& view, float alpha, std::size_t i,
                  const SlotPose* clip) const {
        // The sizes before the light pass, so that the dark pass can find and copy exactly what it
        // added, clipping included.
        const std::size_t v0 = list.vertices().size(), i0 = list.indices().size();
        drawLight(list, view, alpha, i, clip);
        const SlotPose& s = slots[i];
        const SlotBlend blend = data->slots[i].blend;
        if (blend != SlotBlend::Normal && blend != SlotBlend::Additive) return;
        const Color4B dark{byte(s.dark.r), byte(s.dark.g), byte(s.dark.b),
                           byte(s.color.a * s.att->color.a * alpha)};
        // A black or fully transparent dark colour adds nothing, so the usual slot costs a single
        // pass.
        if ((dark.r == 0 && dark.g == 0 && dark.b == 0) || dark.a == 0) return;
        const std::size_t nv = list.vertices().size() - v0, ni = list.indices().size() - i0;
        // Nothing was added, for instance because the clipping polygon cut the slot away
        // completely.
        if (nv == 0 || ni == 0) return;
        // The light pass's indices count from its batch's first vertex.
        const int base = static_cast<int>(v0 - list.batches().back().firstVertex);
        const DrawList::Slots out = list.append(
            textures::inverted(s.prepared->texture, s.prepared->premultiplied), BlendMode::Additive, nv, ni);
        // Read after the append, which makes these lists longer, so that the elements are looked
        // up where they are now.
        const std::vector<DrawVertex>& vs = list.vertices();
        const std::vector<int>& is = list.indices();
        for (std::size_t k = 0; k < nv; ++k) out.vertices[k] = {vs[v0 + k].position, dark, vs[v0 + k].uv};
        // With a base of 10, index 12 means the light pass's third vertex and becomes the third of
        // the new ones.
        for (std::size_t k = 0; k < ni; ++k) out.indices[k] = out.base + is[i0 + k] - base;
    }

    // One slot's picture or mesh tinted by its colour, cut by `clip` when a clipping polygon is in force.
    void drawLight(DrawList& list, const Affine& view, float alpha, std::size_t i,
                   const SlotPose* clip) const {
        const Impl& m = *this;
        const SlotPose& s = m.slots[i];
        const Prepared& q = *s.prepared;
        const Color4F& tint = s.att->color;
        // The slot's alpha, the attachment's own and the node's multiply together, so any one at
        // zero hides the slot.
        const float a = s.color.a * tint.a * alpha;
        // Premultiplied pages want their vertex colours premultiplied too.
        const float k = q.premultiplied ? a : 1.0f;
        const Color4B color{byte(s.color.r * tint.r * k), byte(s.color.g * tint.g * k),
                            byte(s.color.b * tint.b * k), byte(a)};
        const BlendMode blend = blendOf(m.data->slots[i].blend, q.premultiplied);
        if (clip) {
            // Cut every triangle the slot would draw, then add what is left in one go.
            m.clipVertices.clear();
            m.clipIndices.clear();
            if (s.att->kind == AttachmentData::Kind::Mesh) {
                const std::size_t n =
                    std::min(q.meshUv.size(), static_cast<std::size_t>(s.att->mesh.vertexCount));
                meshPoints.resize(n);
                for (std::size_t v = 0; v < n; ++v) meshPoints[v] = {view.apply(s.vertices[v]), q.meshUv[v]};
                clipSlot(*clip, view, meshPoints.data(), s.att->mesh.triangles.data(),
                         s.att->mesh.triangles.size(), color);
            } else {
                // Region corners are in their bone's space, so they pass through the bone and then
                // the view. Mesh vertices went through their bones in bendMesh() and need the view
                // alone.
                const Affine toWorld = view * m.world[static_cast<std::size_t>(m.data->slots[i].bone)];
                ClipPoint corners[4];
                for (int c = 0; c < 4; ++c) corners[c] = {toWorld.apply(q.corner[c]), q.uv[c]};
                static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
                clipSlot(*clip, view, corners, kQuad, 6, color);
            }
            // The slot lies wholly outside the polygon, so no empty batch is asked for.
            if (m.clipIndices.empty()) return;
            DrawList::Slots out = list.append(q.texture, blend, m.clipVertices.size(), m.clipIndices.size());
            std::copy(m.clipVertices.begin(), m.clipVertices.end(), out.vertices.begin());
            for (std::size_t t = 0; t < m.clipIndices.size(); ++t)
                out.indices[t] = out.base + m.clipIndices[t];
            return;
        }
        if (s.att->kind == AttachmentData::Kind::Mesh) {
            const std::vector<int>& tris = s.att->mesh.triangles;
            const std::size_t n =
                std::min(q.meshUv.size(), static_cast<std::size_t>(s.att->mesh.vertexCount));
            if (n == 0 || tris.empty()) return;
            DrawList::Slots out = list.append(q.texture, blend, n, tris.size());
            for (std::size_t v = 0; v < n; ++v)
                out.vertices[v] = {view.apply(s.vertices[v]), color, q.meshUv[v]};
            // Mesh triangles count from the mesh's first vertex; `base` moves them to where the
            // draw list put it.
            for (std::size_t t = 0; t < tris.size(); ++t) out.indices[t] = out.base + tris[t];
            return;
        }
        const Affine toWorld = view * m.world[static_cast<std::size_t>(m.data->slots[i].bone)];
        DrawVertex quad[4];
        for (int c = 0; c < 4; ++c) quad[c] = {toWorld.apply(q.corner[c]), color, q.uv[c]};
        list.addQuad(q.texture, blend, quad);
    }

    static float localTime(const Track& t, const AnimationData& anim) {
        // With a duration of 2 and a time of 5, a looping track samples at 1 and any other holds
        // its end at 2.
        if (t.loop && anim.duration > 0) return std::fmod(t.time, anim.duration);
        return std::min(t.time, anim.duration);
    }

    // The event keys of `anim` in (from, to] of one play-through ([from, to] when `withStart`).
    void collect(int track, const AnimationData& anim, float from, float to, bool withStart) {
        // Leaving out the start and taking in the end means neighbouring frames do not both report
        // a key: one at 0.5 belongs to the frame ending at 0.5 and not to the one starting there.
        // A new play-through takes in its start, or keys at 0 would be lost.
        for (const EventKey& e : anim.events) {
            if ((withStart ? e.time >= from : e.time > from) && e.time <= to)
                pending.push_back({track, &e, e.time});
        }
    }

    // Moves one track's clock on and queues the event keys it passed. The clock moves even if the
    // animation has no events.
    void advance(int index, Track& t, float dt) {
        const AnimationData& anim = data->animations[static_cast<std::size_t>(t.animation)];
        const float from = t.time;
        t.time += dt;
        const bool fresh = t.fresh;
        t.fresh = false;
        if (anim.events.empty()) return;
        const float d = anim.duration;
        if (!t.loop || d <= 0) {
            // Both ends are held at the duration, so after the end the span is empty and the last
            // key does not fire again.
            const float a = std::min(from, d), b = std::min(t.time, d);
            // A fresh track reports its keys at the very start even if no time has passed.
            if (b > a || fresh) collect(index, anim, a, b, fresh);
            return;
        }
        // Counted in double, since a long-running clock divided by a short duration needs more
        // digits than a float has.
        const double loopsFrom = std::floor(static_cast<double>(from) / d);
        const double loopsTo = std::floor(static_cast<double>(t.time) / d);
        const auto a = static_cast<float>(from - loopsFrom * d);
        const auto b = static_cast<float>(t.time - loopsTo * d);
        if (loopsFrom == loopsTo) {
            collect(index, anim, a, b, fresh);
            return;
        }
        // The rest of the current play-through, the whole ones in between, then the beginning of
        // the present one. With a duration of 1, going from 0.8 to 3.3 collects 0.8 to 1, two
        // whole passes and 0 to 0.3.
        collect(index, anim, a, d, fresh);
        const double whole = std::min(loopsTo - loopsFrom - 1, static_cast<double>(kMaxLoopsPerStep));
        for (int i = 0; i < static_cast<int>(whole); ++i) collect(index, anim, 0, d, true);
        collect(index, anim, 0, b, true);
    }

    // Calls the listener for each queued event in the order they were gathered: by track, then by
    // time within a track as collected. Without a listener the queue is dropped, so old events do
    // not pour out when one is set later.
    void deliver() {
        if (delivering || pending.empty() || !listener) {
            if (!delivering) pending.clear();
            return;
        }
        delivering = true;
        // The size is read anew on each pass, so events queued by a step made inside the listener
        // are delivered by this same loop.
        for (std::size_t i = 0; i < pending.size(); ++i) {
            // A listener that steps the node may make the queue grow and move, so `p` must not be
            // used after the call.
            const Pending& p = pending[i];
            const EventData& e = data->events[static_cast<std::size_t>(p.key->event)];
            listener(p.track, Event{e.name, p.key->intValue, p.key->floatValue, p.key->stringValue,
                                    e.audioPath, p.time});
        }
        pending.clear();
        delivering = false;
    }
};

SkeletonAnimation::SkeletonAnimation() : impl_(std::make_unique<Impl>()) {}
SkeletonAnimation::~SkeletonAnimation() = default;

// Returns a node in every case. If either file cannot be used the node is empty: it draws nothing,
// its setters for animation and skin return false, and no step is scheduled.
std::unique_ptr<SkeletonAnimation> SkeletonAnimation::create(std::string_view jsonFile,
                                                             std::string_view atlasFile, float scale) {
    auto node = std::unique_ptr<SkeletonAnimation>(new SkeletonAnimation());
    Impl& m = *node->impl_;
    // Written this way round so that zero, negative values and values that are not a number all
    // become 1.
    if (!(scale > 0)) scale = 1.0f;
    m.data = skeletons::data(std::string(jsonFile), scale);
    m.atlas = skeletons::atlas(std::string(atlasFile));
    if (!m.ok()) {
        // Both are dropped together, so no later code meets data without an atlas or the reverse.
        m.data.reset();
        m.atlas.reset();
        return node;
    }
    m.slots.resize(m.data->slots.size());
    for (const SkinData& skin : m.data->skins) {
        for (std::size_t slot = 0; slot < skin.slots.size(); ++slot) {
            for (const AttachmentData& att : skin.slots[slot]) {
                // Prepares the attachments of every skin and not just the shown one, so that
                // changing skins later needs no loading and leaves the maps unchanged.
                m.prepare(att, scale);
                // Room for the largest mesh the slot can show, so that posing never allocates.
                Impl::SlotPose& s = m.slots[slot];
                s.deformed.resize(std::max(s.deformed.size(), att.mesh.vertices.size()));
                s.vertices.resize(
                    std::max(s.vertices.size(), static_cast<std::size_t>(att.mesh.vertexCount)));
                if (att.kind == AttachmentData::Kind::Clipping) {
                    const auto n = static_cast<std::size_t>(att.mesh.vertexCount);
                    // Cutting n corners gives at most n - 2 triangles, so three indices per corner
                    // is room enough.
                    s.clipTriangles.reserve(std::max(s.clipTriangles.capacity(), 3 * n));
                    s.ring.reserve(std::max(s.ring.capacity(), n));
                }
            }
        }
    }
    m.bones.resize(m.data->bones.size());
    m.world.resize(m.data->bones.size());
    // Left empty for later versions, whose bones do not go through legacyWorld().
    if (m.data->majorVersion < 3) m.legacy.resize(m.data->bones.size());
    m.moved.resize(m.data->bones.size());
    m.ik.resize(m.data->ik.size());
    m.transform.resize(m.data->transform.size());
    // Every constraint in one order: by `order`, and on a tie IK, transform, path, physics.
    using Kind = Impl::Constraint::Kind;
    std::vector<std::pair<int, Impl::Constraint>> order;
    for (std::size_t i = 0; i < m.data->ik.size(); ++i) order.push_back({m.data->ik[i].order, {Kind::Ik, i}});
    for (std::size_t i = 0; i < m.data->transform.size(); ++i)
        order.push_back({m.data->transform[i].order, {Kind::Transform, i}});
    std::size_t pathBones = 0, pathPoints = 0;
    for (std::size_t i = 0; i < m.data->path.size(); ++i) {
        order.push_back({m.data->path[i].order, {Kind::Path, i}});
        pathBones = std::max(pathBones, m.data->path[i].bones.size());
    }
    for (std::size_t i = 0; i < m.data->physics.size(); ++i)
        order.push_back({m.data->physics[i].order, {Kind::Physics, i}});
    // The stable sort keeps constraints of equal order and kind in the order the file lists them.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.kind < b.second.kind;
    });
    for (const auto& [o, c] : order) m.constraints.push_back(c);
    for (const SkinData& skin : m.data->skins) {
        for (const auto& list : skin.slots) {
            for (const AttachmentData& att : list) {
                if (att.kind == AttachmentData::Kind::Path)
                    pathPoints = std::max(pathPoints, static_cast<std::size_t>(att.mesh.vertexCount) + 1);
            }
        }
    }
    m.path.resize(m.data->path.size());
    m.physics.resize(m.data->physics.size());
    m.pathPoints.resize(pathPoints);
    m.pathCurves.resize(pathPoints / 3 + 1);
    // Chains use one point more than they have bones, hence the extra entry here and in the two
    // lists below.
    m.pathSpaces.resize(pathBones + 1);
    m.pathLengths.resize(pathBones + 1);
    // Three floats per point. The two extra ones cover layAlong() in tangent mode, which looks at
    // the x and y of the point after the last.
    m.pathPositions.resize(3 * (pathBones + 1) + 2);
    m.pathMoved.resize(m.data->bones.size());
    m.activeBone.resize(m.data->bones.size());
    m.drawOrder.resize(m.data->slots.size());
    m.pending.reserve(kEventRoom);
    m.skin = m.data->initialSkin();
    // The flags are needed by the first pose, and that pose in turn lets the node be drawn before
    // its first step.
    m.activate();
    m.pose();
    // Captures the plain pointer because the owning one is about to be returned; the object does
    // not move, but the callback must not outlive it.
    node->schedule([raw = node.get()](float dt) { raw->step(dt); }, kStepKey, 0.0f);
    return node;
}

// Replaces whatever the track was playing and starts from time 0. An unknown name or a bad track
// number returns false and leaves the track as it was.
bool SkeletonAnimation::setAnimation(int track, std::string_view name, bool loop) {
    Impl& m = *impl_;
    if (!m.ok() || track < 0 || track >= kMaxTracks) return false;
    const int index = m.data->findAnimation(name);
    if (index < 0) return false;
    m.tracks[static_cast<std::size_t>(track)] = {index, 0.0f, loop, true};
    // Shows the new animation at once rather than at the next step. No time passes, so springs do
    // not move on, and events at the very start wait for the next step.
    m.pose();
    return true;
}

bool SkeletonAnimation::hasAnimation(std::string_view name) const {
    return impl_->ok() && impl_->data->findAnimation(name) >= 0;
}

// The name stays after an animation that does not loop has played out, since the track goes on
// holding its last frame. The view points into the shared data.
std::string_view SkeletonAnimation::currentAnimation(int track) const {
    const Impl& m = *impl_;
    if (!m.ok() || track < 0 || track >= kMaxTracks) return {};
    const int index = m.tracks[static_cast<std::size_t>(track)].animation;
    return index < 0 ? std::string_view{}
                     : std::string_view(m.data->animations[static_cast<std::size_t>(index)].name);
}

bool SkeletonAnimation::setSkin(std::string_view name) {
    Impl& m = *impl_;
    if (!m.ok()) return false;
    const int index = m.data->findSkin(name);
    if (index < 0) return false;
    m.skin = index;
    // The flags come from the new skin and pose() reads them, so this order must stay. Tracks and
    // their times are not touched.
    m.activate();
    m.pose();
    return true;
}

std::string_view SkeletonAnimation::skin() const {
    const Impl& m = *impl_;
    if (!m.ok() || m.skin < 0) return {};
    return m.data->skins[static_cast<std::size_t>(m.skin)].name;
}

void SkeletonAnimation::setEventListener(EventListener listener) {
    // Replaces the earlier listener; an empty one makes deliver() discard events.
    impl_->listener = std::move(listener);
}

bool SkeletonAnimation::loaded() const {
    return impl_->ok();
}

// The bone's transform to the node's space as the last pose left it, constraints included. Nothing
// is returned for an unknown bone or an empty node.
std::optional<Affine> SkeletonAnimation::boneTransform(std::string_view bone) const {
    if (!impl_->ok()) return std::nullopt;
    const int i = impl_->data->findBone(bone);
    if (i < 0) return std::nullopt;
    return impl_->world[static_cast<std::size_t>(i)];
}

std::string_view SkeletonAnimation::slotAttachment(std::string_view slot) const {
    const Impl& m = *impl_;
    if (!m.ok()) return {};
    const int i = m.data->findSlot(slot);
    if (i < 0) return {};
    // Reports the name the slot is set to, even if the shown skin has no attachment under it or
    // its bone is switched off.
    const int name = m.slots[static_cast<std::size_t>(i)].attachment;
    if (name < 0 || static_cast<std::size_t>(name) >= m.data->attachmentNames.size()) return {};
    return m.data->attachmentNames[static_cast<std::size_t>(name)];
}

Color4F SkeletonAnimation::slotColor(std::string_view slot) const {
    const Impl& m = *impl_;
    if (!m.ok()) return {};
    const int i = m.data->findSlot(slot);
    // The slot's own keyed colour, without the attachment's tint that drawing multiplies in.
    return i < 0 ? Color4F{} : m.slots[static_cast<std::size_t>(i)].color;
}

Color4F SkeletonAnimation::slotDarkColor(std::string_view slot) const {
    const Impl& m = *impl_;
    // Black is the neutral answer: it is the dark colour that adds no second pass.
    if (!m.ok()) return {0, 0, 0, 1};
    const int i = m.data->findSlot(slot);
    return i < 0 ? Color4F{0, 0, 0, 1} : m.slots[static_cast<std::size_t>(i)].dark;
}

std::span<const int> SkeletonAnimation::drawOrder() const {
    // A view of the live list. Its length stays fixed after creation, but the next pose may
    // reorder what it shows.
    return impl_->drawOrder;
}

// The order matters: clocks first, so the pose shows the new time, and events last, so a listener
// may change animations without having them overwritten by this frame's pose.
void SkeletonAnimation::step(float dt) {
    Impl& m = *impl_;
    if (!m.ok()) return;
    for (std::size_t i = 0; i < m.tracks.size(); ++i) {
        Impl::Track& t = m.tracks[i];
        if (t.animation >= 0) m.advance(static_cast<int>(i), t, dt);
    }
    // Springs receive no negative time, even though the track clocks take dt as it is.
    m.frameDelta = std::max(dt, 0.0f);
    m.pose();
    // Back to 0 before the events go out, so that a listener which sets an animation poses in
    // place and does not run the springs a second time for this frame.
    m.frameDelta = 0;
    m.deliver();
}

void SkeletonAnimation::draw(DrawList& list, const Affine& world, float alpha) const {
    const Impl& m = *impl_;
    if (!m.ok()) return;
    // One clipping polygon is in force at a time; a further clipping slot replaces the one before.
    const Impl::SlotPose* clip = nullptr;
    int clipEnd = -1;
    for (const int index : m.drawOrder) {
        const auto i = static_cast<std::size_t>(index);
        const Impl::SlotPose& s = m.slots[i];
        if (s.att && s.att->kind == AttachmentData::Kind::Clipping) {
            // A polygon that gave no triangles does not clip at all, so the slots after it are
            // drawn whole.
            clip = s.clipTriangles.empty() ? nullptr : &s;
            clipEnd = s.att->endSlot;
            continue;
        }
        // The end slot itself is still clipped; the polygon is lifted after it. If that slot does
        // not come up later in the order, the clipping lasts to the final slot.
        const bool last = clip && index == clipEnd;
        if (s.att && s.prepared && s.prepared->texture >= 0) m.drawSlot(list, world, alpha, i, clip);
        if (last) clip = nullptr;
    }
}

}  // namespace eng
