// Particle descriptions as the designer tools write them: the rules real files rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/draw_list.h"
#include "engine/scene/images.h"
#include "engine/scene/particle_system.h"
#include "tests/engine/fx/fx_files.h"

namespace eng {
namespace {

using fx_test::Keys;
using fx_test::plainEmitter;
using fx_test::plist;

struct ParticleFiles : fx_test::FxStage {
    ParticleSystem* add(const Keys& keys, Vec2 pos = {100, 200}) {
        write("p.plist", plist(keys));
        auto sys = ParticleSystem::create("p.plist");
        sys->setPosition(pos);
        return layer->addChild(std::move(sys));
    }
};

// No lifespan and no rate: the rate is maxParticles / 0, so the pool fills at once, every frame it is
// active. Each particle lives 0 +/- the variance (dying at once when that is not above zero).
TEST_F(ParticleFiles, ZeroLifespanIsAFullBurst) {
    Keys k = plainEmitter();
    k.erase("emissionRate");
    k["maxParticles"] = "40";
    k["particleLifespan"] = "0";
    k["particleLifespanVariance"] = "60";
    k["duration"] = "0.05";  // three frames of emission
    ParticleSystem* sys = add(k);
    frames(1);
    const int first = sys->particleCount();
    // Of 40 lives drawn in [-60, 60], those above one frame's time survive it: about half, never none.
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 40);
    frames(2);
    EXPECT_GE(sys->particleCount(), first);  // refilled to 40 before each frame's deaths
    EXPECT_FALSE(sys->isActive());
    const int after = sys->particleCount();
    frames(1);
    EXPECT_LE(sys->particleCount(), after);  // nothing new once the emission time is over
}

TEST_F(ParticleFiles, TheNamedFileComesBeforeTheEmbeddedPicture) {
    write("dot.png", fx_test::pngHeader(4, 4));
    const std::string goodEmbedded = fx_test::base64(fx_test::gzip(fx_test::pngHeader(2, 2)));
    struct Case {
        const char* what;
        const char* file;
        std::string embedded;
        bool fileTexture;      // drawn with dot.png
        bool embeddedTexture;  // drawn with the embedded picture
        std::size_t missing;   // files reported
    };
    const Case cases[] = {
        {"file there, embedded broken", "dot.png", "H4sI*AAA", true, false, 0},
        {"file there, embedded good", "dot.png", goodEmbedded, true, false, 0},
        {"file absent, embedded good", "gone.png", goodEmbedded, false, true, 0},
        // Both are reported: the missing file and the broken picture.
        {"file absent, embedded broken", "gone.png", "H4sI*AAA", false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log::takeMissing();
        Keys k = plainEmitter();
        k["textureFileName"] = c.file;
        k["textureImageData"] = c.embedded;
        ParticleSystem* sys = add(k);
        ASSERT_TRUE(sys->loaded());
        if (c.fileTexture) {
            EXPECT_EQ(sys->texture(), images::get("dot.png").id);
        } else if (c.embeddedTexture) {
            EXPECT_LE(sys->texture(), -2);
        } else {
            EXPECT_EQ(sys->texture(), kNoTexture);
        }
        frames(1);
        EXPECT_EQ(sys->particleCount(), 1);  // it plays either way
        EXPECT_EQ(log::takeMissing().size(), c.missing);
        sys->removeFromParent();
        frames(1);
    }
}

// A radial pull is measured from the emitter's centre, so particles spread by the position variance
// fall towards it. Still, with a pull of 100 towards the centre and a step of 1/60 s: each frame adds
// 100/60 to the speed, then moves by the speed / 60, so after k frames a particle has come
// 100/3600 * k(k+1)/2 closer; from frame 1 to frame 31 that is 100/3600 * (496 - 1) = 13.75.
TEST_F(ParticleFiles, RadialPullConvergesOnTheEmitterCentre) {
    Keys k = plainEmitter();
    k["maxParticles"] = "50";
    k["emissionRate"] = "3000";  // all 50 on the first frame
    k["speed"] = "0";
    k["radialAcceleration"] = "-100";
    k["sourcePositionVariancex"] = "50";
    ParticleSystem* sys = add(k, {300, 400});
    frames(1);
    ASSERT_EQ(sys->particleCount(), 50);
    std::vector<float> start;
    for (int i = 0; i < 50; ++i) start.push_back(sys->particle(i).position.x - 300);
    frames(30);
    ASSERT_EQ(sys->particleCount(), 50);
    int checked = 0;
    for (int i = 0; i < 50; ++i) {
        const Vec2 p = sys->particle(i).position;
        EXPECT_NEAR(p.y, 400, 1e-3);
        if (std::fabs(start[static_cast<std::size_t>(i)]) < 15) continue;  // those would pass the centre
        ++checked;
        EXPECT_NEAR(std::fabs(p.x - 300), std::fabs(start[static_cast<std::size_t>(i)]) - 13.75f, 2e-3) << i;
        EXPECT_GT((p.x - 300) * start[static_cast<std::size_t>(i)], 0.0f);  // still on its own side
    }
    EXPECT_GT(checked, 30);
}

}  // namespace
}  // namespace eng
