/*
 * Feeds small JSON skeletons to readSkeletonData and checks what comes back: the setup pose,
 * skins, constraints, meshes and animation keys. Most tests go through load(), which turns text
 * into a SkeletonData and reports the reader's message on failure; the animation tests then pass
 * its key lists to the sample functions at chosen times. Bones, slots and attachment names are
 * referred to by index, so many expected numbers depend on the order of entries in the JSON.
 * Bezier timing is checked against a slow reference that samples the curve densely. The later
 * tests cover format versions 2.x to 4.x and the list of features the reader names as left out.
 */
#include "engine/formats/skeleton_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/formats/helpers.h"

namespace eng {
namespace {

using formats_test::bytes;

// Shared by several tests, so a change here moves their expected values. Bones and slots are
// numbered as listed: root 0, arm 1; body 0, hand 1. "gloved" stands before "default" to show the
// default being moved to the front, and it has no "fist", to show the fallback. The scale keys
// start at time 1 to leave a stretch before the first key.
constexpr const char* kTwoBones = R"({
  "skeleton": {"width": 200, "height": 400},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 10, "y": 300, "rotation": 15, "scaleX": 1.5, "scaleY": 0.5, "length": 50}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "hand", "bone": "arm", "attachment": "open", "color": "ff800040"}
  ],
  "skins": [
    {"name": "gloved", "attachments": {"hand": {"open": {"width": 22, "height": 32, "path": "glove_open"}}}},
    {"name": "default", "attachments": {
      "body": {"body": {"x": 1, "y": 2, "rotation": 90, "scaleX": 2, "scaleY": 3, "width": 100, "height": 200}},
      "hand": {"open": {"width": 20, "height": 30, "path": "hand_open"},
               "fist": {"name": "hand_fist", "width": 18, "height": 18},
               "box": {"type": "boundingbox", "vertices": [0, 0, 1, 1]}}
    }}
  ],
  "animations": {
    "wave": {
      "bones": {
        "arm": {
          "rotate": [
            {"time": 0, "angle": 0},
            {"time": 1, "angle": 90, "curve": "stepped"},
            {"time": 2, "angle": -30, "curve": [0.25, 0.1, 0.25, 1]},
            {"time": 3, "angle": 30}
          ],
          "translate": [{"time": 0}, {"time": 2, "x": 10, "y": -20}],
          "scale": [{"time": 1, "x": 2, "y": 1}]
        },
        "root": {}
      },
      "slots": {
        "hand": {
          "attachment": [{"time": 0.5, "name": "fist"}, {"time": 1.5, "name": null}],
          "color": [{"time": 0, "color": "ffffffff"}, {"time": 2, "color": "00000000"}]
        }
      }
    },
    "idle": {}
  }
})";

// Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
// function that returns one. After a failure the caller goes on with an empty SkeletonData, so
// tests check sizes with ASSERT or use at() before relying on elements.
SkeletonData load(const char* text, float scale = 1.0f) {
    std::string error;
    std::optional<SkeletonData> d = readSkeletonData(bytes(text), scale, &error);
    EXPECT_TRUE(d) << error;
    return d ? std::move(*d) : SkeletonData{};
}

// Reference for a bezier timing curve by dense sampling of its parameter.
float bruteForceBezier(const Curve& c, float t) {
    // One coordinate of a cubic whose ends are fixed at 0 and 1; p1 and p2 are the two control
    // values. The same formula serves for x and y.
    auto bez = [](double s, double p1, double p2) {
        return 3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s;
    };
    // 262144 steps, in double, keep the reference's own error far below the 1e-4 the test allows.
    constexpr int kSteps = 1 << 18;
    double prevS = 0, prevX = 0;
    for (int i = 1; i <= kSteps; ++i) {
        const double s = static_cast<double>(i) / kSteps;
        const double x = bez(s, c.cx1, c.cx2);
        // The first sample at or past t closes the bracket prevX..x. This relies on x not falling
        // as s grows, which holds while cx1 and cx2 lie within 0..1.
        if (x >= t) {
            // Finds how far t lies between the two samples and moves s by the same share. The test
            // on x avoids dividing by zero where the curve stands still in x.
            const double f = x > prevX ? (t - prevX) / (x - prevX) : 0.0;
            return static_cast<float>(bez(prevS + f * (s - prevS), c.cy1, c.cy2));
        }
        prevS = s;
        prevX = x;
    }
    // At s = 1 the x value is exactly 1, so the loop has already returned for any t up to 1.
    return 1.0f;
}

// curveValue maps the progress between two keys, 0 to 1, to the share of the change that has taken
// place.
TEST(Curve, LinearSteppedAndBezier) {
    const Curve linear;
    const Curve stepped{Curve::Type::Stepped};
    EXPECT_EQ(curveValue(linear, 0.3f), 0.3f);
    EXPECT_EQ(curveValue(stepped, 0.0f), 0.0f);
    // A stepped curve holds 0 right up to the end and jumps at exactly 1.
    EXPECT_EQ(curveValue(stepped, 0.999f), 0.0f);
    EXPECT_EQ(curveValue(stepped, 1.0f), 1.0f);
    // Progress outside 0..1 is clamped and not extrapolated, also for a linear curve.
    EXPECT_EQ(curveValue(linear, -0.5f), 0.0f);
    EXPECT_EQ(curveValue(linear, 1.5f), 1.0f);

    // Chosen to strain a solver: x is flat at the ends or in the middle for some, where its slope
    // reaches zero, and one has y values outside 0..1, which must not be clamped.
    const Curve curves[] = {
        {Curve::Type::Bezier, 0.25f, 0.1f, 0.25f, 1.0f},  // ease
        {Curve::Type::Bezier, 0.42f, 0.0f, 0.58f, 1.0f},  // ease in and out
        {Curve::Type::Bezier, 0.0f, 0.0f, 1.0f, 1.0f},    // flat ends
        {Curve::Type::Bezier, 1.0f, 0.0f, 0.0f, 1.0f},    // vertical middle
        {Curve::Type::Bezier, 0.3f, -0.6f, 0.7f, 1.8f},   // overshoots both ways
        {Curve::Type::Bezier, 0.0f, 1.0f, 0.0f, 1.0f},    // fast start
    };
    for (const Curve& c : curves) {
        // The ends must be exact, not merely close, so that a key's own value is met without
        // error.
        EXPECT_EQ(curveValue(c, 0.0f), 0.0f);
        EXPECT_EQ(curveValue(c, 1.0f), 1.0f);
        for (const float t : {0.01f, 0.1f, 0.25f, 0.5f, 0.66f, 0.9f, 0.99f}) {
            EXPECT_NEAR(curveValue(c, t), bruteForceBezier(c, t), 1e-4)
                << c.cx1 << "," << c.cy1 << " at " << t;
        }
    }
    // Symmetric about the centre.
    EXPECT_NEAR(curveValue(curves[1], 0.5f), 0.5f, 1e-6);
    // The control points (0.42, 0) and (0.58, 1) mirror each other through the centre, so the
    // values at t and 1 - t add up to 1.
    EXPECT_NEAR(curveValue(curves[1], 0.2f) + curveValue(curves[1], 0.8f), 1.0f, 1e-6);
}

TEST(SkeletonData, ReadsSetupPose) {
    const SkeletonData d = load(kTwoBones);
    EXPECT_EQ(d.size, Size(200, 400));
    ASSERT_EQ(d.bones.size(), 2u);
    EXPECT_EQ(d.bones[0].name, "root");
    // -1 stands for no parent; other parents are indices into bones.
    EXPECT_EQ(d.bones[0].parent, -1);
    EXPECT_EQ(d.bones[0].scaleX, 1.0f);
    const BoneData& arm = d.bones[1];
    EXPECT_EQ(arm.parent, 0);
    EXPECT_EQ(arm.x, 10.0f);
    EXPECT_EQ(arm.y, 300.0f);
    EXPECT_EQ(arm.rotation, 15.0f);
    EXPECT_EQ(arm.scaleX, 1.5f);
    EXPECT_EQ(arm.scaleY, 0.5f);
    EXPECT_EQ(arm.length, 50.0f);

    ASSERT_EQ(d.slots.size(), 2u);
    EXPECT_EQ(d.slots[1].bone, 1);
    // A slot without a colour is opaque white. Below, "ff800040" splits into ff, 80, 00 and 40,
    // giving 1, 128/255, 0 and 64/255.
    EXPECT_EQ(d.slots[0].color, (Color4F{1, 1, 1, 1}));
    EXPECT_EQ(d.slots[1].color, (Color4F{1, 128 / 255.0f, 0, 64 / 255.0f}));
    // A slot stores an index into attachmentNames, not the name, so the text has to be looked up.
    EXPECT_EQ(d.attachmentNames.at(static_cast<std::size_t>(d.slots[1].attachment)), "open");

    EXPECT_EQ(d.findBone("arm"), 1);
    EXPECT_EQ(d.findSlot("hand"), 1);
    EXPECT_EQ(d.findBone("leg"), -1);
    // Animations keep the order of the file: "wave" is 0 and "idle" is 1.
    EXPECT_EQ(d.findAnimation("idle"), 1);
}

TEST(SkeletonData, SkinsResolveAttachmentsWithTheDefaultAsFallback) {
    const SkeletonData d = load(kTwoBones);
    ASSERT_EQ(d.skins.size(), 2u);
    EXPECT_EQ(d.skins[0].name, "default");  // moved to the front
    const int gloved = d.findSkin("gloved");
    const int hand = d.findSlot("hand");
    const int open = d.findAttachmentName("open");
    const int fist = d.findAttachmentName("fist");
    ASSERT_GE(gloved, 0);

    const AttachmentData* a = d.attachment(gloved, hand, open);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->region, "glove_open");
    EXPECT_EQ(a->width, 22.0f);
    // "gloved" has no "fist", so this lookup falls through to the default skin, while "open" above
    // came from "gloved" itself.
    a = d.attachment(gloved, hand, fist);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->region, "hand_fist");  // "name" when there is no "path"
    a = d.attachment(0, hand, open);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->region, "hand_open");
    a = d.attachment(0, d.findSlot("body"), d.findAttachmentName("body"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->region, "body");  // the key when neither is given
    EXPECT_EQ(a->x, 1.0f);
    EXPECT_EQ(a->y, 2.0f);
    EXPECT_EQ(a->rotation, 90.0f);
    EXPECT_EQ(a->scaleX, 2.0f);
    EXPECT_EQ(a->scaleY, 3.0f);
    EXPECT_EQ(a->width, 100.0f);
    EXPECT_EQ(a->height, 200.0f);

    EXPECT_EQ(d.attachment(0, hand, d.findAttachmentName("box")), nullptr);  // not a region
    EXPECT_EQ(d.attachment(0, hand, -1), nullptr);
    // A skin and slot that are both out of range give null as well, so indices need no check
    // before the call.
    EXPECT_EQ(d.attachment(7, 99, open), nullptr);
}

// Here "skins" is an object keyed by skin name, where the newer form is an array of objects with
// "name" and "attachments".
TEST(SkeletonData, OlderSkinFormReadsTheSame) {
    const SkeletonData d = load(R"({
      "bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
      "skins": {"default": {"s": {"a": {"x": 3, "width": 5, "height": 6, "path": "p"}}}, "other": {}}
    })");
    ASSERT_EQ(d.skins.size(), 2u);
    EXPECT_EQ(d.skins[0].name, "default");
    EXPECT_EQ(d.skins[1].name, "other");
    // Skin 1, "other", is empty, so this also shows the fallback to the default skin in the older
    // form.
    const AttachmentData* a = d.attachment(1, 0, d.findAttachmentName("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->region, "p");
    EXPECT_EQ(a->x, 3.0f);
    EXPECT_EQ(a->width, 5.0f);
    EXPECT_EQ(a->height, 6.0f);
}

TEST(SkeletonData, SamplesLinearSteppedAndBezierKeys) {
    const SkeletonData d = load(kTwoBones);
    const AnimationData& wave = d.animations.at(static_cast<std::size_t>(d.findAnimation("wave")));
    // The duration is the latest key time of all timelines: rotate ends at 3, translate and colour
    // at 2. An animation without keys lasts 0.
    EXPECT_EQ(wave.duration, 3.0f);
    EXPECT_EQ(d.animations[1].duration, 0.0f);
    ASSERT_EQ(wave.bones.size(), 1u);  // the empty "root" timeline is dropped
    const BoneTimeline& arm = wave.bones[0];
    EXPECT_EQ(arm.bone, 1);

    // A curve belongs to the key that starts a segment, so the one on the key at time 2 shapes the
    // way from 2 to 3.
    const Curve bez = arm.rotate[2].curve;
    ASSERT_EQ(bez.type, Curve::Type::Bezier);
    struct Case {
        float time, angle;
    };
    // Times outside the keys take the first or last angle. The stepped key holds 90 until just
    // before 2. From 2 to 3 the angle goes from -30 to 30, a change of 60, so at 2.25 the progress
    // is 0.25 and the result is -30 plus 60 times the curve's value there.
    const Case rotate[] = {
        {-1.0f, 0.0f},
        {0.0f, 0.0f},
        {0.5f, 45.0f},
        {1.0f, 90.0f},
        {1.5f, 90.0f},
        {1.999f, 90.0f},
        {2.0f, -30.0f},
        {2.25f, -30.0f + 60.0f * bruteForceBezier(bez, 0.25f)},
        {2.5f, -30.0f + 60.0f * bruteForceBezier(bez, 0.5f)},
        {3.0f, 30.0f},
        {10.0f, 30.0f},
    };
    for (const Case& c : rotate) EXPECT_NEAR(sampleRotate(arm.rotate, c.time), c.angle, 1e-3) << c.time;

    // The first translate key gives no x or y and counts as (0, 0), so halfway to (10, -20) is (5,
    // -10).
    EXPECT_EQ(sampleTranslate(arm.translate, 1.0f), Vec2(5, -10));
    EXPECT_EQ(sampleTranslate(arm.translate, 4.0f), Vec2(10, -20));
    EXPECT_EQ(sampleScale(arm.scale, 0.0f), Vec2(1, 1));  // before its first key: the setup scale
    EXPECT_EQ(sampleScale(arm.scale, 1.0f), Vec2(2, 1));
    EXPECT_EQ(sampleScale(arm.scale, 9.0f), Vec2(2, 1));

    ASSERT_EQ(wave.slots.size(), 1u);
    const SlotTimeline& hand = wave.slots[0];
    const int fist = d.findAttachmentName("fist");
    struct AttCase {
        float time;
        int name;
    };
    // Attachment keys switch at their time without blending: "fist" holds from 0.5 up to 1.5. From
    // then on the null name gives -1, which means no attachment.
    for (const AttCase c : {AttCase{0.5f, fist}, {1.49f, fist}, {1.5f, -1}, {8.0f, -1}}) {
        EXPECT_EQ(sampleAttachment(hand.attachment, c.time), c.name) << c.time;
    }
    // Before the first key the result is nullopt, which must stay distinct from -1: one means no
    // change, the other an empty slot.
    EXPECT_EQ(sampleAttachment(hand.attachment, 0.49f), std::nullopt);  // the setup attachment stays
    // Time 1 is halfway between opaque white at 0 and all zeros at 2, and all four channels blend,
    // alpha included.
    EXPECT_EQ(sampleColor(hand.color, 1.0f), (Color4F{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(sampleColor(hand.color, 3.0f), (Color4F{0, 0, 0, 0}));
}

// Amounts come out as 0 and factors as 1, the values that change nothing when added or multiplied.
// An attachment has no such value, hence nullopt.
TEST(SkeletonData, EmptyTimelinesGiveNeutralValues) {
    EXPECT_EQ(sampleRotate({}, 1.0f), 0.0f);
    EXPECT_EQ(sampleTranslate({}, 1.0f), Vec2(0, 0));
    EXPECT_EQ(sampleScale({}, 1.0f), Vec2(1, 1));
    EXPECT_EQ(sampleColor({}, 1.0f), (Color4F{1, 1, 1, 1}));
    EXPECT_EQ(sampleAttachment({}, 1.0f), std::nullopt);
}

TEST(SkeletonData, CurveForms) {
    const SkeletonData d = load(R"({
      "bones": [{"name": "b"}],
      "animations": {"a": {"bones": {"b": {"rotate": [
        {"time": 0, "curve": [0.25, 0, 0.75, 1]},
        {"time": 1, "curve": 0.25, "c2": 0, "c3": 0.75, "c4": 1},
        {"time": 2, "curve": 0.3},
        {"time": 3, "curve": "linear"},
        {"time": 4, "curve": [-1, 0, 2, 1]},
        {"time": 5, "value": 12}
      ]}}}}
    })");
    const std::vector<RotateKey>& keys = d.animations.at(0).bones.at(0).rotate;
    ASSERT_EQ(keys.size(), 6u);
    // Compares with == on purpose: the control values must be stored as read, with no rounding on
    // the way.
    auto same = [](const Curve& a, const Curve& b) {
        return a.type == b.type && a.cx1 == b.cx1 && a.cy1 == b.cy1 && a.cx2 == b.cx2 && a.cy2 == b.cy2;
    };
    EXPECT_TRUE(same(keys[0].curve, {Curve::Type::Bezier, 0.25f, 0, 0.75f, 1}));
    // The older spelling puts the first number in "curve" and the rest in "c2" to "c4"; it must
    // give the same curve as the array.
    EXPECT_TRUE(same(keys[1].curve, {Curve::Type::Bezier, 0.25f, 0, 0.75f, 1}));
    // With just the first number given, the others default to 0, 1 and 1.
    EXPECT_TRUE(same(keys[2].curve, {Curve::Type::Bezier, 0.3f, 0, 1, 1}));
    EXPECT_EQ(keys[3].curve.type, Curve::Type::Linear);
    // The x values -1 and 2 are clamped to 0 and 1, while the y values stay as they are.
    EXPECT_TRUE(same(keys[4].curve, {Curve::Type::Bezier, 0, 0, 1, 1}));  // time kept moving forward
    // "value" is accepted as another name for "angle".
    EXPECT_EQ(keys[5].angle, 12.0f);
}

// Positions, sizes and bone lengths double under a load scale of 2; angles and scale factors must
// not, in the setup pose and in the keys alike.
TEST(SkeletonData, LoadScaleMultipliesLengthsOnly) {
    const SkeletonData d = load(kTwoBones, 2.0f);
    EXPECT_EQ(d.size, Size(400, 800));
    const BoneData& arm = d.bones[1];
    EXPECT_EQ(arm.x, 20.0f);
    EXPECT_EQ(arm.y, 600.0f);
    EXPECT_EQ(arm.length, 100.0f);
    EXPECT_EQ(arm.rotation, 15.0f);
    EXPECT_EQ(arm.scaleX, 1.5f);
    const AttachmentData* body = d.attachment(0, 0, d.findAttachmentName("body"));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->x, 2.0f);
    EXPECT_EQ(body->y, 4.0f);
    EXPECT_EQ(body->width, 200.0f);
    EXPECT_EQ(body->height, 400.0f);
    EXPECT_EQ(body->rotation, 90.0f);
    EXPECT_EQ(body->scaleX, 2.0f);
    const BoneTimeline& t = d.animations[0].bones[0];
    // The key (10, -20) doubles, while the scale key (2, 1) and the 90 degree rotation stay as
    // written.
    EXPECT_EQ(sampleTranslate(t.translate, 2.0f), Vec2(20, -40));
    EXPECT_EQ(sampleScale(t.scale, 2.0f), Vec2(2, 1));
    EXPECT_EQ(sampleRotate(t.rotate, 1.0f), 90.0f);

    // Zero, negative and huge scales are refused. NaN is tried separately because every ordered
    // comparison with it is false, so it can slip past a simple range test.
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e9f}) {
        std::string error;
        EXPECT_FALSE(readSkeletonData(bytes(kTwoBones), bad, &error)) << bad;
        EXPECT_EQ(error, "load scale out of range");
    }
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The parts that came with later versions of the format, as a 3.x file writes them.
TEST(SkeletonData, ConstraintsMeshesEventsAndDrawOrderAreRead) {
    // Loaded at scale 2, so lengths below are twice those in the text. "late" is listed before
    // "leg" but has the higher "order", so the two must change places.
    const SkeletonData d = load(R"({
      "skeleton": {"spine": "3.8.99"},
      "bones": [{"name": "root"}, {"name": "hip", "parent": "root"}, {"name": "knee", "parent": "hip", "x": 4},
                {"name": "foot", "parent": "root", "transform": "noScale", "shearX": 5},
                {"name": "old", "parent": "root", "inheritRotation": false}],
      "slots": [{"name": "a", "bone": "root", "blend": "screen"}, {"name": "b", "bone": "root", "dark": "000000"}],
      "ik": [{"name": "late", "order": 2, "bones": ["knee"], "target": "foot", "mix": 0.25},
             {"name": "leg", "order": 1, "bones": ["hip", "knee"], "target": "foot", "bendPositive": false,
              "softness": 3}],
      "transform": [{"name": "t", "bones": ["hip"], "target": "foot"}],
      "events": {"hit": {"int": 3, "float": 0.5, "string": "bang", "audio": "hit.ogg"}},
      "skins": {"default": {
        "a": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0], "triangles": [], "vertices": [1, 2, 3, 4]},
              "w": {"type": "mesh", "uvs": [0, 0], "triangles": [], "vertices": [2, 1, 10, 20, 0.25, 2, 30, 40, 0.75]},
              "clip": {"type": "clipping", "end": "b", "vertexCount": 3, "vertices": [0, 0, 1, 0, 1, 1]}},
        "b": {"l": {"type": "linkedmesh", "parent": "m", "skin": "other", "deform": false}}
      }, "other": {"b": {"m": {"type": "mesh", "uvs": [0, 0], "triangles": [], "vertices": [7, 8]}}}},
      "animations": {"go": {
        "events": [{"time": 0.5, "name": "hit"}, {"time": 1, "name": "hit", "int": 9, "string": "boom"}],
        "drawOrder": [{"time": 0.25, "offsets": [{"slot": "a", "offset": 1}]}],
        "ik": {"leg": [{"time": 0, "mix": 0.5, "bendPositive": true}]},
        "deform": {"default": {"a": {"m": [{"time": 0, "offset": 1, "vertices": [5]}]}}}
      }}
    })",
                                2.0f);
    EXPECT_EQ(d.version, "3.8.99");
    EXPECT_EQ(d.majorVersion, 3);
    EXPECT_EQ(d.bones[3].inherit, Inherit::NoScale);
    EXPECT_EQ(d.bones[3].shearX, 5.0f);
    EXPECT_EQ(d.bones[4].inherit, Inherit::NoRotationOrReflection);  // the older switch, mapped
    EXPECT_EQ(d.slots[0].blend, SlotBlend::Screen);

    ASSERT_EQ(d.ik.size(), 2u);  // in their order
    EXPECT_EQ(d.ik[0].name, "leg");
    // hip and knee are bones 1 and 2, and the target foot is bone 3.
    EXPECT_EQ(d.ik[0].bones, (std::vector<int>{1, 2}));
    EXPECT_EQ(d.ik[0].target, 3);
    EXPECT_FALSE(d.ik[0].bendPositive);
    EXPECT_EQ(d.ik[0].mix, 1.0f);
    EXPECT_EQ(d.ik[0].softness, 6.0f);  // a length: scaled
    EXPECT_EQ(d.ik[1].mix, 0.25f);

    const AttachmentData* m = d.attachment(0, 0, d.findAttachmentName("m"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, AttachmentData::Kind::Mesh);
    // Four uv numbers make two vertices. The vertex list has four numbers too, two for each
    // vertex, and that marks the mesh as unweighted.
    EXPECT_EQ(m->mesh.vertexCount, 2);
    EXPECT_EQ(m->mesh.vertices, (std::vector<float>{2, 4, 6, 8}));
    EXPECT_FALSE(m->mesh.weighted());
    // One uv pair but nine numbers means a weighted mesh: a bone count of 2, then bone, x, y and
    // weight for each. Bone 1 has (10, 20) at 0.25 and bone 2 has (30, 40) at 0.75. They are split
    // into three lists; `bones` keeps the count in front, positions are scaled and weights are
    // not.
    const AttachmentData* w = d.attachment(0, 0, d.findAttachmentName("w"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->mesh.bones, (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(w->mesh.vertices, (std::vector<float>{20, 40, 60, 80}));
    EXPECT_EQ(w->mesh.weights, (std::vector<float>{0.25f, 0.75f}));
    // The linked mesh takes its shape from "m" in the skin "other" on its own slot, where (7, 8)
    // doubles to (14, 16), and not from the "m" on slot a.
    const AttachmentData* l = d.attachment(0, 1, d.findAttachmentName("l"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->mesh.vertices, (std::vector<float>{14, 16}));  // the other skin's "m" on slot b
    EXPECT_NE(l->deformId, d.attachment(1, 1, d.findAttachmentName("m"))->deformId);  // "deform": false

    const AnimationData& go = d.animations.at(0);
    ASSERT_EQ(go.events.size(), 2u);
    EXPECT_EQ(go.events[0].intValue, 3);  // the event's own values unless the key says otherwise
    EXPECT_EQ(go.events[0].stringValue, "bang");
    EXPECT_EQ(go.events[1].intValue, 9);
    EXPECT_EQ(go.events[1].floatValue, 0.5f);
    EXPECT_EQ(go.events[1].stringValue, "boom");
    EXPECT_EQ(d.events[0].audioPath, "hit.ogg");
    ASSERT_EQ(go.drawOrder.size(), 1u);
    // Slot a moves one place up from 0 to 1, and b fills the free place 0. The list holds slot
    // indices in drawing order, so b comes first.
    EXPECT_EQ(go.drawOrder[0].order, (std::vector<int>{1, 0}));
    ASSERT_EQ(go.ik.size(), 1u);
    // Refers to the sorted list, in which "leg" is 0, although the file lists it second.
    EXPECT_EQ(go.ik[0].constraint, 0);
    EXPECT_EQ(go.ik[0].keys[0].mix, 0.5f);
    ASSERT_EQ(go.deform.size(), 1u);
    EXPECT_EQ(go.deform[0].attachmentId, m->id);
    // The key stores 5 from position 1 on. It is widened to all four vertex numbers with zeros,
    // and the 5 is scaled to 10.
    EXPECT_EQ(go.deform[0].keys[0].offsets, (std::vector<float>{0, 10, 0, 0}));

    // What is left out is named, once each.
    ASSERT_EQ(d.transform.size(), 1u);
    EXPECT_EQ(d.transform[0].bones, (std::vector<int>{1}));
    EXPECT_EQ(d.transform[0].target, 3);
    const AttachmentData* clip = d.attachment(0, 0, d.findAttachmentName("clip"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->kind, AttachmentData::Kind::Clipping);
    // The clip's "end" is stored as a slot index: "b" is slot 1.
    EXPECT_EQ(clip->endSlot, 1);
    EXPECT_EQ(clip->mesh.vertices, (std::vector<float>{0, 0, 2, 0, 2, 2}));
    // A black dark colour draws as a plain tint does: nothing is left out.
    EXPECT_TRUE(d.slots[1].hasDark);
    EXPECT_TRUE(d.unsupported.empty());
}

TEST(SkeletonData, FourXLayoutIsRead) {
    // Compared with the 3.x text above, axes have timelines of their own, colour and alpha are
    // keyed apart, and deform keys sit under "attachments" instead of "deform". Keys without a
    // time are at 0.
    const SkeletonData d = load(R"({
      "skeleton": {"spine": "4.2.11"},
      "bones": [{"name": "root"}, {"name": "b", "parent": "root", "inherit": "onlyTranslation"}],
      "slots": [{"name": "s", "bone": "b"}],
      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0, 0], "vertices": [1, 1]}}}}],
      "animations": {"a": {
        "bones": {"b": {"translatex": [{"value": 4}], "scaley": [{"time": 1, "value": 2}]}},
        "slots": {"s": {"rgb": [{"color": "ff0000"}], "alpha": [{"value": 0.5}]}},
        "attachments": {"default": {"s": {"m": {"deform": [{"vertices": [3]}]}}}}
      }}
    })");
    EXPECT_EQ(d.majorVersion, 4);
    EXPECT_EQ(d.bones[1].inherit, Inherit::OnlyTranslation);
    const AnimationData& a = d.animations.at(0);
    EXPECT_EQ(sampleScalar(a.bones.at(0).translateX, 0, 0), 4.0f);
    // The last argument is the value returned before the first key. That key is at time 1, so time
    // 0.5 gives back the 1 passed in.
    EXPECT_EQ(sampleScalar(a.bones.at(0).scaleY, 0.5f, 1), 1.0f);  // before its key
    EXPECT_EQ(sampleScalar(a.bones.at(0).scaleY, 1, 1), 2.0f);
    const SlotTimeline& s = a.slots.at(0);
    // "rgb" keys carry no alpha, so the flag is false and the separate alpha keys supply it.
    EXPECT_FALSE(s.colorSetsAlpha);
    EXPECT_EQ(s.color.at(0).color.r, 1.0f);
    EXPECT_EQ(sampleScalar(s.alpha, 0, 1), 0.5f);
    ASSERT_EQ(a.deform.size(), 1u);
    // Without an "offset" the values start at 0, and the missing second number is filled with 0.
    EXPECT_EQ(a.deform[0].keys.at(0).offsets, (std::vector<float>{3, 0}));
}

// Keys of what the reader leaves out go with it: a deform timeline of a path is skipped with one note,
// and one of a bounding box (never drawn) without any; the rest of the file is read.
TEST(SkeletonData, KeysOfLeftOutAttachmentsAreSkippedWithThem) {
    const SkeletonData d = load(R"({
      "skeleton": {"spine": "4.1.20"},
      "bones": [{"name": "root"}],
      "slots": [{"name": "s", "bone": "root", "attachment": "r"}],
      "skins": [{"name": "default", "attachments": {"s": {
        "r": {"width": 4, "height": 4},
        "track": {"type": "unknownkind"},
        "box": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 1, 0, 0, 1]}}}}],
      "animations": {"a": {
        "bones": {"root": {"rotate": [{"value": 10}]}},
        "attachments": {"default": {"s": {"box": {"deform": [{"vertices": [1]}]},
                                          "track": {"deform": [{"vertices": [1]}]}}}}
      }}
    })");
    ASSERT_EQ(d.animations.size(), 1u);
    EXPECT_TRUE(d.animations[0].deform.empty());
    // The rotation in the same animation is kept, so skipping the deform keys does not drop what
    // stands beside them.
    EXPECT_EQ(d.animations[0].bones.size(), 1u);
    // The whole list is compared: one note for the attachment kind, one for its deform keys, and
    // none for the bounding box.
    EXPECT_EQ(d.unsupported, (std::vector<std::string>{"\"unknownkind\" attachments",
                                                       "\"unknownkind\" attachments' deform keys"}));
    // A mesh that is not there is still an error.
    std::string error;
    // Here the skin has no "m" at all, unlike an attachment left out for its kind, so the whole
    // file is refused instead of the keys being skipped.
    EXPECT_FALSE(readSkeletonData(bytes(R"({"skeleton": {"spine": "4.1.20"}, "bones": [{"name": "root"}],
      "slots": [{"name": "s", "bone": "root"}], "skins": [{"name": "default"}],
      "animations": {"a": {"attachments": {"default": {"s": {"m": {"deform": [{}]}}}}}}})"),
                                  1.0f, &error));
    EXPECT_NE(error.find("no mesh of that name"), std::string::npos) << error;
}

// Editor builds of the 2.x years wrote a word for the version; those files are 2.x.
TEST(SkeletonData, AVersionWordMeansTwoX) {
    // "Dev" has no leading number to take a major version from, yet it must give 2 like "2.1.27".
    EXPECT_EQ(load(R"({"skeleton": {"spine": "Dev"}})").majorVersion, 2);
    EXPECT_EQ(load(R"({"skeleton": {"spine": "2.1.27"}})").majorVersion, 2);
    EXPECT_EQ(load(R"({"skeleton": {"spine": "4.0.64"}})").majorVersion, 4);
}

// A dark colour draws under normal and additive blending; under multiply and screen it is left out and
// named, whether set up or keyed. Black is no loss anywhere.
TEST(SkeletonData, DarkColourUnderMultiplyOrScreenIsNamed) {
    // In order: normal and additive slots with a colour, multiply with black, multiply with a
    // colour, and screen with black.
    const std::string slots[] = {
        R"({"name": "s", "bone": "root", "dark": "102030"}, {"name": "t", "bone": "root", "blend": "additive", "dark": "102030"})",
        R"({"name": "s", "bone": "root", "blend": "multiply", "dark": "000000"})",
        R"({"name": "s", "bone": "root", "blend": "multiply", "dark": "102030"})",
        R"({"name": "s", "bone": "root", "blend": "screen", "dark": "000000"})",
    };
    // Whether the keyed file loses its dark colour. In the first case the keyed slot "s" blends
    // normally, so nothing is lost there.
    const bool keyedToo[] = {false, true, true, true};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string plain =
            R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}], "slots": [)" + slots[i] + "]}";
        // The first key is black and the second is not, so a reader that looked at the first key
        // alone would miss the loss.
        const std::string keyed =
            R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}], "slots": [)" + slots[i] +
            R"(], "animations": {"a": {"slots": {"s": {"twoColor": [
                                    {"time": 0, "light": "ffffffff", "dark": "000000"},
                                    {"time": 1, "light": "ffffffff", "dark": "00ff00"}]}}}}})";
        // The plain file loses something in case 2 alone, the one with a non-black setup colour
        // under multiply. In the keyed file of that case both setup and keys lose, but the note
        // must still appear once.
        const bool lost[2] = {i == 2, keyedToo[i]};
        const std::string* files[2] = {&plain, &keyed};
        for (int k = 0; k < 2; ++k) {
            const SkeletonData d = load(files[k]->c_str());
            EXPECT_EQ(d.unsupported,
                      lost[k]
                          ? std::vector<std::string>{"the dark colour of two-colour tint under multiply or "
                                                     "screen blending"}
                          : std::vector<std::string>{})
                << k;
        }
    }
}

}  // namespace
}  // namespace eng
