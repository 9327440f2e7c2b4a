/*
 * Checks skeleton playback against a two-bone figure small enough to work out by hand. The JSON
 * and atlas texts below are written to the test's folder, and SkeletonAnimation::create builds a
 * node from them. setAnimation puts a clip on a numbered track, and then either step moves it by a
 * chosen time or frames lets the scene drive it. The tests read the result back as bone
 * transforms, slot state or drawn vertices, so a change to the figure's numbers means reworking
 * the expected values in many tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/draw_list.h"
#include "engine/scene/skeleton_animation.h"
#include "tests/engine/fx/fx_files.h"

namespace eng {
namespace {

// Two bones: "root" at (10, 0) and "arm" 20 along it. "body" shows region a (16 x 8) on the root;
// "hand" shows region b (8 x 16, packed turned) on the arm and can switch to a.
constexpr const char* kSkeleton = R"({
  "skeleton": {"width": 40, "height": 20},
  "bones": [
    {"name": "root", "x": 10},
    {"name": "arm", "parent": "root", "x": 20, "length": 10}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "a"},
    {"name": "hand", "bone": "arm", "attachment": "b", "color": "ffffffff"}
  ],
  "skins": {"default": {
    "body": {"a": {"width": 16, "height": 8}},
    "hand": {"b": {"width": 8, "height": 16}, "a": {"x": 4, "width": 16, "height": 8}}
  }},
  "animations": {
    "wave": {
      "bones": {
        "arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]},
        "root": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": [0.3333333, 0, 0.6666667, 0]},
                               {"time": 1, "x": 100, "y": 0}]}
      },
      "slots": {
        "hand": {"attachment": [{"time": 0, "name": "b"}, {"time": 0.5, "name": "a"}],
                 "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ff0000ff"}]}
      }
    },
    "spin": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 350}, {"time": 1, "angle": 10}]}}},
    "hop": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"},
                                             {"time": 1, "x": 50, "y": 0}],
                               "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 2, "y": 3}]}}}
  }
})";

// Region b is 8 x 16 but is stored turned, so it takes up 16 x 8 pixels of the page: x 16 to 32, y
// 0 to 8. The text opens with an empty line, which the reader has to pass over before the page
// name.
constexpr const char* kAtlas = R"(
tiny.png
size: 64,32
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
b
  rotate: true
  xy: 16, 0
  size: 8, 16
  orig: 8, 16
  offset: 0, 0
  index: -1
)";

struct SkeletonTest : fx_test::FxStage {
    SkeletonAnimation* add(float scale = 1.0f) {
        write("tiny.json", kSkeleton);
        write("tiny.atlas", kAtlas);
        write("tiny.png", fx_test::pngHeader(64, 32));
        // The files must be there by now, as create loads them at once: callers check loaded()
        // without ticking a frame.
        return layer->addChild(SkeletonAnimation::create("tiny.json", "tiny.atlas", scale));
    }
};

// Compares a bone's origin and direction in the skeleton's own space, before the node's position
// and scale. A failed ASSERT leaves only this helper and not the calling test.
void expectBone(const SkeletonAnimation& s, const char* bone, float x, float y, float degrees) {
    const auto m = s.boneTransform(bone);
    ASSERT_TRUE(m.has_value()) << bone;
    EXPECT_NEAR(m->tx, x, 1e-3) << bone;
    EXPECT_NEAR(m->ty, y, 1e-3) << bone;
    const float r = degrees * 3.14159265f / 180;
    // Dividing by the length removes the bone's scale: with a scale of 2 the x axis has length 2
    // but the same direction. The x scale must not be zero.
    const float len = std::hypot(m->a, m->b);  // the direction of the bone's x axis, whatever its scale
    EXPECT_NEAR(m->a / len, std::cos(r), 1e-4) << bone;
    EXPECT_NEAR(m->b / len, std::sin(r), 1e-4) << bone;
}

TEST_F(SkeletonTest, SetupPoseChainsBonesAndAppliesLoadScale) {
    SkeletonAnimation* s = add();
    ASSERT_TRUE(s->loaded());
    // The arm's 20 is relative to the root's 10, which puts it at 30; the load scale of 0.5 below
    // halves the whole chain to 15.
    expectBone(*s, "root", 10, 0, 0);
    expectBone(*s, "arm", 30, 0, 0);
    EXPECT_FALSE(s->boneTransform("nose").has_value());

    SkeletonAnimation* half = add(0.5f);
    expectBone(*half, "arm", 15, 0, 0);
}

struct PoseCase {
    const char* animation;
    bool loop;
    float time;
    const char* bone;
    float x, y, degrees;
};

TEST_F(SkeletonTest, TimelinesPoseBonesAtChosenTimes) {
    // The bezier's control times are 1/3 and 2/3 and both heights are 0, so progress is the cube
    // of the time: 0.5 gives 0.125 (12.5 of 100) and 0.25 gives 0.015625. For hop at 1.0 the root
    // is at 10 + 50 = 60, and its x scale of 2 stretches the arm's 20 to 40.
    const PoseCase cases[] = {
        // Linear rotation; the root's bezier (flat start and end control heights) gives 0.125 at half time.
        {"wave", true, 0.5f, "arm", 10 + 12.5f + 20, 0, 45},
        {"wave", true, 0.5f, "root", 10 + 12.5f, 0, 0},
        {"wave", true, 0.25f, "arm", 10 + 100 * 0.015625f + 20, 0, 22.5f},
        // Looping starts over; a non-looping animation holds its last pose.
        {"wave", true, 1.25f, "arm", 10 + 100 * 0.015625f + 20, 0, 22.5f},
        {"wave", false, 1.25f, "arm", 10 + 100 + 20, 0, 90},
        // The short way from 350 to 10 passes through 0, not 180.
        {"spin", true, 0.5f, "arm", 30, 0, 0},
        {"spin", true, 0.25f, "arm", 30, 0, -5},
        // Stepped holds the key until the next; scale multiplies the setup scale (the arm rides on it).
        {"hop", false, 0.99f, "root", 10, 0, 0},
        {"hop", false, 1.0f, "root", 60, 0, 0},
        {"hop", false, 1.0f, "arm", 60 + 40, 0, 0},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.animation << " at " << c.time << " " << c.bone);
        SkeletonAnimation* s = add();
        ASSERT_TRUE(s->setAnimation(1, c.animation, c.loop));
        // No frame is ticked since the node was made, so the track's time is exactly c.time,
        // reached in one step.
        s->step(c.time);
        expectBone(*s, c.bone, c.x, c.y, c.degrees);
        s->removeFromParent();
        frames(1);
    }
}

TEST_F(SkeletonTest, FramesOfTheSceneDriveTheAnimation) {
    SkeletonAnimation* s = add();
    ASSERT_TRUE(s->setAnimation(1, "wave", false));
    // 30 ticks are half a second, which must give the same pose as step(0.5f): 10 + 12.5 + 20 =
    // 42.5 and half of 90 degrees.
    frames(30);
    expectBone(*s, "arm", 42.5f, 0, 45);
    eng::Director::instance().pushScene(Scene::create());
    frames(30);
    expectBone(*s, "arm", 42.5f, 0, 45);  // paused beneath
}

TEST_F(SkeletonTest, SlotTimelinesSwitchAttachmentAndColour) {
    SkeletonAnimation* s = add();
    EXPECT_EQ(s->slotAttachment("hand"), "b");
    ASSERT_TRUE(s->setAnimation(1, "wave", true));
    s->step(0.25f);
    EXPECT_EQ(s->slotAttachment("hand"), "b");
    // Green runs from 1 to 0 over the second, so a quarter of the way leaves 0.75; red is 1 in
    // both keys and stays.
    EXPECT_NEAR(s->slotColor("hand").g, 0.75f, 1e-4);
    // Steps add up, and 0.25 + 0.25 is exactly 0.5, so the attachment key at 0.5 must already
    // apply when the time equals it.
    s->step(0.25f);
    EXPECT_EQ(s->slotAttachment("hand"), "a");
    EXPECT_NEAR(s->slotColor("hand").g, 0.5f, 1e-4);
    EXPECT_NEAR(s->slotColor("hand").r, 1.0f, 1e-4);
    // The clip has no timeline for this slot, so it keeps its setup attachment.
    EXPECT_EQ(s->slotAttachment("body"), "a");
}

TEST_F(SkeletonTest, TracksApplyInOrderAndNamesAreChecked) {
    SkeletonAnimation* s = add();
    EXPECT_TRUE(s->hasAnimation("wave"));
    EXPECT_FALSE(s->hasAnimation("dance"));
    ASSERT_TRUE(s->setAnimation(0, "wave", true));
    ASSERT_TRUE(s->setAnimation(1, "spin", true));
    // A refused call must leave the track as it was, which is why track 1 still reports "spin"
    // below. A negative track is refused as well, and an unused one reports an empty name.
    EXPECT_FALSE(s->setAnimation(1, "dance", true));
    EXPECT_FALSE(s->setAnimation(-1, "wave", true));
    EXPECT_EQ(s->currentAnimation(0), "wave");
    EXPECT_EQ(s->currentAnimation(1), "spin");
    EXPECT_EQ(s->currentAnimation(2), "");
    // At half time wave alone would turn the arm to 45 degrees and spin to 0. Spin does not touch
    // the root, so wave's shift of 12.5 remains.
    s->step(0.5f);
    // The later track's rotation wins; the earlier track still moves the root.
    expectBone(*s, "arm", 42.5f, 0, 0);
}

TEST_F(SkeletonTest, DrawsRegionQuadsThroughTheNodeTransform) {
    SkeletonAnimation* s = add();
    s->setPosition(100, 50);
    s->setScale(2);
    DrawList list;
    s->draw(list, s->nodeToWorld(), 1);
    // Both slots take their regions from the same page, so their two quads share one batch: 8
    // vertices and 12 indices.
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].texture, images::get("tiny.png").id);
    ASSERT_EQ(list.vertices().size(), 8u);
    ASSERT_EQ(list.indices().size(), 12u);
    struct Corner {
        Vec2 position, uv;
    };
    // The body's centre is 100 + 2 * 10 = 120, with half a width of 16, so it spans 104 to 136.
    // The page is 64 x 32, so 16 pixels are 0.25 in u and 8 pixels are 0.25 in v. Along the hand's
    // lower edge v changes and u does not, because its region is turned.
    const Corner expected[8] = {
        // body: 16 x 8 centred on the root at (10, 0), doubled and moved to (100, 50)
        {{104, 42}, {0, 0.25f}},
        {{136, 42}, {0.25f, 0.25f}},
        {{136, 58}, {0.25f, 0}},
        {{104, 58}, {0, 0}},
        // hand: 8 x 16 centred on the arm at (30, 0); its region lies turned in the page (16..32, 0..8)
        {{152, 34}, {0.5f, 0.25f}},
        {{168, 34}, {0.5f, 0}},
        {{168, 66}, {0.25f, 0}},
        {{152, 66}, {0.25f, 0.25f}},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(list.vertices()[i].position.x, expected[i].position.x, 1e-3);
        EXPECT_NEAR(list.vertices()[i].position.y, expected[i].position.y, 1e-3);
        EXPECT_NEAR(list.vertices()[i].uv.x, expected[i].uv.x, 1e-6);
        EXPECT_NEAR(list.vertices()[i].uv.y, expected[i].uv.y, 1e-6);
    }

    // Opacity and slot colour tint the vertices.
    ASSERT_TRUE(s->setAnimation(1, "wave", false));
    // Played without looping, so that time 1.0 holds the last key; a looping clip would be back at
    // its white start.
    s->step(1.0f);
    // draw appends, so the vertices of the setup pose must go first.
    list.clear();
    s->draw(list, s->nodeToWorld(), 0.5f);
    ASSERT_EQ(list.vertices().size(), 8u);
    // Vertices 4 to 7 are the hand's, as the slots are drawn in their listed order. Its colour has
    // reached ff0000ff, and opacity 0.5 gives 127.5, rounded to 128.
    EXPECT_EQ(list.vertices()[4].color, (Color4B{255, 0, 0, 128}));
}

TEST_F(SkeletonTest, MissingOrBrokenDataGivesAnEmptyNode) {
    write("tiny.atlas", kAtlas);
    write("tiny.json", kSkeleton);
    // The parent names a bone that is not in the list, so the text parses but the skeleton cannot
    // be built.
    write("broken.json", R"({"bones": [{"name": "a", "parent": "nobody"}]})");
    struct Bad {
        const char *json, *atlas;
    };
    for (const Bad& b : {Bad{"absent.json", "tiny.atlas"}, Bad{"tiny.json", "absent.atlas"},
                         Bad{"broken.json", "tiny.atlas"}}) {
        SCOPED_TRACE(b.json);
        SkeletonAnimation* s = layer->addChild(SkeletonAnimation::create(b.json, b.atlas));
        frames(5);
        EXPECT_FALSE(s->loaded());
        EXPECT_FALSE(s->setAnimation(1, "wave", true));
        EXPECT_FALSE(s->hasAnimation("wave"));
        EXPECT_EQ(s->currentAnimation(1), "");
        DrawList list;
        s->draw(list, s->nodeToWorld(), 1);
        EXPECT_TRUE(list.empty());
    }
    // Reports pile up over the loop, which does not clear them, and three cases must leave three.
    // The atlas page tiny.png is not written here either, yet must not add a report of its own.
    const auto missing = eng::log::takeMissing();
    EXPECT_EQ(missing.size(), 3u);
}

}  // namespace
}  // namespace eng
