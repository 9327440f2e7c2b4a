// Skeleton JSON from arbitrary bytes; whatever loads is then posed, as a runtime would, at a few times.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/formats/skeleton_data.h"
#include "fuzz/fuzz_check.h"

namespace {

void checkIndex(int i, std::size_t size, bool allowNone) {
    FUZZ_CHECK((allowNone && i == -1) || (i >= 0 && static_cast<std::size_t>(i) < size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<eng::SkeletonData> d =
        eng::readSkeletonData(std::span<const unsigned char>(data, size), 1.0f, &error);
    if (!d) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::size_t names = d->attachmentNames.size();
    for (std::size_t i = 0; i < d->bones.size(); ++i) {
        FUZZ_CHECK(d->bones[i].parent < static_cast<int>(i));
        checkIndex(d->bones[i].parent, d->bones.size(), true);
    }
    for (const eng::SlotData& s : d->slots) {
        checkIndex(s.bone, d->bones.size(), false);
        checkIndex(s.attachment, names, true);
    }
    for (std::size_t skin = 0; skin < d->skins.size(); ++skin) {
        FUZZ_CHECK(d->skins[skin].slots.size() == d->slots.size());
        for (std::size_t slot = 0; slot < d->slots.size(); ++slot) {
            for (const eng::AttachmentData& a : d->skins[skin].slots[slot]) {
                checkIndex(a.name, names, false);
                FUZZ_CHECK(d->attachment(static_cast<int>(skin), static_cast<int>(slot), a.name) != nullptr);
            }
        }
    }
    for (const eng::AnimationData& anim : d->animations) {
        FUZZ_CHECK(std::isfinite(anim.duration) && anim.duration >= 0);
        const float times[] = {
            -1.0f, 0.0f, anim.duration * 0.37f, anim.duration * 0.5f, anim.duration, anim.duration + 1.0f};
        for (const eng::BoneTimeline& t : anim.bones) {
            checkIndex(t.bone, d->bones.size(), false);
            for (const float time : times) {
                const float r = eng::sampleRotate(t.rotate, time);
                const eng::Vec2 p = eng::sampleTranslate(t.translate, time);
                const eng::Vec2 s = eng::sampleScale(t.scale, time);
                FUZZ_CHECK(std::isfinite(r) && std::isfinite(p.x) && std::isfinite(p.y) &&
                           std::isfinite(s.x) && std::isfinite(s.y));
            }
        }
        for (const eng::SlotTimeline& t : anim.slots) {
            checkIndex(t.slot, d->slots.size(), false);
            for (const float time : times) {
                const eng::Color4F c = eng::sampleColor(t.color, time);
                FUZZ_CHECK(std::isfinite(c.r) && std::isfinite(c.a));
                const std::optional<int> a = eng::sampleAttachment(t.attachment, time);
                FUZZ_CHECK(a.has_value() == !t.attachment.empty());
                if (a) checkIndex(*a, names, true);
            }
        }
    }
    return 0;
}
