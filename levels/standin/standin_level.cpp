/*
 * Shows a simple level screen with a background and one level button. The button and the Back key
 * both lead to PushAdPopup, the key at once and the button after a short press motion. The
 * button's opacity doubles as its ready flag: 255 accepts a tap, 254 means one is being handled.
 */
#include "levels/standin/standin_level.h"

#include "app/globals.h"
#include "app/routing.h"
#include "app/screen_rules.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/scene/sprite.h"
#include "toolkit/button_motion.h"
#include "toolkit/generator_class2.h"

using namespace eng;

std::unique_ptr<Scene> StandInLevel::createScene(int level) {
    auto scene = Scene::create();
    // The scene owns the layer from here on; `layer` is a plain pointer used to set it up once it
    // is attached.
    auto* layer = scene->addChild(std::unique_ptr<StandInLevel>(new StandInLevel()));
    layer->init(level);
    return scene;
}

void StandInLevel::init(int level) {
    ListenToInput(
        this, [this](const Touch& t) { return onTouchBegan(t); },
        [](int code) {
            if (code != static_cast<int>(KeyCode::Back)) return;
            PauseLastSound();
            PushAdPopup();
        });
    ApplyTallScreenRule(this);
    StartBannerFit(this);
    Background = Gen.GetSprite(
        this, 1, level == 3 || level == 6 ? "QRV_120521_V3BG.png" : "QRV_120521_V1BG.png", {384, 512});
    LevelBtn = Gen.GetSprite(this, 1, "UI_Level.png", {60, static_cast<float>(950 + BtnPosI5)}, 20);
}

bool StandInLevel::onTouchBegan(const Touch& touch) {
    const Vec2 p = toNodeSpace(touch.location);
    if (LevelBtn->boundingBox().containsPoint(p) && LevelBtn->opacity() == 255) {
        PauseLastSound();
        PlaySound(kButtonSound);
        // 254 looks the same as 255 but fails the test above, so a second tap within the 0.2 s
        // cannot open another popup.
        LevelBtn->setOpacity(254);
        LevelBtn->runAction(PressBounce());
        Sprite* button = LevelBtn;
        LevelBtn->runAction(act::sequence(act::delay(0.2), act::call([button] {
                                              PushAdPopup();
                                              button->setOpacity(255);
                                          })));
    }
    // Touches outside the button return true as well.
    return true;
}
