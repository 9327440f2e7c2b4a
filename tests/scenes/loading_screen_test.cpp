/*
 * Starts the game's first scene and follows it to the scene change at five seconds. LEVEL_NO is
 * set before RunFirstScene, because it decides the caption, the dots, the interstitial request and
 * the next scene: 0 leads to the title, 1 to level selection. Another test taps and presses Back
 * while loading and expects no effect.
 */
#include "app/routing.h"
#include "scene_fixture.h"

namespace {

struct LoadingCase {
    int levelNo;
    const char* caption;
    float dotX[3];
    bool interstitial;
    const char* next;
};

class LoadingScreenTest : public SceneTest, public ::testing::WithParamInterface<LoadingCase> {};

TEST_P(LoadingScreenTest, ShowsItsCaptionThenRoutesAtFiveSeconds) {
    const LoadingCase& c = GetParam();
    LEVEL_NO = c.levelNo;
    RunFirstScene();
    ASSERT_EQ(sceneName(), "LoadingScreen");
    EXPECT_NE(findSprite(scene(), c.caption), nullptr);

    std::vector<float> xs;
    // Collects the dots in the order they were added. The exact comparison below also fails on a
    // fourth dot or a changed order.
    for (std::size_t i = 0; i < scene()->childAt(0)->childCount(); ++i) {
        auto* s = dynamic_cast<eng::Sprite*>(scene()->childAt(0)->childAt(i));
        if (s && s->image() == "QRV_120521_LSDot.png") {
            EXPECT_FLOAT_EQ(s->position().y, 43);
            xs.push_back(s->position().x);
        }
    }
    EXPECT_EQ(xs, (std::vector<float>{c.dotX[0], c.dotX[1], c.dotX[2]}));

    // The frame before the one whose time passes 4.99 s, then that frame.
    runUntil(4.99 - SceneTest::kFrame);
    EXPECT_TRUE(ads().empty());
    EXPECT_EQ(sceneName(), "LoadingScreen");
    // The wait before ends at frame 299 (4.983 s) without a request, and this one at frame 300
    // (5.0 s), where a return from a level asks for its ad.
    runUntil(4.99);
    EXPECT_EQ(ads(),
              c.interstitial ? std::vector<std::string>{"showInterstitialAd"} : std::vector<std::string>{});

    runUntil(5.0 + SceneTest::kFrame);
    EXPECT_EQ(sceneName(), c.next);
    EXPECT_TRUE(eng::log::takeMissing().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Starts, LoadingScreenTest,
    ::testing::Values(LoadingCase{0, "QRV_120521_LSLoading.png", {544, 571, 598}, false, "MainScreen"},
                      LoadingCase{1, "QRV_120521_LSALoading.png", {632, 659, 686}, true, "LevelScreen"}),
    [](const auto& p) { return p.param.levelNo == 0 ? "FirstStart" : "ReturnFromLevel"; });

TEST_F(SceneTest, LoadingScreenIgnoresTapsAndBack) {
    RunFirstScene();
    audioCalls();
    for (double t : {0.5, 2.0, 4.5}) {
        runUntil(t);
        for (eng::Vec2 p : {eng::Vec2{384, 512}, eng::Vec2{60, 950}, eng::Vec2{378, 62}}) tapAt(p);
        back();
    }
    EXPECT_TRUE(audioCalls().empty());
    EXPECT_TRUE(ads().empty());
    EXPECT_FALSE(director().ended());
    EXPECT_EQ(sceneName(), "LoadingScreen");
    // The taps neither delay nor cancel the change to the title.
    runUntil(5.0 + SceneTest::kFrame);
    EXPECT_EQ(sceneName(), "MainScreen");
}

}  // namespace
