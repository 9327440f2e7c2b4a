/*
 * Shows an animated loading picture and moves on after a fixed 5 s; the bars run on timers, not on
 * measured loading work. LEVEL_NO decides the caption, the place of the dots and whether an ad is
 * asked for: 0 means the first start, anything else a return from a level. init() sets everything
 * going, and the scheduled ReplaceScreen() hands over to the routing.
 */
#include "scenes/loading_screen.h"

#include "app/ad/admob_manager.h"
#include "app/globals.h"
#include "app/routing.h"
#include "app/screen_rules.h"
#include "engine/action/actions.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "toolkit/generator_class2.h"

using namespace eng;

std::unique_ptr<Scene> LoadingScreen::createScene() {
    auto scene = Scene::create();
    auto* layer = scene->addChild(std::unique_ptr<LoadingScreen>(new LoadingScreen()));
    layer->init();
    return scene;
}

void LoadingScreen::init() {
    // Touches are claimed and ignored; Back does nothing here.
    ListenToInput(
        this, [](const Touch&) { return true; }, [](int) {});

    ApplyTallScreenRule(this);

    background = Gen.GetSprite(this, 1, "QRV_120521_LSBG.png", {384, 512});
    const bool firstStart = LEVEL_NO == 0;
    loadingCaption = Gen.GetSprite(
        this, 1, firstStart ? "QRV_120521_LSLoading.png" : "QRV_120521_LSALoading.png", {378, 62});

    // The dots stand behind the end of the caption, which is longer on a return from a level.
    const float dotX[2][3] = {{632, 659, 686}, {544, 571, 598}};
    for (int i = 0; i < 3; ++i) {
        dots[i] = Gen.GetSprite(this, 1, "QRV_120521_LSDot.png", {0, 0});
        dots[i]->setVisible(false);
        // Row 1 serves the first start, with dots at 544, 571 and 598; row 0 serves a return.
        dots[i]->setPosition(dotX[firstStart ? 1 : 0][i], 43);
    }
    Sprite* d0 = dots[0];
    Sprite* d1 = dots[1];
    Sprite* d2 = dots[2];
    // One round lasts 1.4 s: the dots appear at 0.5, 0.8 and 1.1 s and vanish together at 1.4 s.
    background->runAction(act::forever(
        act::sequence(act::delay(0.5), act::call([d0] { d0->setVisible(true); }), act::delay(0.3),
                      act::call([d1] { d1->setVisible(true); }), act::delay(0.3),
                      act::call([d2] { d2->setVisible(true); }), act::delay(0.3), act::call([d0, d1, d2] {
                          d0->setVisible(false);
                          d1->setVisible(false);
                          d2->setVisible(false);
                      }))));

    loadingBar = Gen.GetHorizontalProgress(this, 1, "QRV_120521_LSLine.png", {495, 214});
    // Set for 6 s although the scene is left after 5 s, so the bar is still short of full at the
    // change.
    loadingBar->runAction(act::progressTo(6, 100));

    titleFill = Gen.GetVerticalProgress(this, 1, "QRV_120521_LSTitle.png", {396, 570});
    titleBase = Gen.GetVerticalProgress(this, 1, "QRV_120521_LSUTitle.png", {396, 570});
    titleBase->setPercentage(100);
    titleBase->setBarChangeRate({0, 0});
    // Both title pictures share one position and get the same sway, which keeps them aligned. The
    // turns of -5 and 5 cancel out, so the angle does not drift over the rounds.
    for (ProgressBar* bar : {titleFill, titleBase}) {
        bar->runAction(
            act::forever(act::sequence(act::spawn(act::scaleTo(0.3, 0.97f), act::rotateBy(0.3, -5)),
                                       act::spawn(act::scaleTo(0.3, 1.0f), act::rotateBy(0.3, 5)))));
    }
    titleFill->runAction(act::progressTo(5, 100));
    titleBase->runAction(act::progressTo(5, 0));

    // Due 0.01 s before the routing below, so the ad is asked for while this scene is still
    // running.
    background->runAction(act::sequence(act::delay(4.99), act::call([] {
                                            if (LEVEL_NO != 0) AdmobManager::ShowInterstitialAd();
                                        })));
    scheduleOnce([this](float dt) { ReplaceScreen(dt); }, "ReplaceScreen", 5.0f);
}

void LoadingScreen::ReplaceScreen(float) {
    RouteFromLoading();
}
