// Skeletons as the animation tools export them: each fixture shows one rule of the format, and the
// figures are worked out by hand from that rule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/draw_list.h"
#include "engine/scene/images.h"
#include "engine/scene/skeleton_animation.h"
#include "tests/engine/fx/fx_files.h"

namespace eng {
namespace {

// One 64 x 32 page: three 16 x 8 pictures along the top row, a 32 x 24 one below, and beside it three
// 8 x 8 frames of a sequence.
std::string atlas(bool premultiplied) {
    return std::string("\nrig.png\nsize: 64,32\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n") +
           (premultiplied ? "pma: true\n" : "") +
           "a\n  xy: 0, 0\n  size: 16, 8\n"
           "girl\n  xy: 16, 0\n  size: 16, 8\n"
           "boy\n  xy: 32, 0\n  size: 16, 8\n"
           "m\n  xy: 0, 8\n  size: 32, 24\n"
           "f1\n  xy: 32, 8\n  size: 8, 8\n"
           "f2\n  xy: 40, 8\n  size: 8, 8\n"
           "f3\n  xy: 48, 8\n  size: 8, 8\n";
}

constexpr float kCos30 = 0.8660254f;

struct SkeletonFiles : fx_test::FxStage {
    SkeletonAnimation* add(const std::string& json, bool premultiplied = false) {
        write("rig.json", json);
        write("rig.atlas", atlas(premultiplied));
        write("rig.png", fx_test::pngHeader(64, 32));
        SkeletonAnimation* s = layer->addChild(SkeletonAnimation::create("rig.json", "rig.atlas"));
        EXPECT_TRUE(s->loaded());
        return s;
    }
    void drop(SkeletonAnimation* s) {
        s->removeFromParent();
        frames(1);
    }
};

// Where a bone sits and where its axes point, in the node's space.
void expectAxes(const SkeletonAnimation& s, const char* bone, Vec2 at, Vec2 x, Vec2 y) {
    const auto m = s.boneTransform(bone);
    ASSERT_TRUE(m.has_value()) << bone;
    EXPECT_NEAR(m->tx, at.x, 1e-3) << bone;
    EXPECT_NEAR(m->ty, at.y, 1e-3) << bone;
    EXPECT_NEAR(m->a, x.x, 1e-4) << bone << " x axis";
    EXPECT_NEAR(m->b, x.y, 1e-4) << bone << " x axis";
    EXPECT_NEAR(m->c, y.x, 1e-4) << bone << " y axis";
    EXPECT_NEAR(m->d, y.y, 1e-4) << bone << " y axis";
}

float angleOf(const SkeletonAnimation& s, const char* bone) {
    const auto m = s.boneTransform(bone);
    return m ? std::atan2(m->b, m->a) * 180.0f / 3.14159265f : NAN;
}

Vec2 pointOf(const SkeletonAnimation& s, const char* bone, Vec2 local) {
    const auto m = s.boneTransform(bone);
    return m ? m->apply(local) : Vec2{NAN, NAN};
}

TEST_F(SkeletonFiles, BeforeItsFirstKeyATimelineLeavesTheSetupPose) {
    SkeletonAnimation* s = add(R"({
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 5, "rotation": 10}],
      "slots": [{"name": "s", "bone": "arm", "color": "ff000080", "attachment": "a"}],
      "skins": {"default": {"s": {"a": {"width": 16, "height": 8}, "b": {"width": 16, "height": 8, "path": "girl"}}}},
      "animations": {"late": {
        "bones": {"arm": {"rotate": [{"time": 1, "angle": 20}, {"time": 2, "angle": 40}],
                          "translate": [{"time": 1, "x": 10, "y": 0}, {"time": 2, "x": 20, "y": 0}]}},
        "slots": {"s": {"color": [{"time": 1, "color": "ffffffff"}, {"time": 2, "color": "00ff00ff"}],
                        "attachment": [{"time": 1, "name": "b"}]}}
      }}
    })");
    ASSERT_TRUE(s->setAnimation(0, "late", false));
    s->step(0.5f);
    EXPECT_NEAR(angleOf(*s, "arm"), 10, 1e-3);
    EXPECT_NEAR(pointOf(*s, "arm", {0, 0}).x, 5, 1e-4);
    EXPECT_NEAR(s->slotColor("s").r, 1, 1e-6);
    EXPECT_NEAR(s->slotColor("s").g, 0, 1e-6);
    EXPECT_NEAR(s->slotColor("s").a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(s->slotAttachment("s"), "a");
    s->step(1.0f);  // half way between the keys
    EXPECT_NEAR(angleOf(*s, "arm"), 10 + 30, 1e-3);
    EXPECT_NEAR(pointOf(*s, "arm", {0, 0}).x, 5 + 15, 1e-4);
    EXPECT_NEAR(s->slotColor("s").r, 0.5f, 1e-6);
    EXPECT_NEAR(s->slotColor("s").g, 1, 1e-6);
    EXPECT_NEAR(s->slotColor("s").a, 1, 1e-6);
    EXPECT_EQ(s->slotAttachment("s"), "b");
}

// From 4.x a bezier's control points are absolute (time, value) pairs, per channel. Between keys (1, 30)
// and (3, 90) the points (1 + 2/3, 30) and (1 + 4/3, 30) normalise to (1/3, 0) and (2/3, 0): x(s) = s,
// y(s) = s^3, so half way (time 2) gives 30 + 60 / 8 = 37.5. The translate key's x channel normalises to
// (1/3, 1/3), (2/3, 2/3), a straight line (50 at half time); its y channel to (1/3, 0), (2/3, 0): 12.5.
TEST_F(SkeletonFiles, FourXCurvesAreAbsoluteAndPerChannel) {
    const std::string bones = R"("bones": [{"name": "root"}, {"name": "arm", "parent": "root"}])";
    const std::string v4 = R"({"skeleton": {"spine": "4.1.20"}, )" + bones + R"(, "animations": {
      "ease": {"bones": {"arm": {
        "rotate": [{"time": 1, "value": 30, "curve": [1.6666667, 30, 2.3333333, 30]}, {"time": 3, "value": 90}],
        "translate": [{"x": 0, "y": 0, "curve": [0.3333333, 33.333333, 0.6666667, 66.666667, 0.3333333, 0, 0.6666667, 0]},
                      {"time": 1, "x": 100, "y": 100}]}}},
      "turn": {"bones": {"arm": {"rotate": [{"value": 0}, {"time": 1, "value": 270}]}}}
    }})";
    const std::string v3 = R"({"skeleton": {"spine": "3.8.99"}, )" + bones + R"(, "animations": {
      "ease": {"bones": {"arm": {
        "rotate": [{"time": 1, "angle": 30, "curve": [0.3333333, 0, 0.6666667, 0]}, {"time": 3, "angle": 90}],
        "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 100, "y": 100}]}}},
      "turn": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 270}]}}}
    }})";
    struct Case {
        const std::string* json;
        const char* animation;
        float time, angle;
        Vec2 at;
    };
    const Case cases[] = {
        {&v4, "ease", 0.5f, 0, {50, 12.5f}},  // before the rotation's first key: the setup angle
        {&v4, "ease", 2, 37.5f, {100, 100}},
        {&v3, "ease", 2, 37.5f, {100, 100}},  // the same curve written the older way
        {&v3, "ease", 0.5f, 0, {50, 50}},
        // 4.x turns as the numbers say; before, the short way round.
        {&v4, "turn", 0.5f, 135, {0, 0}},
        {&v3, "turn", 0.5f, -45, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.json == &v4 ? "4.x " : "3.x ") << c.animation << " at " << c.time);
        SkeletonAnimation* s = add(*c.json);
        ASSERT_TRUE(s->setAnimation(0, c.animation, false));
        s->step(c.time);
        EXPECT_NEAR(angleOf(*s, "arm"), c.angle, 2e-3);
        EXPECT_NEAR(pointOf(*s, "arm", {0, 0}).x, c.at.x, 2e-3);
        EXPECT_NEAR(pointOf(*s, "arm", {0, 0}).y, c.at.y, 2e-3);
        drop(s);
    }
}

// Horizontal extent of each quad the skeleton draws, in drawing order, as page u coordinates.
std::vector<float> quadUs(const SkeletonAnimation& s) {
    DrawList list;
    s.draw(list, s.nodeToWorld(), 1);
    std::vector<float> us;
    for (std::size_t i = 0; i < list.vertices().size(); i += 4) us.push_back(list.vertices()[i].uv.x);
    return us;
}

TEST_F(SkeletonFiles, AChosenSkinDrawsItsAttachmentsOverTheDefaultOnes) {
    const std::string slots = R"("bones": [{"name": "root"}],
      "slots": [{"name": "body", "bone": "root", "attachment": "body"}, {"name": "hat", "bone": "root", "attachment": "hat"}])";
    const std::string people = R"(
        {"name": "girl", "attachments": {"body": {"body": {"width": 16, "height": 8, "path": "girl"}}}},
        {"name": "boy", "attachments": {"body": {"body": {"width": 16, "height": 8, "path": "boy"}}}})";
    SkeletonAnimation* s = add("{" + slots + R"(, "skins": [
        {"name": "default", "attachments": {"hat": {"hat": {"width": 16, "height": 8, "path": "a"}}}},)" +
                               people + "]}");
    EXPECT_EQ(s->skin(), "default");
    EXPECT_EQ(quadUs(*s), (std::vector<float>{0}));  // only the hat: the default skin has no body
    ASSERT_TRUE(s->setSkin("girl"));
    EXPECT_EQ(s->skin(), "girl");
    EXPECT_EQ(quadUs(*s), (std::vector<float>{0.25f, 0}));  // the girl's body, then the default hat
    ASSERT_TRUE(s->setSkin("boy"));
    EXPECT_EQ(quadUs(*s), (std::vector<float>{0.5f, 0}));
    EXPECT_FALSE(s->setSkin("nobody"));
    EXPECT_EQ(s->skin(), "boy");
    drop(s);

    // Without a default skin the first one shows, rather than nothing.
    s = add("{" + slots + R"(, "skins": [)" + people + "]}");
    EXPECT_EQ(s->skin(), "girl");
    EXPECT_EQ(quadUs(*s), (std::vector<float>{0.25f}));
}

// Upper and lower leg, 10 long each, from the origin along x; the goal at (10, 10). The law of cosines:
// cos(bend) = (200 - 100 - 100) / (2 * 10 * 10) = 0, a bend of 90 degrees; the upper bone then points at
// 45 - atan2(10, 10) = 0 degrees (bending the other way: 45 + 45 = 90).
std::string legs(const std::string& ikOptions, const std::string& animations = "{}",
                 const std::string& lowerLength = "10") {
    return R"({"bones": [{"name": "root"}, {"name": "upper", "parent": "root", "length": 10},
        {"name": "lower", "parent": "upper", "x": 10, "length": )" +
           lowerLength + R"(},
        {"name": "goal", "parent": "root", "x": 10, "y": 10},
        {"name": "aim", "parent": "root", "x": -20, "length": 5}, {"name": "spot", "parent": "root", "x": -20, "y": 5}],
      "ik": [{"name": "leg", "bones": ["upper", "lower"], "target": "goal")" +
           ikOptions + R"(}, {"name": "look", "order": 1, "bones": ["aim"], "target": "spot"}],
      "animations": )" +
           animations + "}";
}

TEST_F(SkeletonFiles, TwoBoneIkBendsTheChainOntoItsTarget) {
    struct Case {
        const char* what;
        std::string options;
        float upper, lower;  // world angles
        Vec2 tip;
    };
    const Case cases[] = {
        {"bending positively", "", 0, 90, {10, 10}},
        {"bending the other way", R"(, "bendPositive": false)", 90, 0, {10, 10}},
        // Half the mix: each bone turns half way from its own pose (0) to the solution.
        {"mixed half way",
         R"(, "bendPositive": false, "mix": 0.5)",
         45,
         45 - 45,
         {7.0710678f + 10, 7.0710678f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonAnimation* s = add(legs(c.options));
        EXPECT_NEAR(angleOf(*s, "upper"), c.upper, 1e-3);
        EXPECT_NEAR(angleOf(*s, "lower"), c.lower, 1e-3);
        const Vec2 tip = pointOf(*s, "lower", {10, 0});
        EXPECT_NEAR(tip.x, c.tip.x, 1e-3);
        EXPECT_NEAR(tip.y, c.tip.y, 1e-3);
        EXPECT_NEAR(angleOf(*s, "aim"), 90, 1e-3);  // the one-bone constraint turns straight at (-20, 5)
        drop(s);
    }

    // The upper bone doubled across its length: the lower one's reach is an ellipse of half-axes 10 and 20.
    // Its tip (10 + 10 cos b, 20 sin b) is sqrt(200) from the hip when 3 cos^2 b - 2 cos b - 3 = 0:
    // cos b = (2 - sqrt(40)) / 6, so the tip sits at (2.792, 13.862) in the upper bone's unturned frame,
    // 78.61 degrees round; the upper bone turns by 45 - 78.61 to put it on the goal.
    SkeletonAnimation* uneven =
        add(std::string(legs("")).insert(legs("").find(R"(, "length": 10})"), R"(, "scaleY": 2)"));
    EXPECT_NEAR(angleOf(*uneven, "upper"), 45 - 78.6107f, 2e-3);
    const Vec2 reached = pointOf(*uneven, "lower", {10, 0});
    EXPECT_NEAR(reached.x, 10, 1e-3);
    EXPECT_NEAR(reached.y, 10, 1e-3);
    drop(uneven);

    // A child of no length leaves no triangle to solve: the upper bone alone turns to the goal, at 45.
    SkeletonAnimation* stub = add(legs("", "{}", "0"));
    EXPECT_NEAR(angleOf(*stub, "upper"), 45, 1e-3);
    EXPECT_NEAR(angleOf(*stub, "lower"), 45, 1e-3);
    drop(stub);

    // The goal moved to (5, 10), still within reach: the tip follows it. A mix keyed from 0 to 1 lets the
    // animated pose (straight, tip at (20, 0)) show at first.
    SkeletonAnimation* s = add(legs("", R"({"reach": {
        "bones": {"goal": {"translate": [{"time": 0, "x": -5, "y": 0}]}},
        "ik": {"leg": [{"time": 0, "mix": 0}, {"time": 1, "mix": 1}]}}})"));
    ASSERT_TRUE(s->setAnimation(0, "reach", false));
    s->step(0);
    Vec2 tip = pointOf(*s, "lower", {10, 0});
    EXPECT_NEAR(tip.x, 20, 1e-3);
    EXPECT_NEAR(tip.y, 0, 1e-3);
    s->step(1);
    tip = pointOf(*s, "lower", {10, 0});
    EXPECT_NEAR(tip.x, 5, 1e-3);
    EXPECT_NEAR(tip.y, 10, 1e-3);
}

// A bone at the origin follows a target at (50, 0) turned 90 degrees and doubled; its child sits 10 along
// it. Full rotation and half the translation: turned 90, at (25, 0), the child at (25, 10).
TEST_F(SkeletonFiles, TransformConstraintsPullBonesTowardsTheTarget) {
    auto rig = [](const std::string& header, const std::string& constraint, const std::string& animations) {
        return "{" + header + R"("bones": [{"name": "root"},
            {"name": "t", "parent": "root", "x": 50, "rotation": 90, "scaleX": 2, "scaleY": 2},
            {"name": "b", "parent": "root"}, {"name": "c", "parent": "b", "x": 10}],
          "transform": [{"name": "follow", "bones": ["b"], "target": "t")" +
               constraint + "}], \"animations\": " + animations + "}";
    };
    const std::string v3 = R"("skeleton": {"spine": "3.8.99"}, )";
    const std::string v4 = R"("skeleton": {"spine": "4.1.20"}, )";
    struct Case {
        const char* what;
        std::string json;
        Vec2 b, bx, by, c;
    };
    const Case cases[] = {
        {"rotation and half the translation",
         rig(v3, R"(, "rotateMix": 1, "translateMix": 0.5, "scaleMix": 0, "shearMix": 0)", "{}"),
         {25, 0},
         {0, 1},
         {-1, 0},
         {25, 10}},
        {"and the scale",
         rig(v3, R"(, "translateMix": 0.5, "shearMix": 0)", "{}"),
         {25, 0},
         {0, 2},
         {-2, 0},
         {25, 20}},
        // Offsets: 90 more degrees (180 in all), and 10 along the target's x axis, which is (0, 2) per unit.
        {"with offsets",
         rig(v3, R"(, "rotation": 90, "x": 10, "scaleMix": 0, "shearMix": 0)", "{}"),
         {50, 20},
         {-1, 0},
         {0, -1},
         {40, 20}},
        // 4.x: the mixes per axis.
        {"4.x mixes",
         rig(v4, R"(, "mixRotate": 0.5, "mixX": 1, "mixY": 0, "mixScaleX": 0, "mixShearY": 0)", "{}"),
         {50, 0},
         {0.70710678f, 0.70710678f},
         {-0.70710678f, 0.70710678f},
         {57.0710678f, 7.0710678f}},
        // Keyed from 0 to 1: half way both mixes are 0.5.
        {"keyed mixes",
         rig(v3, R"(, "scaleMix": 0, "shearMix": 0)", R"({"a": {"transform": {"follow": [
             {"time": 0, "rotateMix": 0, "translateMix": 0, "scaleMix": 0, "shearMix": 0},
             {"time": 1, "rotateMix": 1, "translateMix": 1, "scaleMix": 0, "shearMix": 0}]}}})"),
         {25, 0},
         {0.70710678f, 0.70710678f},
         {-0.70710678f, 0.70710678f},
         {32.0710678f, 7.0710678f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonAnimation* s = add(c.json);
        if (s->hasAnimation("a")) {
            ASSERT_TRUE(s->setAnimation(0, "a", false));
            s->step(0.5f);
        }
        expectAxes(*s, "b", c.b, c.bx, c.by);
        const Vec2 at = pointOf(*s, "c", {0, 0});
        EXPECT_NEAR(at.x, c.c.x, 1e-3);
        EXPECT_NEAR(at.y, c.c.y, 1e-3);
        drop(s);
    }
}

// Two constraints in the file's order: "turn" gives d (10 along a) the 90-degree world rotation of its
// target; "move" then pulls d's parent a towards a target at (100, 0). d keeps what "turn" gave it in a's
// space: with "move" at rest (all mixes 0) d stays at (10, 0) turned 90; with full translation a goes to
// (100, 0) and d with it to (110, 0), still turned 90.
TEST_F(SkeletonFiles, ALaterConstraintOnAnAncestorKeepsWhatAnEarlierOneDid) {
    auto rig = [](const char* moveMixes) {
        return std::string(R"({"skeleton": {"spine": "4.1.20"}, "bones": [{"name": "root"},
            {"name": "t1", "parent": "root", "y": 50, "rotation": 90}, {"name": "t2", "parent": "root", "x": 100},
            {"name": "a", "parent": "root"}, {"name": "d", "parent": "a", "x": 10}],
          "transform": [
            {"name": "turn", "order": 0, "bones": ["d"], "target": "t1", "mixRotate": 1, "mixX": 0, "mixScaleX": 0, "mixShearY": 0},
            {"name": "move", "order": 1, "bones": ["a"], "target": "t2", )") +
               moveMixes + "}]}";
    };
    struct Case {
        const char* what;
        std::string json;
        Vec2 a, d;
    };
    const Case cases[] = {
        {"at rest", rig(R"("mixRotate": 0, "mixX": 0, "mixScaleX": 0, "mixShearY": 0)"), {0, 0}, {10, 0}},
        {"moving the parent",
         rig(R"("mixRotate": 0, "mixX": 1, "mixScaleX": 0, "mixShearY": 0)"),
         {100, 0},
         {110, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonAnimation* s = add(c.json);
        expectAxes(*s, "a", c.a, {1, 0}, {0, 1});
        expectAxes(*s, "d", c.d, {0, 1}, {-1, 0});
        drop(s);
    }
}

// A 4.x bezier between two keys of 0 degrees that swings to -20 at both control points: x(s) = s for
// controls at a third and two thirds of the time, and y(s) = 3(1-s)^2 s (-20) + 3(1-s) s^2 (-20), which at
// s = 1/2 is -7.5 - 7.5 = -15. At a quarter: 3 (9/16)(1/4)(-20) + 3 (3/4)(1/16)(-20) = -8.4375 - 2.8125.
TEST_F(SkeletonFiles, AFourXCurveBetweenEqualKeysSwingsAsWritten) {
    SkeletonAnimation* s = add(R"({"skeleton": {"spine": "4.1.20"},
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
      "animations": {"dip": {"bones": {"arm": {
        "rotate": [{"value": 0, "curve": [0.3333333, -20, 0.6666667, -20]}, {"time": 1, "value": 0}],
        "translate": [{"x": 5, "y": 0, "curve": [0.3333333, 5, 0.6666667, 5, 0.3333333, 8, 0.6666667, 8]},
                      {"time": 1, "x": 5, "y": 0}]}}}}})");
    ASSERT_TRUE(s->setAnimation(0, "dip", false));
    s->step(0.25f);
    EXPECT_NEAR(angleOf(*s, "arm"), -11.25f, 2e-3);
    s->step(0.25f);
    EXPECT_NEAR(angleOf(*s, "arm"), -15, 2e-3);
    // The x channel stays at 5 whatever its curve; the y channel swings to 8 * 3/4 = 6 at half time.
    EXPECT_NEAR(pointOf(*s, "arm", {0, 0}).x, 5, 1e-4);
    EXPECT_NEAR(pointOf(*s, "arm", {0, 0}).y, 6, 2e-3);
    s->step(0.5f);
    EXPECT_NEAR(angleOf(*s, "arm"), 0, 1e-4);
}

// 4.0 files keep deform keys under "deform", as 3.x did, with 4.x curves; 4.1 moved them under
// "attachments". Both offset the mesh's second vertex (10, 0) by (5, 5), fading out over a second.
TEST_F(SkeletonFiles, FourZeroDeformKeysAreRead) {
    const std::string rig =
        R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1],
        "triangles": [0, 1, 2], "vertices": [0, 0, 10, 0, 0, 10]}}}}], )";
    const std::string keys = R"([{"offset": 2, "vertices": [5, 5]}, {"time": 1}])";
    const std::string files[] = {
        R"({"skeleton": {"spine": "4.0.64"}, )" + rig +
            R"("animations": {"wave": {"deform": {"default": {"s": {"m": )" + keys + "}}}}}}",
        R"({"skeleton": {"spine": "4.1.20"}, )" + rig +
            R"("animations": {"wave": {"attachments": {"default": {"s": {"m": {"deform": )" + keys +
            "}}}}}}}",
    };
    for (const std::string& json : files) {
        SkeletonAnimation* s = add(json);
        ASSERT_TRUE(s->setAnimation(0, "wave", false));
        s->step(0.5f);
        DrawList list;
        s->draw(list, Affine{}, 1);
        ASSERT_EQ(list.vertices().size(), 3u);
        EXPECT_NEAR(list.vertices()[1].position.x, 12.5f, 1e-4);
        EXPECT_NEAR(list.vertices()[1].position.y, 2.5f, 1e-4);
        drop(s);
    }
}

// 2.x poses by world angle and world scale: a child adds its rotation to the parent's world rotation and
// multiplies the parent's world scales into its own (as its switches allow), never skewed by the parent.
// The parent is turned 90 and scaled (2, 1): its x axis is (0, 2), its y axis (-1, 0), so a child 10
// along it sits at (0, 20). Turned 45 more, the child's axes are 2 (cos 135, sin 135) and
// (-sin 135, cos 135); without the parent's scale, unit ones; without its rotation, at 30: 2 (cos 30,
// sin 30) and (-sin 30, cos 30). The later maths would skew the first and turn the second to 26.57.
TEST_F(SkeletonFiles, TwoXFilesInheritAsTwoXDid) {
    const std::string rig = R"("bones": [{"name": "root"},
        {"name": "p", "parent": "root", "rotation": 90, "scaleX": 2, "scaleY": 1},
        {"name": "n", "parent": "p", "x": 10, "rotation": 45},
        {"name": "s", "parent": "p", "x": 10, "rotation": 45, "inheritScale": false},
        {"name": "r", "parent": "p", "x": 10, "rotation": 30, "inheritRotation": false}]})";
    constexpr float kH = 0.70710678f;
    // An editor build of those years wrote "Dev" for its version.
    for (const char* version : {"2.1.27", "Dev"}) {
        SCOPED_TRACE(version);
        SkeletonAnimation* s = add(std::string(R"({"skeleton": {"spine": ")") + version + "\"}, " + rig);
        expectAxes(*s, "n", {0, 20}, {-2 * kH, 2 * kH}, {-kH, -kH});
        expectAxes(*s, "s", {0, 20}, {-kH, kH}, {-kH, -kH});
        expectAxes(*s, "r", {0, 20}, {2 * kCos30, 1}, {-0.5f, kCos30});
        drop(s);
    }
}

// A sword bone and a lift constraint that only the knight skin brings: with the default skin shown the
// blade (whose picture the default skin holds) is not drawn and the arm stays at the origin; with the
// knight's, the blade draws and the arm is lifted to its target at (0, 50).
TEST_F(SkeletonFiles, SkinBonesAndConstraintsActOnlyWithTheirSkin) {
    SkeletonAnimation* s = add(R"({"skeleton": {"spine": "4.1.20"},
      "bones": [{"name": "root"}, {"name": "sword", "parent": "root", "x": 10, "skin": true},
                {"name": "arm", "parent": "root"}, {"name": "t", "parent": "root", "y": 50}],
      "slots": [{"name": "body", "bone": "root", "attachment": "a"}, {"name": "blade", "bone": "sword", "attachment": "a"}],
      "transform": [{"name": "lift", "bones": ["arm"], "target": "t", "skin": true,
                     "mixRotate": 0, "mixX": 1, "mixScaleX": 0, "mixShearY": 0}],
      "skins": [{"name": "default", "attachments": {"body": {"a": {"width": 16, "height": 8}},
                                                   "blade": {"a": {"width": 16, "height": 8}}}},
                {"name": "knight", "bones": ["sword"], "transform": ["lift"]}]})");
    EXPECT_EQ(quadUs(*s).size(), 1u);
    EXPECT_NEAR(pointOf(*s, "arm", {0, 0}).y, 0, 1e-4);
    ASSERT_TRUE(s->setSkin("knight"));
    EXPECT_EQ(quadUs(*s).size(), 2u);
    EXPECT_NEAR(pointOf(*s, "arm", {0, 0}).y, 50, 1e-4);
    ASSERT_TRUE(s->setSkin("default"));
    EXPECT_EQ(quadUs(*s).size(), 1u);
}

// Three bones 50 long, end to end along x, laid along a straight path up the y axis from (0, 0) to
// (0, 300) (handles a third of the way along, so distance and the curve's parameter agree).
//  - tangent, fixed position 20, length spacing 10: each next bone (50 + 10) further: 20, 80, 140, all
//    turned to the path's 90 degrees;
//  - chain: turned towards the next place (also 90), and each next bone starts at the tip of the one
//    before: 20, 70, 120;
//  - percent position 0.5 and percent spacing 0.1 of the 300: 150, 180, 210;
//  - before the start (-30, fixed spacing 40): straight on back along the first handle: -30, 10, 50;
//  - the position keyed from 0 to 100 over a second, at half a second: 50, 110, 170;
//  - the path moved 10 to the right by deform keys: the same as tangent, at x 10.
// Then a path that turns right at (0, 300) and runs on to (300, 300): fixed position 350 and length
// spacing 10 put the bones on the second curve at x 50, 110, 170, turned to 0 degrees. Without constant
// speed the file's lengths say where each curve ends (here 150 and 300): 175 is a sixth of the way along
// the second curve (x 50), 235 is 85/150 of it (170) and 295 is 145/150 (290).
TEST_F(SkeletonFiles, PathConstraintsLayBonesAlongThePath) {
    const std::string line =
        R"("vertexCount": 6, "lengths": [300], "vertices": [0, -100, 0, 0, 0, 100, 0, 200, 0, 300, 0, 400])";
    const std::string corner =
        R"("vertexCount": 9, "vertices": [0, -100, 0, 0, 0, 100, 0, 200, 0, 300, 100, 300, 200, 300, 300, 300, 400, 300])";
    auto rig = [&](const std::string& modes, const std::string& animations = "{}",
                   const std::string* shape = nullptr) {
        return R"({"skeleton": {"spine": "4.1.20"}, "bones": [{"name": "root"},
            {"name": "b1", "parent": "root", "length": 50}, {"name": "b2", "parent": "b1", "x": 50, "length": 50},
            {"name": "b3", "parent": "b2", "x": 50, "length": 50}],
          "slots": [{"name": "track", "bone": "root", "attachment": "line"}],
          "skins": [{"name": "default", "attachments": {"track": {"line": {"type": "path", )" +
               (shape ? *shape : line) + R"(}}}}],
          "path": [{"name": "lay", "bones": ["b1", "b2", "b3"], "target": "track", )" +
               modes + "}], \"animations\": " + animations + "}";
    };
    const std::string measured = corner + R"(, "lengths": [150, 300], "constantSpeed": false)";
    const std::string even = corner + R"(, "lengths": [300, 600])";
    struct Case {
        const char* what;
        std::string json;
        float y[3];
        float x[3] = {0, 0, 0};
        bool across = false;
    };
    const Case cases[] = {
        {"second curve",
         rig(R"("positionMode": "fixed", "position": 350, "spacing": 10)", "{}", &even),
         {300, 300, 300},
         {50, 110, 170},
         true},
        {"measured lengths",
         rig(R"("positionMode": "fixed", "position": 175, "spacing": 10)", "{}", &measured),
         {300, 300, 300},
         {50, 170, 290},
         true},
        {"tangent", rig(R"("positionMode": "fixed", "position": 20, "spacing": 10)"), {20, 80, 140}},
        {"chain",
         rig(R"("positionMode": "fixed", "position": 20, "spacing": 10, "rotateMode": "chain")"),
         {20, 70, 120}},
        {"percent", rig(R"("position": 0.5, "spacingMode": "percent", "spacing": 0.1)"), {150, 180, 210}},
        {"before the start",
         rig(R"("positionMode": "fixed", "position": -30, "spacingMode": "fixed", "spacing": 40)"),
         {-30, 10, 50}},
        // Deform keys move the path itself: 10 to the right.
        {"deformed path",
         rig(R"("positionMode": "fixed", "position": 20, "spacing": 10)",
             R"({"a": {"attachments": {"default": {"track": {"line": {"deform": [{"vertices": [10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0]}]}}}}}})"),
         {20, 80, 140},
         {10, 10, 10}},
        {"keyed position",
         rig(R"("positionMode": "fixed", "spacing": 10)",
             R"({"a": {"path": {"lay": {"position": [{"value": 0}, {"time": 1, "value": 100}]}}}})"),
         {50, 110, 170}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonAnimation* s = add(c.json);
        if (s->hasAnimation("a")) {
            ASSERT_TRUE(s->setAnimation(0, "a", false));
            s->step(0.5f);
        }
        const char* names[3] = {"b1", "b2", "b3"};
        for (int i = 0; i < 3; ++i) {
            if (c.across)
                expectAxes(*s, names[i], {c.x[i], c.y[i]}, {1, 0}, {0, 1});
            else
                expectAxes(*s, names[i], {c.x[i], c.y[i]}, {0, 1}, {-1, 0});
        }
        drop(s);
    }
}

// A spring with no strength under gravity 10 (in the skeleton's reference scale of 100: 1000 a second
// squared), stepped at 60 a second from the pose it was made in. Each step adds -1000/60 to the speed and
// then the speed / 60 to the offset: after one frame -1000/3600, after two -3000/3600, after three
// -6000/3600. Two frames in one step of 1/30 pose the same as two of 1/60. A bone with half the inertia
// and no spring, moved 1 a frame by its animation, lags half of it behind: n/2 after n frames.
TEST_F(SkeletonFiles, PhysicsSpringsStepAtTheirOwnRate) {
    const std::string rig = R"({"skeleton": {"spine": "4.2.11"}, "bones": [{"name": "root"},
        {"name": "tail", "parent": "root", "length": 10}, {"name": "tip", "parent": "tail", "x": 10},
        {"name": "ear", "parent": "root"}],
      "physics": [{"name": "fall", "bone": "tail", "y": 1, "strength": 0, "gravity": 10},
                  {"name": "lag", "bone": "ear", "x": 1, "strength": 0, "inertia": 0.5}],
      "animations": {"walk": {"bones": {"ear": {"translate": [{"x": 0}, {"time": 1, "x": 60}]}}}}})";
    SkeletonAnimation* s = add(rig);
    ASSERT_TRUE(s->setAnimation(0, "walk", false));
    const float fall[3] = {-1000.0f / 3600, -3000.0f / 3600, -6000.0f / 3600};
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f + 1);
        s->step(fx_test::kDt);
        EXPECT_NEAR(pointOf(*s, "tail", {0, 0}).y, fall[f], 1e-4);
        EXPECT_NEAR(pointOf(*s, "tip", {0, 0}).y, fall[f], 1e-4);  // what hangs from it goes with it
        EXPECT_NEAR(pointOf(*s, "ear", {0, 0}).x, static_cast<float>(f + 1) * 0.5f, 1e-3);
    }
    drop(s);
    SkeletonAnimation* once = add(rig);
    once->step(2 * fx_test::kDt);
    EXPECT_NEAR(pointOf(*once, "tail", {0, 0}).y, fall[1], 1e-4);
    // Posing in place (a new animation) moves no spring on.
    ASSERT_TRUE(once->setAnimation(0, "walk", false));
    EXPECT_NEAR(pointOf(*once, "tail", {0, 0}).y, fall[1], 1e-4);
}

// A sequence of three frames f1, f2, f3 (at u 0.5, 0.625, 0.75 of the page) shows its setup frame (the
// second) until keyed. Looping a frame every half second: f1, f2, f3, f1 at 0, 0.5, 1, 1.5; back and forth
// from the first: f1, f2, f3, f2, f1 at 0 to 2; once, in reverse, from the second: f2, f1 and then f1.
// (A key at 3 seconds gives each animation its length: time stops at an animation's end.)
TEST_F(SkeletonFiles, AttachmentSequencesShowTheirFrames) {
    SkeletonAnimation* s = add(R"({"skeleton": {"spine": "4.1.20"}, "bones": [{"name": "root"}],
      "slots": [{"name": "s", "bone": "root", "attachment": "f"}],
      "skins": [{"name": "default", "attachments": {"s": {"f": {"width": 8, "height": 8,
        "sequence": {"count": 3, "start": 1, "setup": 1}}}}}],
      "animations": {
        "loop": {"bones": {"root": {"rotate": [{"time": 3, "value": 0}]}}, "attachments": {"default": {"s": {"f": {"sequence": [{"mode": "loop", "delay": 0.5}]}}}}},
        "bounce": {"bones": {"root": {"rotate": [{"time": 3, "value": 0}]}}, "attachments": {"default": {"s": {"f": {"sequence": [{"mode": "pingpong", "delay": 0.5}]}}}}},
        "back": {"bones": {"root": {"rotate": [{"time": 3, "value": 0}]}}, "attachments": {"default": {"s": {"f": {"sequence": [{"mode": "onceReverse", "index": 1, "delay": 0.5}]}}}}}
      }})");
    EXPECT_EQ(quadUs(*s), (std::vector<float>{0.625f}));
    struct Case {
        const char* animation;
        std::vector<float> us;  // at 0, 0.5, 1, ...
    };
    const Case cases[] = {
        {"loop", {0.5f, 0.625f, 0.75f, 0.5f}},
        {"bounce", {0.5f, 0.625f, 0.75f, 0.625f, 0.5f}},
        {"back", {0.625f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        ASSERT_TRUE(s->setAnimation(0, c.animation, false));
        for (std::size_t i = 0; i < c.us.size(); ++i) {
            EXPECT_EQ(quadUs(*s), (std::vector<float>{c.us[i]})) << "at " << 0.5 * static_cast<double>(i);
            s->step(0.5f);
        }
    }
}

// Two-colour keys move the light colour (the slot's tint) and the dark one together: from light red and
// dark green to light blue at alpha 128 and dark blue, half way is light (0.5, 0, 0.5) at alpha
// (1 + 128/255) / 2 and dark (0, 0.5, 0.5), written the 4.x way (rgba2; rgb2 leaves the alpha alone)
// or the 3.x way (twoColor).
TEST_F(SkeletonFiles, TwoColourKeysMoveTheLightAndTheDarkColour) {
    const std::string slots =
        R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "ffffff40", "dark": "000000"}], )";
    const std::string files[] = {
        R"({"skeleton": {"spine": "4.1.20"}, )" + slots +
            R"("animations": {"a": {"slots": {"s": {"rgba2": [{"light": "ff0000ff", "dark": "00ff00"},
              {"time": 1, "light": "0000ff80", "dark": "0000ff"}]}}}}})",
        R"({"skeleton": {"spine": "4.1.20"}, )" + slots +
            R"("animations": {"a": {"slots": {"s": {"rgb2": [{"light": "ff0000", "dark": "00ff00"},
              {"time": 1, "light": "0000ff", "dark": "0000ff"}]}}}}})",
        R"({"skeleton": {"spine": "3.8.99"}, )" + slots +
            R"("animations": {"a": {"slots": {"s": {"twoColor": [{"time": 0, "light": "ff0000ff", "dark": "00ff00"},
              {"time": 1, "light": "0000ff80", "dark": "0000ff"}]}}}}})",
    };
    const float alphas[] = {(1 + 128.0f / 255) / 2, 64.0f / 255, (1 + 128.0f / 255) / 2};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SkeletonAnimation* s = add(files[i]);
        EXPECT_EQ(s->slotDarkColor("s").g, 0);
        ASSERT_TRUE(s->setAnimation(0, "a", false));
        s->step(0.5f);
        const Color4F light = s->slotColor("s"), dark = s->slotDarkColor("s");
        EXPECT_NEAR(light.r, 0.5f, 1e-5);
        EXPECT_NEAR(light.g, 0, 1e-5);
        EXPECT_NEAR(light.b, 0.5f, 1e-5);
        EXPECT_NEAR(light.a, alphas[i], 1e-5);
        EXPECT_NEAR(dark.r, 0, 1e-5);
        EXPECT_NEAR(dark.g, 0.5f, 1e-5);
        EXPECT_NEAR(dark.b, 0.5f, 1e-5);
        drop(s);
    }
}

// Keys for every spring at once (under "") move only the settings a spring takes from them: gravity keyed
// to 0 stills the spring that takes global gravity, the other falls -1000/3600 in its first frame as
// above; keys under a spring's own name (strength 0 to 6000 in a second on "held", with gravity 10) reach
// it whatever its flags.
TEST_F(SkeletonFiles, PhysicsKeysForAllMoveWhatEachTakesFromThem) {
    SkeletonAnimation* s = add(R"({"skeleton": {"spine": "4.2.11"}, "bones": [{"name": "root"},
        {"name": "a", "parent": "root"}, {"name": "b", "parent": "root"}, {"name": "c", "parent": "root"}],
      "physics": [{"name": "still", "bone": "a", "y": 1, "strength": 0, "gravity": 10, "gravityGlobal": true},
                  {"name": "falls", "bone": "b", "y": 1, "strength": 0, "gravity": 10},
                  {"name": "held", "bone": "c", "y": 1, "strength": 50, "gravity": 10}],
      "animations": {"calm": {"physics": {"": {"gravity": [{"value": 0}]},
                                          "held": {"strength": [{"value": 0}, {"time": 1, "value": 6000}]}}}}})");
    ASSERT_TRUE(s->setAnimation(0, "calm", false));
    s->step(fx_test::kDt);
    EXPECT_NEAR(pointOf(*s, "a", {0, 0}).y, 0, 1e-6);
    EXPECT_NEAR(pointOf(*s, "b", {0, 0}).y, -1000.0f / 3600, 1e-4);
    // At 1/60 s the strength is 100, but the offset is still 0 when the pull is reckoned: it falls as the
    // free one does.
    EXPECT_NEAR(pointOf(*s, "c", {0, 0}).y, -1000.0f / 3600, 1e-4);
    s->step(fx_test::kDt);
    // Second frame: the strength is 200; the speed gains -(1000 + (-1000/3600) 200) / 60.
    const float off = -1000.0f / 3600, speed = -1000.0f / 60 - (1000 + off * 200) / 60;
    EXPECT_NEAR(pointOf(*s, "c", {0, 0}).y, off + speed / 60, 1e-4);
}

// The target sits at (50, 0) turned 90 with scale x 2; the bone b at the origin, its child c 10 along it.
//  - relative, in the world: the target's 90 degrees and its place are added: b at (50, 0) turned 90,
//    c at (50, 10);
//  - relative, local: half the target's rotation (45) and all of its x are added, and its scale x (2)
//    multiplies b's: b at (50, 0), x axis 2 (cos 45, sin 45), c at (50, 0) + 10 of that;
//  - local: all of the rotation (90) and half the position: b at (25, 0) turned 90, c at (25, 10).
TEST_F(SkeletonFiles, LocalAndRelativeTransformConstraints) {
    auto rig = [](const std::string& constraint) {
        return R"({"skeleton": {"spine": "4.1.20"}, "bones": [{"name": "root"},
            {"name": "t", "parent": "root", "x": 50, "rotation": 90, "scaleX": 2},
            {"name": "b", "parent": "root"}, {"name": "c", "parent": "b", "x": 10}],
          "transform": [{"name": "follow", "bones": ["b"], "target": "t", )" +
               constraint + "}]}";
    };
    constexpr float kH = 0.70710678f;
    struct Case {
        const char* what;
        std::string json;
        Vec2 b, bx, by, c;
    };
    const Case cases[] = {
        {"relative",
         rig(R"("relative": true, "mixRotate": 1, "mixX": 1, "mixScaleX": 0, "mixShearY": 0)"),
         {50, 0},
         {0, 1},
         {-1, 0},
         {50, 10}},
        {"relative local",
         rig(R"("local": true, "relative": true, "mixRotate": 0.5, "mixX": 1, "mixScaleX": 1, "mixScaleY": 0, "mixShearY": 0)"),
         {50, 0},
         {2 * kH, 2 * kH},
         {-kH, kH},
         {50 + 20 * kH, 20 * kH}},
        {"local",
         rig(R"("local": true, "mixRotate": 1, "mixX": 0.5, "mixScaleX": 0, "mixShearY": 0)"),
         {25, 0},
         {0, 1},
         {-1, 0},
         {25, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonAnimation* s = add(c.json);
        expectAxes(*s, "b", c.b, c.bx, c.by);
        const Vec2 at = pointOf(*s, "c", {0, 0});
        EXPECT_NEAR(at.x, c.c.x, 1e-3);
        EXPECT_NEAR(at.y, c.c.y, 1e-3);
        drop(s);
    }
}

// A parent mirrored in x (scale -1) and one turned 90 degrees and doubled; children at x = 10 turned 30.
TEST_F(SkeletonFiles, InheritanceModesTakeOnlyWhatTheySay) {
    SkeletonAnimation* s = add(R"({"bones": [{"name": "root"},
        {"name": "flip", "parent": "root", "scaleX": -1},
        {"name": "hat", "parent": "flip", "x": 10, "rotation": 30, "transform": "noRotationOrReflection"},
        {"name": "arm", "parent": "flip", "x": 10, "rotation": 30},
        {"name": "turned", "parent": "root", "rotation": 90, "scaleX": 2, "scaleY": 2},
        {"name": "fixed", "parent": "turned", "x": 10, "rotation": 30, "transform": "onlyTranslation"},
        {"name": "unscaled", "parent": "turned", "x": 10, "rotation": 30, "transform": "noScale"},
        {"name": "old", "parent": "turned", "x": 10, "rotation": 30, "inheritScale": false}]})");
    // Mirrored: the plain child turns the other way and is mirrored too; the hat keeps 30 degrees upright.
    expectAxes(*s, "arm", {-10, 0}, {-kCos30, 0.5f}, {0.5f, kCos30});
    expectAxes(*s, "hat", {-10, 0}, {kCos30, 0.5f}, {-0.5f, kCos30});
    // Turned and doubled: the position comes through it, (0, 20); only-translation keeps 30 degrees and
    // scale 1; no-scale turns with the parent to 120 degrees at scale 1 (the older switch means the same).
    expectAxes(*s, "fixed", {0, 20}, {kCos30, 0.5f}, {-0.5f, kCos30});
    expectAxes(*s, "unscaled", {0, 20}, {-0.5f, kCos30}, {-kCos30, -0.5f});
    expectAxes(*s, "old", {0, 20}, {-0.5f, kCos30}, {-kCos30, -0.5f});
}

// Three vertices: one on bone a at its origin, one on bone b (100 to the right), one half on each at
// a(50, 50) and b(-50, 50), which both put it at (50, 50). Lifting b by 20 moves the second vertex to
// (100, 20) and the third to half of (50, 50) plus half of (50, 70): (50, 60).
TEST_F(SkeletonFiles, WeightedMeshFollowsItsBonesAndDeformKeysOffsetAMesh) {
    SkeletonAnimation* s = add(R"({
      "bones": [{"name": "root"}, {"name": "a", "parent": "root"}, {"name": "b", "parent": "root", "x": 100}],
      "slots": [{"name": "skin", "bone": "root", "attachment": "m"}, {"name": "flag", "bone": "a", "attachment": "f"}],
      "skins": {"default": {
        "skin": {"m": {"type": "mesh", "uvs": [0, 1, 1, 1, 0.5, 0], "triangles": [0, 1, 2], "hull": 3,
                       "vertices": [1, 1, 0, 0, 1, 1, 2, 0, 0, 1, 2, 1, 50, 50, 0.5, 2, -50, 50, 0.5]}},
        "flag": {"f": {"type": "mesh", "path": "m", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [2, 1, 0],
                       "vertices": [0, 0, 10, 0, 0, 10]}}
      }},
      "animations": {
        "lift": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "y": 20}]}}},
        "wave": {"deform": {"default": {"flag": {"f": [{"time": 0, "offset": 2, "vertices": [5, 5]}, {"time": 1}]}}}}
      }
    })");
    s->setPosition(0, 0);
    auto vertices = [&] {
        DrawList list;
        s->draw(list, s->nodeToWorld(), 1);
        EXPECT_EQ(list.batches().size(), 1u);
        EXPECT_EQ(list.indices(), (std::vector<int>{0, 1, 2, 5, 4, 3}));
        return list.vertices();
    };
    std::vector<DrawVertex> v = vertices();
    ASSERT_EQ(v.size(), 6u);
    const Vec2 setup[6] = {{0, 0}, {100, 0}, {50, 50}, {0, 0}, {10, 0}, {0, 10}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[i].position.x, setup[i].x, 1e-3) << i;
        EXPECT_NEAR(v[i].position.y, setup[i].y, 1e-3) << i;
    }
    // The mesh picture "m" lies at (0, 8) to (32, 32) of the 64 x 32 page.
    EXPECT_NEAR(v[0].uv.x, 0, 1e-6);
    EXPECT_NEAR(v[0].uv.y, 1, 1e-6);
    EXPECT_NEAR(v[1].uv.x, 0.5f, 1e-6);
    EXPECT_NEAR(v[2].uv.x, 0.25f, 1e-6);
    EXPECT_NEAR(v[2].uv.y, 0.25f, 1e-6);

    ASSERT_TRUE(s->setAnimation(0, "lift", false));
    v = vertices();
    EXPECT_NEAR(v[1].position.x, 100, 1e-3);
    EXPECT_NEAR(v[1].position.y, 20, 1e-3);
    EXPECT_NEAR(v[2].position.x, 50, 1e-3);
    EXPECT_NEAR(v[2].position.y, 60, 1e-3);

    // The deform key offsets the flag's second vertex by (5, 5), fading to nothing at the next key.
    ASSERT_TRUE(s->setAnimation(1, "wave", false));
    v = vertices();
    EXPECT_NEAR(v[4].position.x, 15, 1e-3);
    EXPECT_NEAR(v[4].position.y, 5, 1e-3);
    EXPECT_NEAR(v[5].position.y, 10, 1e-3);
    s->step(0.5f);
    v = vertices();
    EXPECT_NEAR(v[4].position.x, 12.5f, 1e-3);
    EXPECT_NEAR(v[4].position.y, 2.5f, 1e-3);
}

constexpr const char* kStage = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "a", "bone": "root", "attachment": "r", "blend": "additive"},
            {"name": "b", "bone": "root", "attachment": "r", "color": "ffffff80"},
            {"name": "c", "bone": "root", "attachment": "r", "blend": "multiply"}],
  "skins": {"default": {"a": {"r": {"width": 16, "height": 8, "path": "a", "x": -20}},
                        "b": {"r": {"width": 16, "height": 8, "path": "a"}},
                        "c": {"r": {"width": 16, "height": 8, "path": "a", "x": 20}}}},
  "events": {"step": {"int": 1, "string": "left"}},
  "animations": {
    "shuffle": {"drawOrder": [{"time": 1, "offsets": [{"slot": "a", "offset": 2}]}, {"time": 2}]},
    "walk": {"bones": {"root": {"rotate": [{"time": 1, "angle": 0}]}},
             "events": [{"time": 0, "name": "step"}, {"time": 0.5, "name": "step", "int": 2}]}
  }
})";

struct Drawn {
    float x;  // centre of the quad
    BlendMode blend;
    Color4B color;
};
std::vector<Drawn> drawn(const SkeletonAnimation& s) {
    DrawList list;
    s.draw(list, s.nodeToWorld(), 1);
    std::vector<Drawn> out;
    for (const DrawBatch& b : list.batches()) {
        for (std::uint32_t i = 0; i < b.vertexCount; i += 4) {
            const DrawVertex* q = &list.vertices()[b.firstVertex + i];
            out.push_back({(q[0].position.x + q[1].position.x) / 2, b.blend, q[0].color});
        }
    }
    return out;
}

// Moving slot a two places on puts it after b and c; a key without offsets is the setup order again.
TEST_F(SkeletonFiles, DrawOrderKeysAndSlotBlendModes) {
    SkeletonAnimation* s = add(kStage);
    ASSERT_TRUE(s->setAnimation(0, "shuffle", false));
    const struct {
        float time;
        std::vector<int> order;
    } keys[] = {{0.5f, {0, 1, 2}}, {1.5f, {1, 2, 0}}, {2.5f, {0, 1, 2}}};
    float at = 0;
    for (const auto& k : keys) {
        s->step(k.time - at);
        at = k.time;
        EXPECT_EQ(std::vector<int>(s->drawOrder().begin(), s->drawOrder().end()), k.order) << k.time;
    }
    s->setAnimation(0, "shuffle", false);
    s->step(1.5f);
    std::vector<Drawn> d = drawn(*s);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_NEAR(d[0].x, 0, 1e-3);
    EXPECT_EQ(d[0].blend, BlendMode::Normal);
    EXPECT_EQ(d[0].color, (Color4B{255, 255, 255, 128}));
    EXPECT_NEAR(d[1].x, 20, 1e-3);
    EXPECT_EQ(d[1].blend, BlendMode::Multiply);
    EXPECT_NEAR(d[2].x, -20, 1e-3);
    EXPECT_EQ(d[2].blend, BlendMode::Additive);
    drop(s);

    // A premultiplied page: colours carry rgb times alpha, and the blends say so.
    s = add(kStage, true);
    d = drawn(*s);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].blend, BlendMode::PremultipliedAdditive);
    EXPECT_EQ(d[1].blend, BlendMode::PremultipliedNormal);
    EXPECT_EQ(d[1].color, (Color4B{128, 128, 128, 128}));
    EXPECT_EQ(d[2].blend, BlendMode::Multiply);
}

// Area and horizontal extent of the triangles [from, to) of a draw list's indices.
struct Cut {
    float area = 0, minX = 1e9f, maxX = -1e9f;
};
Cut cutOf(const std::vector<DrawVertex>& v, const std::vector<int>& idx, std::size_t from, std::size_t to) {
    Cut c;
    for (std::size_t t = from; t + 2 < to; t += 3) {
        const Vec2 a = v[static_cast<std::size_t>(idx[t])].position;
        const Vec2 b = v[static_cast<std::size_t>(idx[t + 1])].position;
        const Vec2 d = v[static_cast<std::size_t>(idx[t + 2])].position;
        c.area += std::fabs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
        for (const Vec2 p : {a, b, d}) c.minX = std::min(c.minX, p.x), c.maxX = std::max(c.maxX, p.x);
    }
    return c;
}

// A 16 x 8 picture centred on the origin, cut by a square over x >= 0 (half of it: 64), or by an L-shape
// that leaves out the quarter x >= 0, y >= 0 (three quarters: 96; listed from a corner that cannot see
// the whole L, so that a plain fan of it would be wrong). The slot after the clipping's end is
// whole again (128).
TEST_F(SkeletonFiles, ClippingCutsTheSlotsUpToItsEnd) {
    const struct {
        const char* what;
        const char* polygon;
        float area, minX;
    } cases[] = {
        {"square", R"("vertexCount": 4, "vertices": [0, -10, 20, -10, 20, 10, 0, 10])", 64, 0},
        {"L-shape, clockwise",
         R"("vertexCount": 6, "vertices": [10, 0, 10, -10, -10, -10, -10, 10, 0, 10, 0, 0])", 96, -8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonAnimation* s = add(std::string(R"({"bones": [{"name": "root"}],
          "slots": [{"name": "mask", "bone": "root", "attachment": "clip"}, {"name": "q", "bone": "root", "attachment": "r"},
                    {"name": "after", "bone": "root", "attachment": "r"}],
          "skins": {"default": {"mask": {"clip": {"type": "clipping", "end": "q", )") +
                                   c.polygon + R"(}},
            "q": {"r": {"width": 16, "height": 8, "path": "a"}}, "after": {"r": {"width": 16, "height": 8, "path": "a"}}}}})");
        DrawList list;
        s->draw(list, s->nodeToWorld(), 1);
        ASSERT_EQ(list.batches().size(), 1u);
        const std::vector<int>& idx = list.indices();
        ASSERT_GE(idx.size(), 6u);
        const Cut clipped = cutOf(list.vertices(), idx, 0, idx.size() - 6);
        const Cut whole = cutOf(list.vertices(), idx, idx.size() - 6, idx.size());
        EXPECT_NEAR(clipped.area, c.area, 1e-3);
        EXPECT_NEAR(clipped.minX, c.minX, 1e-4);
        EXPECT_NEAR(clipped.maxX, 8, 1e-4);
        EXPECT_NEAR(whole.area, 128, 1e-3);
        // Where the cut crosses the picture the page position is interpolated: x = 0 is half way across
        // region a (u from 0 to 0.25).
        for (std::size_t i = 0; i + 4 < list.vertices().size(); ++i) {
            const DrawVertex& v = list.vertices()[i];
            if (std::fabs(v.position.x) < 1e-4f) {
                EXPECT_NEAR(v.uv.x, 0.125f, 1e-5);
            }
        }
        drop(s);
    }
}

TEST_F(SkeletonFiles, EventKeysReachTheListenerEachTimeTheyArePassed) {
    struct Heard {
        int track;
        std::string name;
        int value;
        std::string text;
        float time;
    };
    for (const bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        SkeletonAnimation* s = add(kStage);
        std::vector<Heard> heard;
        s->setEventListener([&](int track, const SkeletonAnimation::Event& e) {
            heard.push_back({track, std::string(e.name), e.intValue, std::string(e.stringValue), e.time});
        });
        ASSERT_TRUE(s->setAnimation(2, "walk", loop));
        EXPECT_TRUE(heard.empty());  // nothing until a frame plays
        frames(1);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].track, 2);
        EXPECT_EQ(heard[0].name, "step");
        EXPECT_EQ(heard[0].value, 1);  // the event's own value
        EXPECT_EQ(heard[0].text, "left");
        frames(29);  // 0.5 s
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[1].value, 2);  // the key's value
        EXPECT_EQ(heard[1].time, 0.5f);
        frames(61);  // a frame past 1.5 s: once more round when looping
        EXPECT_EQ(heard.size(), loop ? 4u : 2u);
        drop(s);
    }
}

}  // namespace
}  // namespace eng
