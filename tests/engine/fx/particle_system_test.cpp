/*
 * Runs ParticleSystem for exact numbers of fixed steps and compares live counts, positions and
 * drawn quads with values worked out by hand. A test changes entries in the plainEmitter map, then
 * add writes the map out as a plist, creates the system from it and hangs it under the stage's
 * layer, so settings must be in the map before add. From there frames(n) advances time, and the
 * test reads the particles or draws them into a DrawList. Tests that loop over cases on the shared
 * layer mostly remove the system and run one more frame before the next case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/draw_list.h"
#include "engine/scene/particle_system.h"
#include "tests/engine/fx/fx_files.h"

namespace eng {
namespace {

using fx_test::FxStage;
using fx_test::kDt;
using fx_test::Keys;
using fx_test::plainEmitter;
using fx_test::plist;
using Type = ParticleSystem::PositionType;

struct ParticleTest : FxStage {
    // Each call replaces the description under the same file name. The position is set before the
    // node joins the layer, so the first particle is already emitted from there. The layer takes
    // ownership and the returned pointer is only borrowed.
    ParticleSystem* add(const Keys& keys, Vec2 pos = {100, 200}) {
        write("p.plist", plist(keys));
        auto sys = ParticleSystem::create("p.plist");
        sys->setPosition(pos);
        return layer->addChild(std::move(sys));
    }
};

// The rate is in particles per second and the life in seconds; expected counts the particles still
// alive after the given frames.
struct EmissionCase {
    const char* what;
    float rate, life;
    int maxParticles, frames, expected;
};

TEST_F(ParticleTest, EmissionCountsFollowRateCapAndLifespan) {
    // At 10 per second one particle is born every 6 frames. In the last case a life of 0.52 s
    // covers 31 steps, and a particle takes its first step on the frame it is born. After frame
    // 120 those born on frames 90, 96, 102, 108, 114 and 120 remain: the oldest has taken 31
    // steps, while the one from frame 84 has taken 37 and is gone.
    const EmissionCase cases[] = {
        {"first particle after a tenth of a second", 10, 10, 100, 5, 0},
        {"one at a tenth", 10, 10, 100, 6, 1},
        {"ten in a second", 10, 10, 100, 60, 10},
        {"capped by maxParticles", 60, 10, 5, 60, 5},
        {"steady state: only those younger than the lifespan", 10, 0.52f, 100, 120, 6},
    };
    for (const EmissionCase& c : cases) {
        SCOPED_TRACE(c.what);
        Keys k = plainEmitter();
        k["emissionRate"] = std::to_string(c.rate);
        k["particleLifespan"] = std::to_string(c.life);
        k["maxParticles"] = std::to_string(c.maxParticles);
        ParticleSystem* sys = add(k);
        frames(c.frames);
        EXPECT_EQ(sys->particleCount(), c.expected);
        sys->removeFromParent();
        frames(1);
    }
}

TEST_F(ParticleTest, EmissionWithoutRateKeyUsesMaxOverLifespan) {
    Keys k = plainEmitter();
    // The plain description carries a rate, which has to go for the fallback to apply. Then 20 / 2
    // gives 10 per second, so 30 frames give 5, none old enough to die.
    k.erase("emissionRate");
    k["maxParticles"] = "20";
    k["particleLifespan"] = "2";  // 10 per second
    ParticleSystem* sys = add(k);
    frames(30);
    EXPECT_EQ(sys->particleCount(), 5);
}

struct PathCase {
    float nodeRotation;  // clockwise
    int frames;
};

TEST_F(ParticleTest, OneParticleUnderGravityFollowsTheStepExactly) {
    // Velocity gains gravity * dt before each move: after n steps the offset is
    // n * v0 * dt + g * dt^2 * n (n + 1) / 2.
    const PathCase cases[] = {{0, 1}, {0, 30}, {0, 90}, {90, 30}, {-45, 60}};
    for (const PathCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.nodeRotation << " frames " << c.frames);
        Keys k = plainEmitter();
        k["gravityx"] = "10";
        k["gravityy"] = "-50";
        ParticleSystem* sys = add(k);
        sys->setRotation(c.nodeRotation);
        frames(c.frames);
        ASSERT_EQ(sys->particleCount(), 1);
        const float n = static_cast<float>(c.frames);
        // For 30 frames n (n + 1) / 2 is 465, so y is 50 - 50 * 465 / 3600 = 43.54 and x is 1.29.
        // Moving before adding gravity would give 435 instead and shift y by 0.42, far beyond the
        // tolerance.
        const Vec2 local{10 * kDt * kDt * n * (n + 1) / 2, 100 * n * kDt - 50 * kDt * kDt * n * (n + 1) / 2};
        // The node turns clockwise, so the emission and gravity turn with it.
        const float r = c.nodeRotation * 3.14159265f / 180;
        // With y pointing up, a clockwise quarter turn maps (x, y) to (y, -x): a particle that
        // rose now travels right.
        const Vec2 turned{local.x * std::cos(r) + local.y * std::sin(r),
                          -local.x * std::sin(r) + local.y * std::cos(r)};
        const Vec2 p = sys->particle(0).position;
        EXPECT_NEAR(p.x, 100 + turned.x, 2e-3);
        EXPECT_NEAR(p.y, 200 + turned.y, 2e-3);
        sys->removeFromParent();
        frames(1);
    }
}

TEST_F(ParticleTest, RadiusModeCirclesTheSource) {
    Keys k = plainEmitter();
    k["emitterType"] = "1";
    // Equal radii keep the distance at 50 throughout, so only the angle changes.
    k["maxRadius"] = "50";
    k["minRadius"] = "50";
    k["rotatePerSecond"] = "90";
    k["angle"] = "0";
    // Radius mode circles the emitter itself: a position variance is not that mode's to use.
    k["sourcePositionVariancex"] = "40";
    k["sourcePositionVariancey"] = "40";
    ParticleSystem* sys = add(k);
    frames(60);  // a quarter turn from angle 0, where the particle starts at -radius on x
    ASSERT_EQ(sys->particleCount(), 1);
    // The particle sits at the source minus radius * (cos, sin). At 90 degrees that is (0, -50)
    // from the emitter; turning the other way would put it at y 250.
    EXPECT_NEAR(sys->particle(0).position.x, 100, 1e-3);
    EXPECT_NEAR(sys->particle(0).position.y, 200 - 50, 1e-3);
}

struct MoveCase {
    Type type;
    Vec2 expected;
};

TEST_F(ParticleTest, PositionTypesWhenTheEmitterMovesAndTurns) {
    // One particle moving right at 60 per second: one point per frame. After the first frame the emitter
    // moves from (100, 100) to (200, 100) and turns a quarter clockwise.
    const MoveCase cases[] = {
        {Type::Free, {102, 100}},      // stays where it was emitted
        {Type::Relative, {202, 100}},  // follows the emitter's position
        {Type::Grouped, {200, 98}},    // moves and turns with the emitter
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Keys k = plainEmitter();
        k["angle"] = "0";
        k["speed"] = "60";
        ParticleSystem* sys = add(k, {100, 100});
        // Set before the first frame, so the particle is emitted under the type being tested.
        sys->setPositionType(c.type);
        // The particle is born and moves one point in this same frame, reaching x 101. The second
        // step comes after the emitter has moved and turned, which is where the three types part.
        frames(1);
        sys->setPosition(200, 100);
        sys->setRotation(90);
        frames(1);
        ASSERT_EQ(sys->particleCount(), 1);
        EXPECT_NEAR(sys->particle(0).position.x, c.expected.x, 1e-3);
        EXPECT_NEAR(sys->particle(0).position.y, c.expected.y, 1e-3);
        sys->removeFromParent();
        frames(1);
    }
}

TEST_F(ParticleTest, DurationEndsEmissionThenTheLastDeathEndsTheWork) {
    Keys k = plainEmitter();
    k["maxParticles"] = "100";
    k["emissionRate"] = "10";
    k["particleLifespan"] = "1.02";
    k["duration"] = "2";
    ParticleSystem* sys = add(k);
    // Overrides the 2 seconds from the file: emission must now end on frame 30, with births on
    // frames 6, 12, 18, 24 and 30.
    sys->setDuration(0.5f);
    frames(29);
    EXPECT_TRUE(sys->isActive());
    frames(1);
    EXPECT_FALSE(sys->isActive());
    EXPECT_EQ(sys->particleCount(), 5);
    // By frame 60 the oldest particle has taken 55 of its 61 steps, so a count of 5 means no
    // births rather than births balanced by deaths.
    frames(30);
    EXPECT_EQ(sys->particleCount(), 5) << "none emitted after the end";
    EXPECT_TRUE(sys->alive());
    frames(31);  // the last one was born on frame 30 and lives 61 frames
    EXPECT_EQ(sys->particleCount(), 0);
    EXPECT_FALSE(sys->alive());
    EXPECT_FALSE(sys->hasWork());
    // A finished system stays in the tree until someone removes it, which is what lets it be
    // restarted below.
    EXPECT_EQ(sys->parent(), layer);
    DrawList list;
    sys->draw(list, sys->nodeToWorld(), 1);
    EXPECT_TRUE(list.empty());

    // Emission starts over as in a new system, with the first particle again on the sixth frame.
    sys->resetSystem();
    EXPECT_TRUE(sys->isActive());
    frames(6);
    EXPECT_EQ(sys->particleCount(), 1);
}

TEST_F(ParticleTest, StopLetsParticlesPlayOutAndPauseFreezesThem) {
    Keys k = plainEmitter();
    k["maxParticles"] = "100";
    k["emissionRate"] = "10";
    ParticleSystem* sys = add(k);
    frames(12);
    sys->stopSystem();
    EXPECT_FALSE(sys->isActive());
    // Still emitting, it would have reached 12 by now; the two born on frames 6 and 12 live on.
    frames(60);
    EXPECT_EQ(sys->particleCount(), 2);

    const Vec2 before = sys->particle(0).position;
    // While another scene is on top, frames pass for that scene only, so the position must stay
    // exactly equal, not just close.
    eng::Director::instance().pushScene(Scene::create());
    frames(30);
    EXPECT_EQ(sys->particle(0).position, before) << "paused under a pushed scene";
    eng::Director::instance().popScene();
    frames(2);
    EXPECT_GT(sys->particle(0).position.y, before.y);
}

struct BlendCase {
    int source, destination;
    BlendMode expected;
};

TEST_F(ParticleTest, DrawsOneQuadPerParticleWithBlendAndTexture) {
    write("dot.png", fx_test::pngHeader(8, 8));
    // The first two rows share source 770, so there the destination alone separates Normal from
    // Additive.
    const BlendCase cases[] = {
        {770, 771, BlendMode::Normal}, {770, 1, BlendMode::Additive}, {1, 1, BlendMode::Additive}};
    for (const BlendCase& c : cases) {
        Keys k = plainEmitter();
        // Without speed the particle stays on the emitter, so the corners can be written down
        // exactly.
        k["speed"] = "0";
        k["blendFuncSource"] = std::to_string(c.source);
        k["blendFuncDestination"] = std::to_string(c.destination);
        k["textureFileName"] = "dot.png";
        k["startColorAlpha"] = "0.5";
        ParticleSystem* sys = add(k);
        frames(1);
        EXPECT_EQ(sys->blendMode(), c.expected);
        EXPECT_EQ(sys->texture(), images::get("dot.png").id);
        DrawList list;
        sys->draw(list, sys->nodeToWorld(), 0.5f);
        ASSERT_EQ(list.batches().size(), 1u);
        EXPECT_EQ(list.batches()[0].texture, images::get("dot.png").id);
        EXPECT_EQ(list.batches()[0].blend, c.expected);
        ASSERT_EQ(list.vertices().size(), 4u);
        ASSERT_EQ(list.indices().size(), 6u);
        // A square of the start size around the emitter, in world space.
        const Vec2 expected[4] = {{95, 195}, {105, 195}, {105, 205}, {95, 205}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(list.vertices()[static_cast<std::size_t>(i)].position.x, expected[i].x, 1e-3);
            EXPECT_NEAR(list.vertices()[static_cast<std::size_t>(i)].position.y, expected[i].y, 1e-3);
        }
        // 0.5 * 0.5 * 255 is 63.75, which must round up; cutting it off would give 63.
        EXPECT_EQ(list.vertices()[0].color.a, 64) << "particle alpha times node opacity";
        // The bottom left corner has v 1, so v runs downwards from the top of the picture.
        EXPECT_EQ(list.vertices()[0].uv, (Vec2{0, 1}));
        sys->removeFromParent();
        frames(1);
    }
}

TEST_F(ParticleTest, EmbeddedTextureIsRegisteredFromMemory) {
    const auto png = fx_test::pngHeader(4, 6);
    Keys k = plainEmitter();
    // Compressed first and then turned into text, so loading has to undo the two in reverse.
    k["textureImageData"] = fx_test::base64(fx_test::gzip(png));
    ParticleSystem* sys = add(k);
    // Ids of embedded pictures are -2 or lower, which keeps them apart from kNoTexture.
    ASSERT_LE(sys->texture(), -2);
    const textures::Encoded* tex = textures::encoded(sys->texture());
    ASSERT_NE(tex, nullptr);
    // The registered bytes are the PNG itself, still encoded as a picture but with the base64 and
    // gzip layers gone.
    EXPECT_EQ(tex->bytes, png);
    EXPECT_EQ(tex->size, (Size{4, 6}));
}

// A description that is absent or has a word where a number belongs still yields a node that can
// be added, stepped and drawn, but does nothing.
TEST_F(ParticleTest, UnreadableDescriptionsGiveAnEmptySystem) {
    write("junk.plist", "<plist><dict><key>maxParticles</key><string>lots</string></dict></plist>");
    for (const char* file : {"absent.plist", "junk.plist"}) {
        SCOPED_TRACE(file);
        // Empties the log so that the single report expected below belongs to this file. The 30
        // frames in between show that it is not repeated as time passes.
        eng::log::takeMissing();
        auto made = ParticleSystem::create(file);
        ParticleSystem* sys = layer->addChild(std::move(made));
        frames(30);
        EXPECT_FALSE(sys->loaded());
        EXPECT_FALSE(sys->isActive());
        EXPECT_EQ(sys->particleCount(), 0);
        DrawList list;
        sys->draw(list, sys->nodeToWorld(), 1);
        EXPECT_TRUE(list.empty());
        const auto missing = eng::log::takeMissing();
        ASSERT_EQ(missing.size(), 1u);
        EXPECT_NE(missing[0].find(file), std::string::npos);
    }
}

}  // namespace
}  // namespace eng
