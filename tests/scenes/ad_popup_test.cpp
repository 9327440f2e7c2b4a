#include "app/routing.h"
#include "engine/action/actions.h"
#include "scene_fixture.h"

namespace {

constexpr const char* kYes = "QRV_120521_AdPopupYesBtn.png";
constexpr const char* kNo = "QRV_120521_AdPopupNoBtn.png";

const std::vector<std::string> kClose{"hideRectBannerAd", "showBannerAd"};

/// The prompt over a level: a scene whose one node moves steadily, so that a pause shows.
class AdPopupTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto level = eng::Scene::create();
        walker = level->addChild(eng::Sprite::create());
        walker->runAction(eng::act::moveBy(100, {6000, 0}));
        director().runWithScene(std::move(level));
        levelScene = scene();
        runFor(1.0);
        // The level's button paused its effect, clicked, and opened the prompt: the click is the last effect
        // now, the paused one is handed to the prompt.
        effect = eng::audio().play("QRV_120521_MS_TitleVac1.mp3", false, 1.0f);
        eng::audio().pause(effect);
        MuteSnd2 = eng::audio().play("Other button.mp3", false, 1.0f);
        audioCalls();
        PushAdPopup(effect);
        tick();
    }

    /// Sounds still paused (the music never is).
    static int pausedSounds() {
        int n = 0;
        for (const auto& s : dynamic_cast<eng::SilentAudio&>(eng::audio()).playing()) n += s.paused ? 1 : 0;
        return n;
    }

    eng::Node* walker = nullptr;
    eng::Scene* levelScene = nullptr;
    int effect = 0;
};

TEST_F(AdPopupTest, OpensOverTheLevelWithTheRectangleBanner) {
    EXPECT_EQ(sceneName(), "Ad_Popup");
    EXPECT_EQ(director().stackDepth(), 2u);
    EXPECT_EQ(ads(), (std::vector<std::string>{"hideBannerAd", "showRectBannerAd"}));
    const float x = walker->position().x;
    runFor(2);
    EXPECT_FLOAT_EQ(walker->position().x, x);
    EXPECT_TRUE(eng::log::takeMissing().empty());
}

TEST_F(AdPopupTest, YesLeavesForLevelSelectionAndLetsTheLevelBeneathGo) {
    ads();
    tap(kYes);
    tap(kYes);  // a second tap in the same moment: already used
    const auto calls = audioCalls();
    EXPECT_TRUE(hasCall(calls, "stop", effect));
    EXPECT_FALSE(eng::audio().isPlaying(effect));
    EXPECT_EQ(pausedSounds(), 0);
    EXPECT_EQ(played(calls), std::vector<std::string>{"Other button.mp3"});
    EXPECT_EQ(ads(), kClose);
    tick();
    EXPECT_EQ(sceneName(), "LevelScreen");
    ASSERT_NE(director().fade(), nullptr);
    EXPECT_NEAR(director().fade()->duration, 1.0, 1e-9);
    // Level selection never pops, so nothing could show the level again: it is released.
    EXPECT_EQ(director().stackDepth(), 1u);
    runFor(1.5);
    EXPECT_EQ(director().stackDepth(), 1u);
}

TEST_F(AdPopupTest, NoReturnsToTheLevelWhereItWas) {
    ads();
    const float x = walker->position().x;
    tap(kNo);
    const auto calls = audioCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "resume");
    EXPECT_EQ(calls[0].id, effect);
    EXPECT_EQ(pausedSounds(), 0);
    EXPECT_EQ(played(calls), std::vector<std::string>{"Other button.mp3"});
    EXPECT_EQ(ads(), kClose);
    tick();
    EXPECT_EQ(scene(), levelScene);
    EXPECT_EQ(director().stackDepth(), 1u);
    EXPECT_NEAR(walker->position().x, x + 1, 0.01);
}

TEST_F(AdPopupTest, BackResumesAllAudioAndReturns) {
    ads();
    back();
    const auto calls = audioCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "resumeAll");
    EXPECT_EQ(pausedSounds(), 0);
    EXPECT_EQ(ads(), kClose);
    tick();
    EXPECT_EQ(scene(), levelScene);
    EXPECT_EQ(director().stackDepth(), 1u);
}

}  // namespace
