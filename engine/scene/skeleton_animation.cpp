#include "engine/scene/skeleton_animation.h"

#include <string>

namespace eng {

// Placeholder body until the runtime lands: an empty skeleton.
struct SkeletonAnimation::Impl {
    std::string current;
};

SkeletonAnimation::SkeletonAnimation() : impl_(std::make_unique<Impl>()) {}
SkeletonAnimation::~SkeletonAnimation() = default;

std::unique_ptr<SkeletonAnimation> SkeletonAnimation::create(std::string_view, std::string_view, float) {
    return std::unique_ptr<SkeletonAnimation>(new SkeletonAnimation());
}
bool SkeletonAnimation::setAnimation(int, std::string_view name, bool) {
    impl_->current = std::string(name);
    return true;
}
bool SkeletonAnimation::hasAnimation(std::string_view) const { return false; }
std::string_view SkeletonAnimation::currentAnimation(int) const { return impl_->current; }

}  // namespace eng
