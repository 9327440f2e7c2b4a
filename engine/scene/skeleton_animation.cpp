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
constexpr const char* kStepKey = "skeleton.step";
constexpr int kMaxTracks = 16;

float wrap180(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

// Rotation keys turn the short way round between neighbours, as skeleton runtimes commonly do.
float sampleRotation(const std::vector<RotateKey>& keys, float time) {
    if (time <= keys.front().time) return keys.front().angle;
    if (time >= keys.back().time) return keys.back().angle;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const RotateKey& k) { return t < k.time; });
    const RotateKey& prev = *std::prev(next);
    const float span = next->time - prev.time;
    const float progress = span > 0 ? curveValue(prev.curve, (time - prev.time) / span) : 1.0f;
    return prev.angle + wrap180(next->angle - prev.angle) * progress;
}

Affine boneLocal(float x, float y, float rotation, float sx, float sy) {
    const float c = std::cos(rotation * kDegToRad), s = std::sin(rotation * kDegToRad);
    return {c * sx, s * sx, -s * sy, c * sy, x, y};
}

std::uint8_t byte(float v) {
    return unitToByte(v);
}

}  // namespace

struct SkeletonAnimation::Impl {
    /// A region attachment ready to draw: corners in its bone's space (bottom-left, bottom-right,
    /// top-right, top-left of the picture) and where they sit in the page.
    struct Quad {
        Vec2 corner[4];
        Vec2 uv[4];
        int texture = -1;
    };
    struct BonePose {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    };
    struct SlotPose {
        Color4F color;
        int attachment = -1;
        const Quad* quad = nullptr;
    };
    struct Track {
        int animation = -1;
        float time = 0;
        bool loop = false;
    };

    std::shared_ptr<const SkeletonData> data;  // shared by every node of the same files
    std::shared_ptr<const Atlas> atlas;
    std::unordered_map<const AttachmentData*, Quad> quads;
    std::vector<BonePose> bones;
    std::vector<Affine> world;
    std::vector<SlotPose> slots;
    std::vector<Track> tracks = std::vector<Track>(kMaxTracks);

    bool ok() const { return data && atlas; }

    void prepare(const AttachmentData& att, float scale) {
        const AtlasRegion* region = atlas->findRegion(att.region);
        if (!region || region->page < 0 || static_cast<std::size_t>(region->page) >= atlas->pages.size())
            return;
        const AtlasPage& page = atlas->pages[static_cast<std::size_t>(region->page)];
        const images::Info& info = images::get(page.file);
        float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
        if (pw <= 0 || ph <= 0) pw = info.size.width, ph = info.size.height;
        if (pw <= 0 || ph <= 0) return;

        const float rw = static_cast<float>(region->width), rh = static_cast<float>(region->height);
        const float ow = region->originalWidth > 0 ? static_cast<float>(region->originalWidth) : rw;
        const float oh = region->originalHeight > 0 ? static_cast<float>(region->originalHeight) : rh;
        if (ow <= 0 || oh <= 0) return;
        const float w = att.width > 0 ? att.width : ow * scale;
        const float h = att.height > 0 ? att.height : oh * scale;
        // The stripped picture sits inside the original rectangle at its offset.
        const float sx = w / ow * att.scaleX, sy = h / oh * att.scaleY;
        const float x0 = -w * 0.5f * att.scaleX + static_cast<float>(region->offsetX) * sx;
        const float y0 = -h * 0.5f * att.scaleY + static_cast<float>(region->offsetY) * sy;
        const float x1 = x0 + rw * sx, y1 = y0 + rh * sy;
        const Affine place = boneLocal(att.x, att.y, att.rotation, 1, 1);

        Quad q;
        const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) q.corner[i] = place.apply(local[i]);

        const float u = static_cast<float>(region->x) / pw, v = static_cast<float>(region->y) / ph;
        const bool sideways = region->rotated();
        const float u2 = (static_cast<float>(region->x) + (sideways ? rh : rw)) / pw;
        const float v2 = (static_cast<float>(region->y) + (sideways ? rw : rh)) / ph;
        // Page corners in the order bottom-left, bottom-right, top-right, top-left of the page area;
        // a turned region starts its picture's bottom-left corner further round.
        const Vec2 page4[4] = {{u, v2}, {u2, v2}, {u2, v}, {u, v}};
        const int turn = region->rotation == 90    ? 1
                         : region->rotation == 180 ? 2
                         : region->rotation == 270 ? 3
                                                   : 0;
        for (int i = 0; i < 4; ++i) q.uv[i] = page4[(i + turn) % 4];
        q.texture = info.ok ? info.id : -1;
        quads.emplace(&att, q);
    }

    void setupPose() {
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const BoneData& b = data->bones[i];
            bones[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            slots[i].color = data->slots[i].color;
            slots[i].attachment = data->slots[i].attachment;
        }
    }

    void apply(const AnimationData& anim, float time) {
        for (const BoneTimeline& tl : anim.bones) {
            BonePose& p = bones[static_cast<std::size_t>(tl.bone)];
            const BoneData& setup = data->bones[static_cast<std::size_t>(tl.bone)];
            if (!tl.rotate.empty()) p.rotation = setup.rotation + sampleRotation(tl.rotate, time);
            if (!tl.translate.empty()) {
                const Vec2 t = sampleTranslate(tl.translate, time);
                p.x = setup.x + t.x;
                p.y = setup.y + t.y;
            }
            if (!tl.scale.empty()) {
                const Vec2 s = sampleScale(tl.scale, time);
                p.scaleX = setup.scaleX * s.x;
                p.scaleY = setup.scaleY * s.y;
            }
        }
        for (const SlotTimeline& tl : anim.slots) {
            SlotPose& s = slots[static_cast<std::size_t>(tl.slot)];
            if (!tl.attachment.empty() && time >= tl.attachment.front().time) {
                s.attachment = sampleAttachment(tl.attachment, time).value_or(s.attachment);
            }
            if (!tl.color.empty()) s.color = sampleColor(tl.color, time);
        }
    }

    void pose() {
        setupPose();
        for (const Track& t : tracks) {
            if (t.animation < 0) continue;
            const AnimationData& anim = data->animations[static_cast<std::size_t>(t.animation)];
            float time = t.time;
            if (t.loop && anim.duration > 0) {
                time = std::fmod(time, anim.duration);
            } else {
                time = std::min(time, anim.duration);
            }
            apply(anim, time);
        }
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const BonePose& p = bones[i];
            const Affine local = boneLocal(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
            const int parent = data->bones[i].parent;
            world[i] = parent >= 0 ? world[static_cast<std::size_t>(parent)] * local : local;
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            SlotPose& s = slots[i];
            const AttachmentData* att = data->attachment(0, static_cast<int>(i), s.attachment);
            const auto it = att ? quads.find(att) : quads.end();
            s.quad = it != quads.end() ? &it->second : nullptr;
        }
    }
};

SkeletonAnimation::SkeletonAnimation() : impl_(std::make_unique<Impl>()) {}
SkeletonAnimation::~SkeletonAnimation() = default;

std::unique_ptr<SkeletonAnimation> SkeletonAnimation::create(std::string_view jsonFile,
                                                             std::string_view atlasFile, float scale) {
    auto node = std::unique_ptr<SkeletonAnimation>(new SkeletonAnimation());
    Impl& m = *node->impl_;
    if (!(scale > 0)) scale = 1.0f;
    m.data = skeletons::data(std::string(jsonFile), scale);
    m.atlas = skeletons::atlas(std::string(atlasFile));
    if (!m.ok()) {
        m.data.reset();
        m.atlas.reset();
        return node;
    }
    for (const SkinData& skin : m.data->skins) {
        for (const auto& slot : skin.slots) {
            for (const AttachmentData& att : slot) m.prepare(att, scale);
        }
    }
    m.bones.resize(m.data->bones.size());
    m.world.resize(m.data->bones.size());
    m.slots.resize(m.data->slots.size());
    m.pose();
    node->schedule([raw = node.get()](float dt) { raw->step(dt); }, kStepKey, 0.0f);
    return node;
}

bool SkeletonAnimation::setAnimation(int track, std::string_view name, bool loop) {
    Impl& m = *impl_;
    if (!m.ok() || track < 0 || track >= kMaxTracks) return false;
    const int index = m.data->findAnimation(name);
    if (index < 0) return false;
    m.tracks[static_cast<std::size_t>(track)] = {index, 0.0f, loop};
    m.pose();
    return true;
}

bool SkeletonAnimation::hasAnimation(std::string_view name) const {
    return impl_->ok() && impl_->data->findAnimation(name) >= 0;
}

std::string_view SkeletonAnimation::currentAnimation(int track) const {
    const Impl& m = *impl_;
    if (!m.ok() || track < 0 || track >= kMaxTracks) return {};
    const int index = m.tracks[static_cast<std::size_t>(track)].animation;
    return index < 0 ? std::string_view{}
                     : std::string_view(m.data->animations[static_cast<std::size_t>(index)].name);
}

bool SkeletonAnimation::loaded() const {
    return impl_->ok();
}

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
    const int name = m.slots[static_cast<std::size_t>(i)].attachment;
    if (name < 0 || static_cast<std::size_t>(name) >= m.data->attachmentNames.size()) return {};
    return m.data->attachmentNames[static_cast<std::size_t>(name)];
}

Color4F SkeletonAnimation::slotColor(std::string_view slot) const {
    const Impl& m = *impl_;
    if (!m.ok()) return {};
    const int i = m.data->findSlot(slot);
    return i < 0 ? Color4F{} : m.slots[static_cast<std::size_t>(i)].color;
}

void SkeletonAnimation::step(float dt) {
    Impl& m = *impl_;
    if (!m.ok()) return;
    for (Impl::Track& t : m.tracks) {
        if (t.animation >= 0) t.time += dt;
    }
    m.pose();
}

void SkeletonAnimation::draw(DrawList& list, const Affine& world, float alpha) const {
    const Impl& m = *impl_;
    if (!m.ok()) return;
    for (std::size_t i = 0; i < m.slots.size(); ++i) {
        const Impl::SlotPose& s = m.slots[i];
        if (!s.quad || s.quad->texture < 0) continue;
        const Affine toWorld = world * m.world[static_cast<std::size_t>(m.data->slots[i].bone)];
        const Color4B color{byte(s.color.r), byte(s.color.g), byte(s.color.b), byte(s.color.a * alpha)};
        DrawVertex q[4];
        for (int k = 0; k < 4; ++k) q[k] = {toWorld.apply(s.quad->corner[k]), color, s.quad->uv[k]};
        list.addQuad(s.quad->texture, BlendMode::Normal, q);
    }
}

}  // namespace eng
