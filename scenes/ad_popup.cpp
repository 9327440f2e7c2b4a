/*
 * Shows a prompt with a rectangular ad over the scene that opened it, and settles what becomes of
 * the sound effect held meanwhile. Yes stops that effect and replaces the scene with level
 * selection; No resumes it and pops back to the scene beneath; the Back key also pops, but resumes
 * all audio. These three exits swap the rectangular ad for the banner again before the scene
 * changes. The more-games button leaves the prompt open.
 */
#include "scenes/ad_popup.h"

#include "app/ad/admob_manager.h"
#include "app/globals.h"
#include "app/routing.h"
#include "app/screen_rules.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/sprite.h"
#include "toolkit/button_motion.h"
#include "toolkit/generator_class2.h"

using namespace eng;

// The effect's id is stored before init installs the handlers that use it.
std::unique_ptr<Scene> Ad_Popup::createScene(int cutEffect) {
    auto scene = Scene::create();
    auto* layer = scene->addChild(std::unique_ptr<Ad_Popup>(new Ad_Popup()));
    layer->pausedEffect = cutEffect;
    layer->init();
    return scene;
}

void Ad_Popup::init() {
    setKeyListener({[this](int code) { onKeyReleased(code); }});
    setTouchListener({[this](const Touch& t) { return onTouchBegan(t); }, nullptr, nullptr, true});

    ApplyTallScreenRule(this);

    AdmobManager::HideBannerAd();
    AdmobManager::ShowRectBannerAd();

    // The bottom row rises by half the tall-screen offset, in whole units.
    const int row = 100 - ToolPosI5 / 2;
    // Whole-number halving: a ToolPosI5 of 85 takes off 42, so the message sits at 208 and the
    // buttons at 58, still 150 apart.
    const int messageRow = 250 - ToolPosI5 / 2;
    const auto rowY = static_cast<float>(row);
    background = Gen.GetSprite(this, 1, "QRV_120521_AdPopupBG.png", {384, 512});
    yesButton = Gen.GetSprite(this, 1, "QRV_120521_AdPopupYesBtn.png", {144, rowY});
    noButton = Gen.GetSprite(this, 1, "QRV_120521_AdPopupNoBtn.png", {624, rowY});
    // Parked rather than left out, so the code below can use the button without a null check.
    moreButton =
        Gen.GetSprite(this, 1, "QRV_120521_AdPopupMoreBtn.png", IS_MORE_GAMES ? Vec2{384, rowY} : kParked);
    message = Gen.GetSprite(this, 1, "QRV_120521_AdPopupText.png", {384, static_cast<float>(messageRow)});

    // One pulse every 1.75 s: its only action while idle.
    moreButton->runAction(act::speed(act::forever(PressBounce()), 0.4));
}

bool Ad_Popup::onTouchBegan(const Touch& touch) {
    const Vec2 p = toNodeSpace(touch.location);
    // A count of 1 means just the idle pulse is running; the bounce and fade added by a tap raise
    // it, so further taps are ignored until both end.
    if (moreButton->boundingBox().containsPoint(p) && moreButton->numberOfRunningActions() == 1) {
        PlaySound(kButtonSound);
        moreButton->runAction(PressBounce());
        moreButton->setOpacity(254);
        moreButton->runAction(act::fadeTo(1.0, 255));
        AdmobManager::ShowMoreGames();
    } else if (yesButton->boundingBox().containsPoint(p) && yesButton->opacity() == 255) {
        // Opacity 254 looks the same as 255 but marks the button as used, so a second tap fails
        // the test above.
        yesButton->setOpacity(254);
        yesButton->runAction(PressBounce());
        StopLastSound();
        if (pausedEffect != MuteSnd2) StopHeldSound(pausedEffect);
        ForgetHeldSound(pausedEffect);
        // Played after the stops, so they cannot cut off the click.
        PlaySound(kButtonSound);
        AdmobManager::HideRectBannerAd();
        AdmobManager::ShowBannerAd();
        unscheduleAll();
        ReplaceWithLevelSelection(1.0);
    } else if (noButton->boundingBox().containsPoint(p) && noButton->opacity() == 255) {
        noButton->setOpacity(254);
        noButton->runAction(PressBounce());
        AdmobManager::HideRectBannerAd();
        AdmobManager::ShowBannerAd();
        ResumeHeldSound(pausedEffect);
        PlaySound(kButtonSound);
        PopScene();
    }
    return true;
}

void Ad_Popup::onKeyReleased(int code) {
    if (code != static_cast<int>(KeyCode::Back)) return;
    noButton->setOpacity(254);
    yesButton->setOpacity(254);
    moreButton->setOpacity(254);
    AdmobManager::HideRectBannerAd();
    AdmobManager::ShowBannerAd();
    audio().resumeAll();
    ForgetHeldSound(pausedEffect);
    PopScene();
}
