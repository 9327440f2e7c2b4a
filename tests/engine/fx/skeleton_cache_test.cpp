#include <gtest/gtest.h>

#include <filesystem>

#include "engine/formats/skeleton_cache.h"
#include "engine/scene/skeleton_animation.h"
#include "tests/engine/fx/fx_files.h"

namespace eng {
namespace {

constexpr const char* kSkeleton = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "a"}],
  "skins": {"default": {"body": {"a": {"width": 16, "height": 8}}}},
  "animations": {"wave": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}}
})";

constexpr const char* kAtlas = R"(
one.png
size: 16,8
format: RGBA8888
filter: Linear,Linear
repeat: none
a
  rotate: false
  xy: 0, 0
  size: 16, 8
  orig: 16, 8
  offset: 0, 0
  index: -1
)";

struct SkeletonSharing : fx_test::FxStage {
    void files() {
        write("one.json", kSkeleton);
        write("one.atlas", kAtlas);
        write("one.png", fx_test::pngHeader(16, 8));
    }
    SkeletonAnimation* character() {
        return layer->addChild(SkeletonAnimation::create("one.json", "one.atlas", 0.5f));
    }
};

TEST_F(SkeletonSharing, FilesAreReadOnceWhileACharacterUsesThem) {
    files();
    SkeletonAnimation* first = character();
    ASSERT_TRUE(first->loaded());
    // With the files gone, more characters still come from what the first one read.
    std::filesystem::remove(dir / "one.json");
    std::filesystem::remove(dir / "one.atlas");
    SkeletonAnimation* second = character();
    EXPECT_TRUE(second->loaded());
    EXPECT_EQ(skeletons::data("one.json", 0.5f), skeletons::data("one.json", 0.5f));
    EXPECT_TRUE(log::takeMissing().empty());
    // Each character still poses on its own.
    ASSERT_TRUE(second->setAnimation(0, "wave", true));
    frames(30);
    EXPECT_NE(first->boneTransform("root")->a, second->boneTransform("root")->a);
    // Another scale is other data.
    EXPECT_EQ(skeletons::data("one.json", 1.0f), nullptr);
    EXPECT_EQ(log::takeMissing().size(), 1u);

    // Once no character is left, nothing is held: the files are read afresh.
    first->removeFromParent();
    second->removeFromParent();
    frames(1);
    SkeletonAnimation* third = character();
    EXPECT_FALSE(third->loaded());
    EXPECT_FALSE(log::takeMissing().empty());
    files();
    EXPECT_TRUE(character()->loaded());
}

}  // namespace
}  // namespace eng
