// Backs pressed in quick succession, as a small child presses keys: each goes one scene up, and only a
// Back on the title that has come to rest ends the game.

#include "scene_fixture.h"
#include "scenes/common_xray.h"
#include "scenes/level_screen.h"

namespace {

class QuickBacksTest : public SceneTest {
  protected:
    /// Backs one frame apart.
    void quickBacks(int n) {
        for (int i = 0; i < n; ++i) {
            back();
            tick();
        }
    }
};

struct Start {
    const char* name;
    void (*run)();
    int backs;
};

TEST_F(QuickBacksTest, QuickBacksStopAtTheTitle) {
    const Start starts[] = {
        {"level selection, two Backs",
         [] { eng::Director::instance().runWithScene(LevelScreen::createScene()); }, 2},
        {"level selection, three Backs",
         [] { eng::Director::instance().runWithScene(LevelScreen::createScene()); }, 3},
        {"x-ray room, three Backs",
         [] {
             LEVEL_NO = 3;
             eng::Director::instance().runWithScene(CommonXray::createScene());
         },
         3},
        {"x-ray room, four Backs",
         [] {
             LEVEL_NO = 3;
             eng::Director::instance().runWithScene(CommonXray::createScene());
         },
         4},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.name);
        director().reset();
        s.run();
        runFor(1.0);
        quickBacks(s.backs);
        // An ended game runs no more frames: stop here rather than wait for them.
        ASSERT_FALSE(director().ended());
        runFor(1.0);
        ASSERT_FALSE(director().ended());
        EXPECT_EQ(sceneName(), "MainScreen");
        // The title at rest: now Back leaves.
        back();
        EXPECT_TRUE(director().ended());
    }
}

TEST_F(QuickBacksTest, EachBackGoesOneSceneUp) {
    LEVEL_NO = 3;
    director().runWithScene(CommonXray::createScene());
    runFor(1.0);
    back();
    tick();
    EXPECT_EQ(sceneName(), "LevelScreen");
    runFor(1.0);
    back();
    tick();
    EXPECT_EQ(sceneName(), "MainScreen");
    EXPECT_FALSE(director().ended());
}

}  // namespace
