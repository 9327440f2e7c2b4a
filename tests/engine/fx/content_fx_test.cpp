// The game's own particle descriptions and characters, when the content build has made them.
#include <gtest/gtest.h>

#include <filesystem>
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
    void SetUp() override {
        FxStage::SetUp();
        // Must follow FxStage::SetUp, which points the asset root at the test's own empty folder;
        // in the other order the content files would not be found.
        assets::setRoot(LD_TEST_ASSETS);
    }
    static bool present(const std::string& name) {
        return std::filesystem::exists(std::filesystem::path(LD_TEST_ASSETS) / name);
    }
};

TEST_F(ContentFx, ParticleDescriptionsPlayForSeconds) {
    const std::vector<std::string> names = {"EventParticle1.plist", "EventParticle2.plist"};
    std::vector<std::string> files;
    if (std::filesystem::is_directory(LD_TEST_ASSETS)) {
        for (const auto& e : std::filesystem::directory_iterator(LD_TEST_ASSETS)) {
            if (e.path().extension() == ".plist") files.push_back(e.path().filename().string());
        }
    }
    for (const std::string& n : names) {
        // The two names decide only whether the test runs; the loop below plays every .plist file
        // found in the folder. GTEST_SKIP returns from the test body at the first absent name.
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
            // The peak is kept because a short burst may have died out by frame 180, three seconds
            // in.
            most = std::max(most, sys->particleCount());
            // The list is emptied before each draw so that the vertex count is this frame's alone:
            // 25 live particles must give 100 vertices.
            list.clear();
            sys->draw(list, sys->nodeToWorld(), 1);
            EXPECT_EQ(list.vertices().size(), static_cast<std::size_t>(sys->particleCount()) * 4);
        }
        EXPECT_GT(most, 0);
        sys->removeFromParent();
    }
    // FxStage::SetUp emptied these reports, so an entry here comes from this test, such as a
    // texture that a description names but the folder lacks.
    EXPECT_TRUE(log::takeMissing().empty());
}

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
        // The data is loaded here apart from the node, to learn which animation names to play.
        const auto data = loadSkeletonData(n + ".json");
        ASSERT_TRUE(data.has_value());
        SkeletonAnimation* s = layer->addChild(SkeletonAnimation::create(n + ".json", n + ".atlas", 1.0f));
        ASSERT_TRUE(s->loaded());
        s->setScale(0.35f);
        s->setRotation(-10);
        for (const AnimationData& anim : data->animations) {
            EXPECT_TRUE(s->setAnimation(1, anim.name, true));
            // Two seconds of looping play. The next clip replaces this one on the same track, so
            // the change between clips is exercised too.
            frames(120);
            list.clear();
            s->draw(list, s->nodeToWorld(), 1);
            EXPECT_FALSE(list.empty()) << anim.name;
        }
        s->removeFromParent();
    }
    EXPECT_TRUE(log::takeMissing().empty());
}

}  // namespace
}  // namespace eng
