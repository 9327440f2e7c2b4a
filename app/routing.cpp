#include "app/routing.h"

#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/base/asset_packs.h"
#include "engine/runtime/director.h"
#include "levels/level1/view1.h"
#include "levels/level2/view2.h"
#include "levels/level3/view3.h"
#include "levels/level4/view4.h"
#include "levels/level5/view5.h"
#include "levels/level6/view6.h"
#include "scenes/ad_popup.h"
#include "scenes/common_xray.h"
#include "scenes/level_screen.h"
#include "scenes/loading_screen.h"
#include "scenes/main_screen.h"

namespace {
eng::Director& director() {
    return eng::Director::instance();
}

// No scene of the game pops once it has replaced another, so a replace also lets go of whatever paused
// scenes lie beneath (the X-ray room under level selection, a level under its prompt): none of them could
// ever be shown again.
void replace(std::unique_ptr<eng::Scene> scene, double fade) {
    director().replaceAllScenes(std::move(scene), fade);
}

// Where pictures and sounds come late (the browser), a scene is made only once its packs are in place:
// until then the scene that routes stays, animating as it was, and asks again every tenth of a second.
// The first pack, the loading screen's, is there before the game starts.
std::vector<std::string> frontPacks() {
    return {"front"};
}
std::vector<std::string> levelPacks(int level) {
    return {"front", "levels", "level" + std::to_string(level)};
}

void whenReady(const std::vector<std::string>& packs, void (*route)()) {
    bool ready = true;
    for (const std::string& pack : packs) {
        eng::assets::requestPack(pack);
        ready = eng::assets::packReady(pack) && ready;
    }
    if (ready) {
        route();
        return;
    }
    if (eng::Scene* waiting = director().runningScene()) {
        waiting->scheduleOnce([packs, route](float) { whenReady(packs, route); }, "packs", 0.1f);
    }
}

// The level scenes by number; none for a number outside the six.
std::unique_ptr<eng::Scene> levelScene(int level) {
    switch (level) {
        case 1:
            return View1::createScene();
        case 2:
            return View2::createScene();
        case 3:
            return View3::createScene();
        case 4:
            return View4::createScene();
        case 5:
            return View5::createScene();
        case 6:
            return View6::createScene();
        default:
            return nullptr;
    }
}

void routeFromLoadingNow() {
    switch (LEVEL_NO) {
        case 0:
            ReplaceWithTitle(0.5);
            break;
        case 1:
            ReplaceWithLevelSelection(0.5);
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            ReplaceWithXray(0.5);
            break;
        case 6:
            replace(levelScene(6), 0.5);
            break;
        default:
            break;
    }
}

void routeFromXrayNow() {
    if (LEVEL_NO == 0) {
        ReplaceWithLevelSelection(0);
    } else if (LEVEL_NO >= 1 && LEVEL_NO <= 6) {
        replace(levelScene(LEVEL_NO), 0);
    }
}
}  // namespace

void RunFirstScene() {
    director().runWithScene(LoadingScreen::createScene());
    // The rest of the front end comes while the loading screen shows.
    for (const std::string& pack : frontPacks()) eng::assets::requestPack(pack);
}

void PrepareLevel(int level) {
    for (const std::string& pack : levelPacks(level)) eng::assets::requestPack(pack);
}

void RouteFromLoading() {
    if (LEVEL_NO >= 0 && LEVEL_NO <= 5) {
        whenReady(frontPacks(), routeFromLoadingNow);
    } else if (LEVEL_NO == 6) {
        whenReady(levelPacks(6), routeFromLoadingNow);
    }
}

void RouteFromXray() {
    if (LEVEL_NO == 0) {
        whenReady(frontPacks(), routeFromXrayNow);
    } else if (LEVEL_NO >= 1 && LEVEL_NO <= 6) {
        whenReady(levelPacks(LEVEL_NO), routeFromXrayNow);
    }
}

void ReplaceWithTitle(double fade) {
    replace(MainScreen::createScene(), fade);
}
void ReplaceWithLevelSelection(double fade) {
    replace(LevelScreen::createScene(), fade);
}
void PushLevelSelection(double fade) {
    director().pushScene(LevelScreen::createScene(), fade);
}
void ReplaceWithXray(double fade) {
    replace(CommonXray::createScene(), fade);
}
void ReplaceWithLoading(double fade) {
    replace(LoadingScreen::createScene(), fade);
}
void PushAdPopup(int cutEffect) {
    director().pushScene(Ad_Popup::createScene(cutEffect), 0);
}
void PopScene() {
    director().popScene();
}
void EndGame() {
    director().end();
}
