#include "app/routing.h"

#include "app/globals.h"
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
}  // namespace

void RunFirstScene() {
    director().runWithScene(LoadingScreen::createScene());
}

void RouteFromLoading() {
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

void RouteFromXray() {
    if (LEVEL_NO == 0) {
        ReplaceWithLevelSelection(0);
    } else if (LEVEL_NO >= 1 && LEVEL_NO <= 6) {
        replace(levelScene(LEVEL_NO), 0);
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
