/*
 * Plays the X-ray step as a chain of timed stages. init() builds the sprites and schedules
 * SetTouch(), which arms the scanner; tapping it runs the slide, then Sweep(), then Reveal(),
 * which moves scanStage to 1 and schedules SetTouch() again to arm the marker. Tapping the marker
 * fades the picture's overlays and schedules the routing. touchLocked holds off scanner and marker
 * taps between stages, while the level button and Back can leave for the level selection at other
 * times.
 */
#include "scenes/common_xray.h"

#include <string>

#include "app/ad/admob_manager.h"
#include "app/globals.h"
#include "app/routing.h"
#include "app/screen_rules.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/scene/skeleton_animation.h"
#include "engine/scene/sprite.h"
#include "toolkit/asset_names.h"
#include "toolkit/button_motion.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
// Opacity doubles as state: 254 and 253 look like full opacity but tell an armed sprite from a
// used one. The tests compare for equality, so a sprite at 255 is not armed either.
constexpr std::uint8_t kReady = 254;
constexpr std::uint8_t kUsed = 253;
constexpr Vec2 kPicturePos{386, 486};

// Where the injury shows on each level's picture.
Vec2 markerPosition(int level) {
    // Levels count from 1, so level 3 reads index 2, {326, 192}. A level outside 1 to 6 falls back
    // to the picture's own position instead of reading past the array.
    constexpr Vec2 kByLevel[6] = {{323, 97}, {307, 92}, {326, 192}, {272, 63}, {276, 78}, {322, 276}};
    return level >= 1 && level <= 6 ? kByLevel[level - 1] : kPicturePos;
}
}  // namespace

std::unique_ptr<Scene> CommonXray::createScene() {
    auto scene = Scene::create();
    auto* layer = scene->addChild(std::unique_ptr<CommonXray>(new CommonXray()));
    layer->init();
    return scene;
}

void CommonXray::init() {
    ListenToInput(
        this, [this](const Touch& t) { return onTouchBegan(t); }, [this](int code) { onKeyReleased(code); });

    ApplyTallScreenRule(this);
    StartBannerFit(this);

    background = Gen.GetSprite(this, 1, "QRV_120521_CommnVBG.png", {384, 512});
    patient = Gen.GetSkeletonAnimation(this, 0.75f, PatientSkeleton(), {384, 48}, "Idle_eb_happy");
    scanner = Gen.GetSprite(this, 1, "QRV_120521_CommnVUPart.png", {-266, 512});
    xrayImage =
        Gen.GetSprite(this, 1, NumberedName("QRV_120521_CommonVSkeleton%d.png", LEVEL_NO), kPicturePos);
    xrayImage->setOpacity(0);
    markerShade = Gen.GetSprite(this, 1, "QRV_120521_CommnVBlackBG.png", kPicturePos);
    markerShade->setOpacity(0);
    marker = Gen.GetSprite(this, 1, "QRV_120521_CommnVIndicator.png", kPicturePos);
    marker->setOpacity(0);
    marker->runAction(act::forever(act::rotateBy(1, 360)));
    topLine = Gen.GetSprite(this, 1, "QRV_120521_CommnVLine.png", {389, 946});
    topLine->setVisible(false);
    bottomLine = Gen.GetSprite(this, 1, "QRV_120521_CommnVLine.png", {389, 36});
    bottomLine->setVisible(false);
    const auto top = static_cast<float>(BtnPosI5 + 950);
    levelButton = Gen.GetSprite(this, 1, "UI_Level.png", {60, top}, 20);
    moreButton = Gen.GetSprite(this, 1, "UI_MoreGames.png", IS_MORE_GAMES ? Vec2{180, top} : kParked, 20);
    markerShade->setPosition(markerPosition(LEVEL_NO));
    marker->setPosition(markerPosition(LEVEL_NO));

    touchLocked = true;
    scanStage = 0;
    scheduleOnce([this](float dt) { SetTouch(dt); }, "SetTouch", 0.5f);

    moreButton->runAction(MoreGamesIdle(moreButton->position()));
    scanLoop = SoundLoop::AddTo(this);
}

// Runs 0.5 s after init() and again 0.7 s after Reveal(). By the second run the marker's 0.5 s
// fade-in is over; a fade still running would go on writing the opacity and wipe out kReady.
void CommonXray::SetTouch(float) {
    touchLocked = false;
    if (scanStage == 0) {
        scanner->setOpacity(kReady);
        Gen.SetScaleInstruction(this, {90, 528}, 0);
    } else if (scanStage == 1) {
        marker->setOpacity(kReady);
        Gen.SetScaleInstruction(this, marker->position(), 0);
    }
}

void CommonXray::ReplaceScreen(float) {
    RouteFromXray();
}

bool CommonXray::onTouchBegan(const Touch& touch) {
    const Vec2 p = toNodeSpace(touch.location);
    if (moreButton->boundingBox().containsPoint(p) && moreButton->opacity() == 255) {
        moreButton->setOpacity(250);
        PlaySound(kButtonSound);
        moreButton->runAction(act::sequence(PressBounce(), act::fadeTo(0.5, 255)));
        AdmobManager::ShowMoreGames();
    } else if (levelButton->boundingBox().containsPoint(p) && levelButton->opacity() == 255) {
        StopLastSound();
        scanLoop->Stop();
        // Drops a slide in progress together with the door sound and the Sweep() call queued on
        // the scanner.
        scanner->stopAllActions();
        setListenersEnabled(false);
        PlaySound(kButtonSound);
        levelButton->setOpacity(254);
        levelButton->runAction(PressBounce());
        PushLevelSelection(0.2);
    } else if (scanner->boundingBox().containsPoint(p) && scanner->opacity() == kReady && !touchLocked) {
        PlaySound(kTapSound);
        Gen.ClearInstruction(this);
        scanner->setOpacity(kUsed);
        touchLocked = true;
        // The scanner needs 1.5 + 0.2 s before the sweep starts, so this fade ends 0.5 s into the
        // sweep.
        xrayImage->runAction(act::fadeIn(2.2));
        scanner->runAction(
            act::sequence(act::delay(1), act::call([] { PlaySound("QRV_120521_XRSDoorSnd.mp3"); })));
        // Runs beside the door sound above. The slide takes the scanner from x -266 to 384, the
        // background's own x.
        scanner->runAction(
            act::sequence(act::moveBy(1.5, {650, 0}), act::delay(0.2), act::call([this] { Sweep(); })));
    } else if (marker->boundingBox().containsPoint(p) && marker->opacity() == kReady && !touchLocked) {
        PlaySound(kTapSound);
        Gen.ClearInstruction(this);
        marker->setOpacity(kUsed);
        touchLocked = true;
        markerShade->runAction(act::fadeOut(0.5));
        marker->runAction(act::fadeOut(0.5));
        scanner->setVisible(false);
        xrayImage->setVisible(false);
        // The ad is asked for 0.01 s before ReplaceScreen() is due, while this scene is still the
        // one running. The background merely hosts the timer.
        background->runAction(
            act::sequence(act::delay(1.99), act::call([] { AdmobManager::ShowInterstitialAd(); })));
        scheduleOnce([this](float dt) { ReplaceScreen(dt); }, "ReplaceScreen", 2.0f);
    }
    return true;
}

void CommonXray::Sweep() {
    scanLoop->Start("QRV_120521_XRScanSnd.mp3");
    // Three rounds of 2 s: this line goes from y 946 to 446 and back while the lower one goes from
    // 36 to 536 and back. Equal and opposite moves leave both where they began, and the lower
    // line's sequence leads on to Reveal().
    topLine->runAction(act::sequence(
        act::show(), act::times(act::sequence(act::moveBy(1, {0, -500}), act::moveBy(1, {0, 500})), 3),
        act::call([this] { scanLoop->Stop(); }), act::hide()));
    bottomLine->runAction(act::sequence(
        act::show(), act::times(act::sequence(act::moveBy(1, {0, 500}), act::moveBy(1, {0, -500})), 3),
        act::hide(), act::call([this] { Reveal(); })));
}

void CommonXray::Reveal() {
    // The 1 after %d is a literal digit: level 3 showed Skeleton3 during the scan and gets
    // Skeleton31 here.
    xrayImage->setImage(NumberedName("QRV_120521_CommonVSkeleton%d1.png", LEVEL_NO));
    markerShade->runAction(act::fadeIn(0.5));
    marker->runAction(act::fadeIn(0.5));
    scanStage = 1;
    scheduleOnce([this](float dt) { SetTouch(dt); }, "SetTouch", 0.7f);
}

void CommonXray::onKeyReleased(int code) {
    if (code != static_cast<int>(KeyCode::Back)) return;
    StopLastSound();
    scanLoop->Stop();
    scanner->stopAllActions();
    setListenersEnabled(false);
    PushLevelSelection(0.2);
}
