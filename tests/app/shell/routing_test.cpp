/*
 * Checks which scene each routing call leads to, how deep the scene stack is afterwards and which
 * fade is running. A test puts a scene called "Before" on stage, sets LEVEL_NO where the route
 * depends on it, calls the route and ticks the director before looking at the running scene.
 * Tables hold the cases, and the stage is rebuilt for each row so that no row sees the scenes of
 * the last. A second group takes over the fetching of asset packs and hands them in one at a time,
 * to show that a route holds back until its target's packs are there.
 */
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/routing.h"
#include "engine/base/asset_packs.h"
#include "shell_stage.h"

namespace {

using shell::Stage;

// A level scene is named after its level.
bool isLevel(const std::string& cls, int level) {
    // Level 6, for example, must give exactly "View6".
    return cls == "View" + std::to_string(level);
}

// Starts each test with a scene of the test's own running, so that a route that does nothing can
// be told from one that leads to a game scene.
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

    // Gives a table row a fresh stage inside one test body. Both calls are virtual, so a derived
    // fixture's own set-up and tear-down run as well, and `before` then points to the new scene.
    void restart() {
        TearDown();
        SetUp();
    }

    /// The fade in progress, 0 without one.
    static double fade() {
        // The full length the fade was started with, not the time left, so it can be compared
        // after a tick.
        const eng::Director::Fade* f = eng::Director::instance().fade();
        return f ? f->duration : 0.0;
    }

    // Once a route has replaced the scene this pointer may dangle, so compare it but do not follow
    // it.
    eng::Scene* before = nullptr;
};

// `to` may also be the word "level", which stands for the scene of the row's own level number.
struct RouteCase {
    int level;
    std::string to;  // the class of the next scene; empty: the current scene stays
};

// When the scene should stay, the pointer is compared too: a new scene that is also called
// "Before" would not pass.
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

// 0 goes to the title, 1 to level selection, 2 to 5 to the x-ray and 6 straight to its level.
// Numbers outside 0 to 6 must leave the scene alone and start no fade.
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

// Here 0 means level selection and 1 to 6 the level itself, so the same number can lead elsewhere
// than it does from loading. These changes are cuts, hence no fade in any row.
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
    // The Replace calls keep the stack at one scene, the Push calls leave the old one beneath and
    // make it two. A duration of 0 must give no fade at all.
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
    // The pointer shows that the very scene that was covered comes back, not a new one like it.
    EXPECT_EQ(eng::Director::instance().runningScene(), before);
    EXPECT_EQ(eng::Director::instance().stackDepth(), 1u);
}

// Once the game has ended, a further tick must not even count a frame.
TEST_F(Routing, EndGameStopsTheLoop) {
    EndGame();
    EXPECT_TRUE(eng::Director::instance().ended());
    const auto frames = eng::Director::instance().frames();
    tick();
    EXPECT_EQ(eng::Director::instance().frames(), frames);
}

// Where packs come late (the browser), a route waits for the packs of its target, with the routing
// scene still running, and goes on by itself once the last one is in place.
class LatePacks : public Routing {
  protected:
    void SetUp() override {
        // The base set-up resets the game first; the fetcher goes in last, so the list holds what
        // the test itself caused to be asked for.
        Routing::SetUp();
        asked.clear();
        // The fetcher only notes the name. No pack arrives until the test calls `packArrived`,
        // which lets it choose the moment.
        eng::assets::setPackFetcher([this](const std::string& pack) { asked.push_back(pack); });
    }
    void TearDown() override {
        // The fetcher holds a pointer to this fixture, so it must be gone before the fixture is.
        eng::assets::setPackFetcher(nullptr);
        Routing::TearDown();
    }
    std::vector<std::string> asked;
};

TEST_F(LatePacks, RoutesWaitForTheirTargetsPacks) {
    struct Case {
        const char* name;
        int level;
        void (*route)();
        std::vector<std::string> packs;  // asked for, in this order; the last one to come lets it go
        std::string to;
    };
    const Case cases[] = {
        {"loading to the title", 0, RouteFromLoading, {"front"}, "MainScreen"},
        {"loading to level selection", 1, RouteFromLoading, {"front"}, "LevelScreen"},
        {"loading to level 6", 6, RouteFromLoading, {"front", "levels", "level6"}, "View6"},
        {"x-ray to level 3", 3, RouteFromXray, {"front", "levels", "level3"}, "View3"},
        {"x-ray to level selection", 0, RouteFromXray, {"front"}, "LevelScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        LEVEL_NO = c.level;
        c.route();
        // The packs are asked for inside the route call, before any tick. Every row expects
        // "front" again, so a restart must also forget which packs have come.
        EXPECT_EQ(asked, c.packs);
        for (const std::string& pack : c.packs) {
            // Half a second is 30 ticks. For level 6 the old scene therefore has to last 90 ticks,
            // 30 before each of the three packs, and two packs out of three must not be enough.
            wait(0.5);
            EXPECT_EQ(runningClass(), "Before") << "before " << pack << " came";
            EXPECT_EQ(eng::Director::instance().runningScene(), before);
            eng::assets::packArrived(pack);
        }
        wait(0.2);
        EXPECT_EQ(runningClass(), c.to);
        // Asked once only, however long it waited.
        EXPECT_EQ(asked, c.packs);
    }
}

TEST_F(LatePacks, ChoosingALevelAsksForItsPacksAtOnce) {
    // No route is called yet: preparing a level alone must ask for its packs, in the order a route
    // would.
    PrepareLevel(4);
    EXPECT_EQ(asked, (std::vector<std::string>{"front", "levels", "level4"}));
    for (const char* pack : {"front", "levels", "level4"}) eng::assets::packArrived(pack);
    LEVEL_NO = 4;
    RouteFromXray();
    // With the packs in place one tick is enough; the route has nothing left to wait for.
    tick();
    EXPECT_EQ(runningClass(), "View4");
}

TEST_F(LatePacks, TheFirstSceneAsksForTheFrontEnd) {
    RunFirstScene();
    EXPECT_EQ(asked, std::vector<std::string>{"front"});
}

// Built on the plain stage without the "Before" scene, so the first scene really starts on an
// empty stack.
class FirstScene : public Stage {};

TEST_F(FirstScene, IsTheLoadingScreen) {
    RunFirstScene();
    EXPECT_EQ(runningClass(), "LoadingScreen");
    EXPECT_EQ(eng::Director::instance().stackDepth(), 1u);
}

}  // namespace
