#include <functional>
#include <string>

#include "app/routing.h"
#include "shell_stage.h"

namespace {

using shell::Stage;

// A level scene is named after its level.
bool isLevel(const std::string& cls, int level) {
    return cls == "View" + std::to_string(level);
}

class Routing : public Stage {
  protected:
    void SetUp() override {
        Stage::SetUp();
        eng::log::setQuiet(true);
        eng::Director::instance().runWithScene(shell::namedScene("Before"));
        before = eng::Director::instance().runningScene();
    }
    void TearDown() override {
        Stage::TearDown();
        eng::log::setQuiet(false);
    }

    void restart() {
        TearDown();
        SetUp();
    }

    /// The fade in progress, 0 without one.
    static double fade() {
        const eng::Director::Fade* f = eng::Director::instance().fade();
        return f ? f->duration : 0.0;
    }

    eng::Scene* before = nullptr;
};

struct RouteCase {
    int level;
    std::string to;  // the class of the next scene; empty: the current scene stays
};

void expectRoute(const RouteCase& c, const std::string& cls, eng::Scene* running, eng::Scene* before) {
    if (c.to.empty()) {
        EXPECT_EQ(running, before);
        EXPECT_EQ(cls, "Before");
    } else if (c.to == "level") {
        EXPECT_TRUE(isLevel(cls, c.level)) << cls;
    } else {
        EXPECT_EQ(cls, c.to);
    }
}

TEST_F(Routing, FromLoadingByLevelNumber) {
    const RouteCase cases[] = {{0, "MainScreen"}, {1, "LevelScreen"}, {2, "CommonXray"}, {3, "CommonXray"},
                               {4, "CommonXray"}, {5, "CommonXray"},  {6, "level"},      {7, ""},
                               {-1, ""},          {100, ""}};
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.level);
        restart();
        LEVEL_NO = c.level;
        RouteFromLoading();
        tick();
        expectRoute(c, runningClass(), eng::Director::instance().runningScene(), before);
        EXPECT_EQ(eng::Director::instance().stackDepth(), 1u);
        EXPECT_EQ(fade(), c.to.empty() ? 0.0 : 0.5);
    }
}

TEST_F(Routing, FromXrayByLevelNumber) {
    const RouteCase cases[] = {{0, "LevelScreen"}, {1, "level"}, {2, "level"}, {3, "level"}, {4, "level"},
                               {5, "level"},       {6, "level"}, {7, ""},      {-1, ""}};
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.level);
        restart();
        LEVEL_NO = c.level;
        RouteFromXray();
        tick();
        expectRoute(c, runningClass(), eng::Director::instance().runningScene(), before);
        EXPECT_EQ(eng::Director::instance().stackDepth(), 1u);
        EXPECT_EQ(fade(), 0.0);
    }
}

TEST_F(Routing, NamedTransitions) {
    struct Case {
        const char* name;
        std::function<void()> go;
        std::string to;
        std::size_t depth;
        double fade;
    };
    const Case cases[] = {
        {"title", [] { ReplaceWithTitle(0.2); }, "MainScreen", 1, 0.2},
        {"level selection", [] { ReplaceWithLevelSelection(0.5); }, "LevelScreen", 1, 0.5},
        {"level selection over", [] { PushLevelSelection(0.2); }, "LevelScreen", 2, 0.2},
        {"x-ray", [] { ReplaceWithXray(0); }, "CommonXray", 1, 0},
        {"loading", [] { ReplaceWithLoading(0.5); }, "LoadingScreen", 1, 0.5},
        {"ad prompt", [] { PushAdPopup(0); }, "Ad_Popup", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        c.go();
        tick();
        EXPECT_EQ(runningClass(), c.to);
        EXPECT_EQ(eng::Director::instance().stackDepth(), c.depth);
        EXPECT_EQ(fade(), c.fade);
    }
}

TEST_F(Routing, PopReturnsToTheSceneBeneath) {
    PushAdPopup(0);
    tick();
    ASSERT_EQ(runningClass(), "Ad_Popup");
    PopScene();
    tick();
    EXPECT_EQ(eng::Director::instance().runningScene(), before);
    EXPECT_EQ(eng::Director::instance().stackDepth(), 1u);
}

TEST_F(Routing, EndGameStopsTheLoop) {
    EndGame();
    EXPECT_TRUE(eng::Director::instance().ended());
    const auto frames = eng::Director::instance().frames();
    tick();
    EXPECT_EQ(eng::Director::instance().frames(), frames);
}

class FirstScene : public Stage {};

TEST_F(FirstScene, IsTheLoadingScreen) {
    RunFirstScene();
    EXPECT_EQ(runningClass(), "LoadingScreen");
    EXPECT_EQ(eng::Director::instance().stackDepth(), 1u);
}

}  // namespace
