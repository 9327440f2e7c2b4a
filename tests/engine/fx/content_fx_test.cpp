// The game's own particle descriptions and characters, when the content build has made them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/formats/skeleton_data.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/skeleton_animation.h"
#include "tests/engine/fx/fx_files.h"

namespace eng {
namespace {

struct ContentFx : fx_test::FxStage {
    // The asset root is set after the base set-up has run, so the content folder is the root in
    // force when a test body starts.
    void SetUp() override {
        FxStage::SetUp();
        assets::setRoot(LD_TEST_ASSETS);
    }
    // Asks the disk directly, not the asset loader, so probing for an absent file adds nothing to
    // the missing-file log checked at the end of each test.
    static bool present(const std::string& name) {
        return std::filesystem::exists(std::filesystem::path(LD_TEST_ASSETS) / name);
    }
};

// The two names only decide whether the test runs; what it plays is each .plist in the folder.
TEST_F(ContentFx, ParticleDescriptionsPlayForSeconds) {
    const std::vector<std::string> names = {"EventParticle1.plist", "EventParticle2.plist"};
    std::vector<std::string> files;
    // directory_iterator throws when the folder does not exist. With this guard the list stays
    // empty and the test goes on to the skip below.
    if (std::filesystem::is_directory(LD_TEST_ASSETS)) {
        for (const auto& e : std::filesystem::directory_iterator(LD_TEST_ASSETS)) {
            if (e.path().extension() == ".plist") files.push_back(e.path().filename().string());
        }
    }
    for (const std::string& n : names) {
        if (!present(n)) GTEST_SKIP() << n << " not in " << LD_TEST_ASSETS;
    }
    DrawList list;
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        ParticleSystem* sys = layer->addChild(ParticleSystem::create(f), -1);
        EXPECT_TRUE(sys->loaded());
        sys->setPosition(384, 512);
        sys->setRotation(30);
        int most = 0;
        for (int i = 0; i < 180; ++i) {
            frames(1);
            // The peak is kept because a short burst may have died out by the last of the 180
            // frames.
            most = std::max(most, sys->particleCount());
            // Cleared before each draw so the vertices are this frame's alone: 12 particles must
            // give 48.
            list.clear();
            sys->draw(list, sys->nodeToWorld(), 1);
            EXPECT_EQ(list.vertices().size(), static_cast<std::size_t>(sys->particleCount()) * 4);
        }
        EXPECT_GT(most, 0);
        sys->removeFromParent();
    }
    EXPECT_TRUE(log::takeMissing().empty());
}

// One node plays all of a character's animations in turn, so each starts from the state the
// previous one left. The names come from a separate load of the same JSON.
TEST_F(ContentFx, CharactersPlayEveryAnimation) {
    const std::vector<std::string> names = {"QRV_120521_MS_Char", "QRV_120521_Char1", "QRV_120521_Char2",
                                            "QRV_120521_Char3"};
    for (const std::string& n : names) {
        if (!present(n + ".json") || !present(n + ".atlas"))
            GTEST_SKIP() << n << " not in " << LD_TEST_ASSETS;
    }
    DrawList list;
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        const auto data = loadSkeletonData(n + ".json");
        ASSERT_TRUE(data.has_value());
        SkeletonAnimation* s = layer->addChild(SkeletonAnimation::create(n + ".json", n + ".atlas", 1.0f));
        ASSERT_TRUE(s->loaded());
        s->setScale(0.35f);
        s->setRotation(-10);
        for (const AnimationData& anim : data->animations) {
            EXPECT_TRUE(s->setAnimation(1, anim.name, true));
            frames(120);
            list.clear();
            s->draw(list, s->nodeToWorld(), 1);
            EXPECT_FALSE(list.empty()) << anim.name;
        }
        s->removeFromParent();
    }
    EXPECT_TRUE(log::takeMissing().empty());
}

// Every vertex our characters draw, frame by frame through every animation, folded into one number per
// animation and compared with what was recorded when their poses were last signed off. Any change to the
// posing maths that moves one of our characters by a single bit shows here. LD_RECORD_POSES=1 writes the
// file anew (only after a change to the characters themselves).
std::uint64_t fold(std::uint64_t h, std::uint32_t word) {
    // Takes the bytes lowest first by shifting, so 0x01020304 feeds 04, 03, 02, 01 on any machine.
    // The product wraps modulo 2^64.
    for (int i = 0; i < 4; ++i) h = (h ^ ((word >> (8 * i)) & 0xffu)) * 1099511628211ULL;
    return h;
}

// The order of vertices, batches and indices is part of the result: changing it changes the
// recorded numbers. Texture ids are not folded in, so the result does not depend on which ids the
// images were given.
std::uint64_t foldDrawn(std::uint64_t h, const DrawList& list) {
    for (const DrawVertex& v : list.vertices()) {
        for (const float f : {v.position.x, v.position.y, v.uv.x, v.uv.y})
            h = fold(h, std::bit_cast<std::uint32_t>(f));
        // Each channel is widened before its shift, since an alpha of 200 moved up 24 bits would
        // not fit a signed int.
        h = fold(h, std::uint32_t{v.color.r} | std::uint32_t{v.color.g} << 8 |
                        std::uint32_t{v.color.b} << 16 | std::uint32_t{v.color.a} << 24);
    }
    for (const DrawBatch& b : list.batches())
        h = fold(fold(h, static_cast<std::uint32_t>(b.blend)), b.indexCount);
    for (const int i : list.indices()) h = fold(h, static_cast<std::uint32_t>(i));
    return h;
}

TEST_F(ContentFx, CharactersPoseExactlyAsRecorded) {
    const std::vector<std::string> names = {"QRV_120521_MS_Char", "QRV_120521_Char1", "QRV_120521_Char2",
                                            "QRV_120521_Char3"};
    for (const std::string& n : names) {
        if (!present(n + ".json") || !present(n + ".atlas"))
            GTEST_SKIP() << n << " not in " << LD_TEST_ASSETS;
    }
    const std::string file = std::string(LD_TEST_DATA) + "/data/character_poses.txt";
    std::map<std::string, std::string> recorded;
    {
        // The inner scope closes this stream before the same path is opened for writing at the
        // end. Keys and values are split at whitespace, so a key must not contain any.
        std::ifstream in(file);
        std::string key, value;
        while (in >> key >> value) recorded[key] = value;
    }
    // Only the variable's presence counts: setting it to 0 records too.
    const bool record = std::getenv("LD_RECORD_POSES") != nullptr;
    std::ostringstream out;
    DrawList list;
    for (const std::string& n : names) {
        const auto data = loadSkeletonData(n + ".json");
        ASSERT_TRUE(data.has_value());
        for (const AnimationData& anim : data->animations) {
            // A new node for each animation keeps its number independent of the animations played
            // before it.
            SkeletonAnimation* s =
                layer->addChild(SkeletonAnimation::create(n + ".json", n + ".atlas", 1.0f));
            ASSERT_TRUE(s->setAnimation(0, anim.name, true));
            std::uint64_t h = 14695981039346656037ULL;
            // A little past one loop, so that the wrap-around is seen too.
            const int count = static_cast<int>(anim.duration * 60.0f) + 30;
            // Draws before stepping, so the starting pose counts: a one-second animation gives
            // count 90 and 91 folded poses.
            for (int f = 0; f <= count; ++f) {
                list.clear();
                s->draw(list, Affine{}, 1);
                h = foldDrawn(h, list);
                s->step(fx_test::kDt);
            }
            s->removeFromParent();
            const std::string key = n + "/" + anim.name;
            // Sixteen digits and the terminator. Zero padding fixes the width, as the numbers are
            // compared as text.
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
            out << key << ' ' << hex << '\n';
            if (!record) {
                // A key without a record ends the test, while a differing number lets it go on and
                // list the other animations that changed.
                ASSERT_TRUE(recorded.count(key)) << key << " not in " << file;
                EXPECT_EQ(recorded[key], hex) << key << " no longer poses as recorded";
            }
        }
    }
    // Written only after the last character, so a failed assertion above leaves the old file
    // untouched.
    if (record) std::ofstream(file) << out.str();
    EXPECT_TRUE(log::takeMissing().empty());
}

}  // namespace
}  // namespace eng
