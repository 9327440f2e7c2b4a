/*
 * Runs the level choice as a chain of timed actions in which the end of one stage calls the next:
 * doors open, the patient walks, the panel opens, then after a pick the doors close and the lift
 * rises. init builds the nodes and starts the chain, and a tap on a level button starts its second
 * half through PickLevel. buttonsLocked guards the level buttons, while Home and More Games use
 * their own opacity as a ready flag. Home and Back both go through Leave before the title is
 * requested.
 */
#include "scenes/level_screen.h"

#include <string>

#include "app/ad/admob_manager.h"
#include "app/globals.h"
#include "app/routing.h"
#include "app/screen_rules.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/scene/skeleton_animation.h"
#include "engine/scene/sprite.h"
#include "toolkit/asset_names.h"
#include "toolkit/button_motion.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
constexpr const char* kDoorSound = "QRV_120521_XRSDoorSnd.mp3";
constexpr const char* kIdle = "Idle_eb_happy_cloth";

// Two columns, three rows, top left to bottom right, in the panel's space.
constexpr Vec2 kLevelButtonPos[6] = {{184, 812}, {584, 812}, {184, 477}, {584, 477}, {184, 142}, {584, 142}};
}  // namespace

std::unique_ptr<Scene> LevelScreen::createScene() {
    auto scene = Scene::create();
    auto* layer = scene->addChild(std::unique_ptr<LevelScreen>(new LevelScreen()));
    layer->init();
    return scene;
}

void LevelScreen::init() {
    ListenToInput(
        this, [this](const Touch& t) { return onTouchBegan(t); }, [this](int code) { onKeyReleased(code); });

    ApplyTallScreenRule(this);
    StartBannerFit(this);

    CHARACTER_NO = random::uniformInt(1, 3);
    // One skeleton name serves both figures, so the patient in the lift matches the one who walks
    // through the hall.
    const std::string character = PatientSkeleton();

    background = Gen.GetSprite(this, 1, "QRV_120521_LVLBGBck.png", {384, 512});
    // Added before the doors, so at equal z-order the doors cover it. Its patient is a child and
    // hides, shows and rises with it.
    lift = Gen.GetSprite(this, 1, "QRV_120521_LVLLift.png", {384, 994});
    lift->setVisible(false);
    liftPatient = Gen.GetSkeletonAnimation(lift, 0.35f, character, {387, 7}, kIdle);
    patient = Gen.GetSkeletonAnimation(this, 0.35f, character, {384, 529}, kIdle);
    leftDoor = Gen.GetSprite(this, 1, "QRV_120521_LVLGlass1.png", {275, 849});
    rightDoor = Gen.GetSprite(this, 1, "QRV_120521_LVLGlass2.png", {504, 849});
    foreground = Gen.GetSprite(this, 1, "QRV_120521_LVLBGFrnt.png", {384, 512});
    table = Gen.GetSprite(this, 1, "QRV_120521_LVLBGTable.png", {384, 512});
    dimmer = Gen.GetSprite(this, 1, "BlackBg.png", {384, 512}, 3);
    dimmer->setOpacity(0);
    // Full screen, so it grows and shrinks about the middle of the screen.
    levelPanel = addChild(Layer::create(), 4);
    levelPanel->setScale(0);
    for (int i = 0; i < 6; ++i) {
        levelButtons[i] = Gen.GetSprite(levelPanel, 1, NumberedName("QRV_120521_LvlLevel%d.png", i + 1),
                                        kLevelButtonPos[i]);
    }

    leftDoor->runAction(act::moveBy(1.5, {-300, 0}));
    leftDoor->runAction(act::sequence(act::delay(1), act::call([] { PlaySound(kDoorSound); })));
    // The right door carries the story onward: Walk() runs when its 1.5 s slide ends. The left
    // door has just its slide and the sound.
    rightDoor->runAction(act::sequence(act::moveBy(1.5, {300, 0}), act::call([this] { Walk(); })));
    buttonsLocked = true;

    const auto top = static_cast<float>(BtnPosI5 + 950);
    homeButton = Gen.GetSprite(this, 1, "UI_Home.png", {60, top}, 20);
    // The touch handler accepts Home at exactly 254, so this fade also arms the button.
    homeButton->runAction(act::fadeTo(0.5, 254));
    moreButton = Gen.GetSprite(this, 1, "UI_MoreGames.png", IS_MORE_GAMES ? Vec2{180, top} : kParked, 20);
    moreButton->runAction(MoreGamesIdle(moreButton->position()));
    walkLoop = SoundLoop::AddTo(this);
}

void LevelScreen::Walk() {
    // In front of the hall, behind the table.
    table->setLocalZOrder(2);
    patient->setLocalZOrder(1);
    walkLoop->Start("QRV_120521_LSWalkSFX.mp3");
    patient->setAnimation(1, "Walk_cloth", true);
    patient->runAction(act::sequence(act::delay(0.2),
                                     act::spawn(act::moveTo(2, {384, 44}), act::scaleTo(2, 0.5f)),
                                     act::call([this] { OpenPanel(); })));
}

void LevelScreen::OpenPanel() {
    patient->setAnimation(1, kIdle, true);
    walkLoop->Stop();
    dimmer->runAction(act::fadeIn(0.5));
    PlaySound("ZoomIn2.mp3");
    levelPanel->runAction(act::backOut(act::scaleTo(0.5, 1.0f)));
    // Unlocks after the 0.5 s zoom has finished, about 4.4 s into the scene: 1.5 for the doors,
    // 2.2 for the walk, 0.7 here.
    levelPanel->runAction(act::sequence(act::delay(0.7), act::call([this] { buttonsLocked = false; })));
}

bool LevelScreen::onTouchBegan(const Touch& touch) {
    const Vec2 p = toNodeSpace(touch.location);
    if (moreButton->boundingBox().containsPoint(p) && moreButton->opacity() == 255) {
        moreButton->setOpacity(250);
        PlaySound(kButtonSound);
        moreButton->runAction(act::sequence(PressBounce(), act::fadeTo(0.5, 255)));
        AdmobManager::ShowMoreGames();
        return true;
    }
    if (homeButton->boundingBox().containsPoint(p) && homeButton->opacity() == 254) {
        // Leave() must come before the click, because it calls StopLastSound().
        Leave();
        PlaySound(kButtonSound);
        homeButton->setOpacity(253);
        homeButton->runAction(PressBounce());
        homeButton->runAction(act::fadeTo(0.5, 254));
        ReplaceWithTitle(0.2);
        return true;
    }
    // The buttons are children of the panel, so their boxes are tested in the panel's space, not
    // the layer's.
    const Vec2 inPanel = levelPanel->toNodeSpace(touch.location);
    for (int i = 0; i < 6; ++i) {
        Sprite* button = levelButtons[i];
        if (button->boundingBox().containsPoint(inPanel) && button->opacity() == 255 && !buttonsLocked) {
            PickLevel(i + 1);
            break;
        }
    }
    return true;
}

// Takes a level from 1 to 6, used as index level - 1. The lock set here is not released again, so
// one visit yields one pick.
void LevelScreen::PickLevel(int level) {
    Sprite* button = levelButtons[level - 1];
    buttonsLocked = true;
    PlaySound(kTapSound);
    button->runAction(PressBounce());
    LEVEL_NO = level;
    PrepareLevel(level);
    PlaySound(NumberedName("QRV_120521_Lvl_Lvl%dSfx.mp3", level));
    patient->setVisible(false);
    lift->setVisible(true);
    Gen.PlayCompPar(this, button->position(), false);
    // The panel waits 0.5 s and shrinks for 0.5 s, in step with the dimmer, so Depart() starts on
    // a clear hall after 1 s.
    levelPanel->runAction(act::sequence(act::delay(0.5), act::call([] { PlaySound("ZoomOut1.mp3"); }),
                                        act::backIn(act::scaleTo(0.5, 0.0f)),
                                        act::call([this] { Depart(); })));
    dimmer->runAction(act::sequence(act::delay(0.5), act::fadeOut(0.5)));
}

// Reverses the opening moves: the left door went from x 275 to -25 and returns to 275. The moves
// are relative, so the opening must have finished first, which the button lock ensures.
void LevelScreen::Depart() {
    leftDoor->runAction(act::moveBy(1.5, {300, 0}));
    leftDoor->runAction(act::sequence(act::delay(1), act::call([] { PlaySound(kDoorSound); })));
    Sprite* cabin = lift;
    rightDoor->runAction(act::sequence(
        act::moveBy(1.5, {-300, 0}), act::call([cabin] {
            cabin->runAction(act::sequence(act::moveBy(2, {0, 500}), act::call([] { ReplaceWithXray(0); })));
        })));
}

// The stopped nodes carry the callbacks to Walk, OpenPanel, the button unlock and Depart, so those
// stages no longer follow once the title is on its way.
void LevelScreen::Leave() {
    setListenersEnabled(false);
    rightDoor->stopAllActions();
    patient->stopAllActions();
    levelPanel->stopAllActions();
    StopLastSound();
    walkLoop->Stop();
}

void LevelScreen::onKeyReleased(int code) {
    if (code != static_cast<int>(KeyCode::Back)) return;
    Leave();
    ReplaceWithTitle(0.2);
}
