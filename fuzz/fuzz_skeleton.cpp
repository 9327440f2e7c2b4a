// Skeleton JSON from arbitrary bytes; whatever loads is then posed, as a runtime would, at a few times.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/formats/skeleton_data.h"
#include "fuzz/fuzz_check.h"

namespace {

// A negative index other than -1 is caught by `i >= 0` before the cast, which would otherwise turn
// it into a huge unsigned value. With `size` 0 only an allowed -1 passes. The macro expands here,
// so a failure prints this line and not the caller's.
void checkIndex(int i, std::size_t size, bool allowNone) {
    FUZZ_CHECK((allowNone && i == -1) || (i >= 0 && static_cast<std::size_t>(i) < size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<eng::SkeletonData> d =
        eng::readSkeletonData(std::span<const unsigned char>(data, size), 1.0f, &error);
    // Refusing the input is a normal outcome, but it must come with a message.
    if (!d) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::size_t names = d->attachmentNames.size();
    for (std::size_t i = 0; i < d->bones.size(); ++i) {
        // Parents come before their children, so one forward pass meets each parent first and no
        // cycle can form. Bone 0 can only have -1, bone 3 anything from -1 to 2.
        FUZZ_CHECK(d->bones[i].parent < static_cast<int>(i));
        checkIndex(d->bones[i].parent, d->bones.size(), true);
    }
    for (const eng::SlotData& s : d->slots) {
        checkIndex(s.bone, d->bones.size(), false);
        checkIndex(s.attachment, names, true);
    }
    FUZZ_CHECK(d->majorVersion >= 2 && d->majorVersion <= 4);
    for (const eng::IkData& k : d->ik) {
        FUZZ_CHECK(k.bones.size() == 1 || k.bones.size() == 2);
        for (const int b : k.bones) {
            checkIndex(b, d->bones.size(), false);
            FUZZ_CHECK(b != k.target);
        }
        // The second bone must be a direct child of the first. The loop above has already
        // range-checked `k.bones[1]`, so it can be used as a subscript here.
        if (k.bones.size() == 2)
            FUZZ_CHECK(d->bones[static_cast<std::size_t>(k.bones[1])].parent == k.bones[0]);
        checkIndex(k.target, d->bones.size(), false);
        FUZZ_CHECK(std::isfinite(k.mix) && std::isfinite(k.softness));
    }
    for (const eng::TransformData& t : d->transform) {
        checkIndex(t.target, d->bones.size(), false);
        for (const int b : t.bones) {
            checkIndex(b, d->bones.size(), false);
            FUZZ_CHECK(b != t.target);
        }
        // Ascending indices put a parent ahead of its child, given the bone order checked above.
        // Equal neighbours also pass `is_sorted`.
        FUZZ_CHECK(std::is_sorted(t.bones.begin(), t.bones.end()));
    }
    for (const eng::PathData& p : d->path) {
        // A path's target is a slot, while IK and transform targets are bones.
        checkIndex(p.target, d->slots.size(), false);
        for (const int b : p.bones) checkIndex(b, d->bones.size(), false);
    }
    for (const eng::PhysicsData& p : d->physics) {
        checkIndex(p.bone, d->bones.size(), false);
        // A NaN step fails as well, since it compares false with 0.
        FUZZ_CHECK(p.step > 0 && std::isfinite(p.massInverse));
    }
    for (const eng::SkinData& skin : d->skins) {
        for (const int b : skin.bones) checkIndex(b, d->bones.size(), false);
        for (const int c : skin.ik) checkIndex(c, d->ik.size(), false);
        for (const int c : skin.transform) checkIndex(c, d->transform.size(), false);
        for (const int c : skin.path) checkIndex(c, d->path.size(), false);
        for (const int c : skin.physics) checkIndex(c, d->physics.size(), false);
    }
    // Every mesh's arrays agree with each other, so that posing it never reads past an end.
    std::map<int, std::size_t> deformable;  // attachment id -> number of vertex values
    for (std::size_t skin = 0; skin < d->skins.size(); ++skin) {
        // Each skin has an entry for every slot, even if it is empty; the subscript in the loop
        // below relies on this.
        FUZZ_CHECK(d->skins[skin].slots.size() == d->slots.size());
        for (std::size_t slot = 0; slot < d->slots.size(); ++slot) {
            for (const eng::AttachmentData& a : d->skins[skin].slots[slot]) {
                checkIndex(a.name, names, false);
                // The lookup by skin, slot and name must find something for each listed
                // attachment; that it finds this same one is not tested.
                FUZZ_CHECK(d->attachment(static_cast<int>(skin), static_cast<int>(slot), a.name) != nullptr);
                FUZZ_CHECK(a.frames.empty() ||
                           (a.setupFrame >= 0 && static_cast<std::size_t>(a.setupFrame) < a.frames.size()));
                // Regions skip the mesh checks, and their ids are not recorded for the deform
                // check further down.
                if (a.kind == eng::AttachmentData::Kind::Region) continue;
                const eng::MeshData& m = a.mesh;
                const bool clipping = a.kind == eng::AttachmentData::Kind::Clipping;
                if (a.kind == eng::AttachmentData::Kind::Path) {
                    // Three points a curve end, with a length a curve unless measured at constant speed.
                    FUZZ_CHECK(m.vertexCount % 3 == 0 && m.vertexCount >= (a.closed ? 3 : 6) &&
                               m.uvs.empty());
                    // Nine points make 3 curves when closed and 2 when open. The minimum checked
                    // above keeps an open path from giving a count below 1.
                    const auto curves = static_cast<std::size_t>(m.vertexCount / 3 - (a.closed ? 0 : 1));
                    FUZZ_CHECK(a.lengths.size() == curves || (a.constantSpeed && a.lengths.empty()));
                } else if (clipping) {
                    // A clipping polygon needs at least three corners, and its end slot may be -1.
                    FUZZ_CHECK(m.vertexCount >= 3 && m.uvs.empty() && m.triangles.empty());
                    checkIndex(a.endSlot, d->slots.size(), true);
                } else {
                    FUZZ_CHECK(m.vertexCount >= 0 &&
                               m.uvs.size() == static_cast<std::size_t>(m.vertexCount) * 2);
                }
                FUZZ_CHECK(m.triangles.size() % 3 == 0);
                for (const int t : m.triangles) checkIndex(t, static_cast<std::size_t>(m.vertexCount), false);
                if (!m.weighted()) {
                    FUZZ_CHECK(m.vertices.size() == static_cast<std::size_t>(m.vertexCount) * 2);
                } else {
                    // For a weighted mesh, `bones` holds a count for each vertex followed by that
                    // many bone indices. With {2, 0, 1, 1, 0} and two vertices, `b` ends at 5 and
                    // `influences` at 3, so 3 weights and 6 vertex values are expected.
                    std::size_t b = 0, influences = 0;
                    for (int v = 0; v < m.vertexCount; ++v) {
                        FUZZ_CHECK(b < m.bones.size());
                        const int n = m.bones[b++];
                        // The count is checked before the inner loop reads that many entries;
                        // testing `n >= 1` first keeps a negative count out of the cast.
                        FUZZ_CHECK(n >= 1 && b + static_cast<std::size_t>(n) <= m.bones.size());
                        for (int k = 0; k < n; ++k) checkIndex(m.bones[b++], d->bones.size(), false);
                        influences += static_cast<std::size_t>(n);
                    }
                    // Entries left over after the last vertex are an error too.
                    FUZZ_CHECK(b == m.bones.size());
                    FUZZ_CHECK(m.weights.size() == influences && m.vertices.size() == influences * 2);
                }
                // For a weighted mesh this is two values per influence, not per vertex: 6 in the
                // example above, not 4. If an id occurs again, the later size replaces the earlier
                // one.
                deformable[a.id] = m.vertices.size();
            }
        }
    }
    for (const eng::AnimationData& anim : d->animations) {
        FUZZ_CHECK(std::isfinite(anim.duration) && anim.duration >= 0);
        // These fall before the start, at it, inside, at the end and past it: a duration of 2
        // gives -1, 0, 0.74, 1, 2 and 3. With duration 0 the middle ones coincide.
        const float times[] = {
            -1.0f, 0.0f, anim.duration * 0.37f, anim.duration * 0.5f, anim.duration, anim.duration + 1.0f};
        for (const eng::BoneTimeline& t : anim.bones) {
            checkIndex(t.bone, d->bones.size(), false);
            for (const float time : times) {
                // Nothing here skips an empty key list, so the samplers must return finite values
                // for one too.
                const float r = eng::sampleRotate(t.rotate, time);
                const eng::Vec2 p = eng::sampleTranslate(t.translate, time);
                const eng::Vec2 s = eng::sampleScale(t.scale, time);
                FUZZ_CHECK(std::isfinite(eng::sampleScalar(t.translateX, time, 0)) &&
                           std::isfinite(eng::sampleScalar(t.shearY, time, 0)));
                FUZZ_CHECK(std::isfinite(r) && std::isfinite(p.x) && std::isfinite(p.y) &&
                           std::isfinite(s.x) && std::isfinite(s.y));
            }
        }
        for (const eng::DeformTimeline& t : anim.deform) {
            checkIndex(t.slot, d->slots.size(), false);
            // This has to come before the subscript below: `operator[]` would insert a size of 0
            // for an unknown id, and empty offsets would then match it.
            FUZZ_CHECK(deformable.count(t.attachmentId) == 1);
            for (const eng::DeformKey& k : t.keys) FUZZ_CHECK(k.offsets.size() == deformable[t.attachmentId]);
        }
        for (const eng::IkTimeline& t : anim.ik) checkIndex(t.constraint, d->ik.size(), false);
        for (const eng::SequenceTimeline& t : anim.sequence) {
            checkIndex(t.slot, d->slots.size(), false);
            // Whatever the time, even one far past the end, the frame must stay below the count;
            // -1 is the one negative result accepted.
            for (const int count : {1, 2, 7}) {
                for (const float time : {0.0f, 0.5f, anim.duration, 1e6f}) {
                    const int frame = eng::sampleSequence(t.keys, time, count);
                    FUZZ_CHECK(frame >= -1 && frame < count);
                }
            }
        }
        for (const eng::PathTimeline& t : anim.path) {
            checkIndex(t.constraint, d->path.size(), false);
            // Equal lengths mean that a key index valid in one of the three mix lists is valid in
            // the others.
            FUZZ_CHECK(t.mixRotate.size() == t.mixX.size() && t.mixX.size() == t.mixY.size());
        }
        // Only physics timelines may carry -1 here, so code applying them must test for it before
        // using it as a subscript.
        for (const eng::PhysicsTimeline& t : anim.physics) checkIndex(t.constraint, d->physics.size(), true);
        for (const eng::TransformTimeline& t : anim.transform)
            checkIndex(t.constraint, d->transform.size(), false);
        for (const eng::DrawOrderKey& k : anim.drawOrder) {
            // An empty order is a valid key and has nothing to check.
            if (k.order.empty()) continue;
            FUZZ_CHECK(k.order.size() == d->slots.size());
            // Full length, indices in range and no repeats together prove that each slot appears
            // exactly once. For three slots {2, 0, 1} passes, while {2, 0, 2} stops at its third
            // entry.
            std::vector<bool> seen(d->slots.size());
            for (const int s : k.order) {
                checkIndex(s, d->slots.size(), false);
                FUZZ_CHECK(!seen[static_cast<std::size_t>(s)]);
                seen[static_cast<std::size_t>(s)] = true;
            }
        }
        for (const eng::EventKey& e : anim.events) {
            checkIndex(e.event, d->events.size(), false);
            // Playing up to the duration therefore reaches every event key.
            FUZZ_CHECK(e.time <= anim.duration);
        }
        for (const eng::SlotTimeline& t : anim.slots) {
            checkIndex(t.slot, d->slots.size(), false);
            for (const float time : times) {
                const eng::Color4F c = eng::sampleColor(t.color, time);
                FUZZ_CHECK(std::isfinite(c.r) && std::isfinite(c.a));
                const std::optional<int> a = eng::sampleAttachment(t.attachment, time);
                // The sampler gives a value exactly when there are keys and the first one's time
                // has come. With a first key at 0, time -1 gives nothing. That differs from a
                // returned -1, which is a value and is accepted below as no attachment.
                FUZZ_CHECK(a.has_value() == (!t.attachment.empty() && time >= t.attachment.front().time));
                if (a) checkIndex(*a, names, true);
            }
        }
    }
    return 0;
}
