/*
 * Plays the title's intro and then turns taps into actions, using each button's opacity as its
 * state. init places the buttons and title off screen and gives each a sequence that slides it in,
 * after which endless idle motions run; separate steps set the opacity that onTouchBegan waits
 * for. A tap marks its target busy, and the closing step of its motion makes it ready again,
 * except for Play, which leaves the screen. The sound button's picture follows MUSIC, both at
 * creation and after each switch.
 */
#include "scenes/main_screen.h"

#include <utility>

#include "app/ad/admob_manager.h"
#include "app/globals.h"
#include "app/routing.h"
#include "app/screen_rules.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/runtime/director.h"
#include "engine/scene/skeleton_animation.h"
#include "engine/scene/sprite.h"
#include "toolkit/button_motion.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
// The two values look alike on screen but compare differently, so opacity can hold the state
// without a separate flag. Code that fades or resets a button must end on kReady, or the button
// stays dead.
constexpr std::uint8_t kReady = 254;
constexpr std::uint8_t kBusy = 253;
constexpr const char* kSoundOnImage = "QRV_120521_MSSound1.png";
constexpr const char* kSoundOffImage = "QRV_120521_MSSound2.png";
}  // namespace

std::unique_ptr<Scene> MainScreen::createScene() {
    auto scene = Scene::create();
    auto* layer = scene->addChild(std::unique_ptr<MainScreen>(new MainScreen()));
    layer->init();
    return scene;
}

void MainScreen::init() {
    ListenToInput(
        this, [this](const Touch& t) { return onTouchBegan(t); }, [this](int code) { onKeyReleased(code); });

    ApplyTallScreenRule(this);
    StartBannerFit(this);

    const auto tool = static_cast<float>(ToolPosI5);
    background = Gen.GetSprite(this, 1, "QRV_120521_MSBG.png", {384, 512});
    character = Gen.GetSkeletonAnimation(this, 1, "QRV_120521_MS_Char", {432, 117 - tool}, "Idle_eb");
    // The buttons wait below the screen and the title above it until the intro brings them in.
    playButton = Gen.GetSprite(this, 1, "QRV_120521_MSPlayBtn.png", {239, -385});
    moreButton = Gen.GetSprite(this, 1, "QRV_120521_MSMoreBtn.png", IS_MORE_GAMES ? Vec2{65, -250} : kParked);
    soundButton = Gen.GetSprite(this, 1, kSoundOnImage, {66, -120});
    // The title falls 1100 from here. With ToolPosI5 at 120 it starts at y 2078 and lands at 978.
    title = Gen.GetSprite(this, 1, "QRV_120521_MSTitle.png", {372, tool + 1958});

    PlaySound("QRV_120521_MS_TitleVac1.mp3");

    // The ready step sits between the slide and the endless pulse: a step placed after
    // act::forever would never be reached. The button rises from y -385 to 115.
    playButton->runAction(act::sequence(
        act::delay(0.5), act::backOut(act::moveBy(0.9, {0, 500})), act::opacity(kReady),
        act::forever(act::sequence(act::elasticIn(act::scaleTo(0.5, 0.9f), 0.3), act::scaleTo(0.5, 1.0f)))));
    soundButton->runAction(
        act::sequence(act::delay(0.5), act::backOut(act::moveBy(0.7, {0, 510})), act::opacity(kReady),
                      act::forever(act::sequence(act::rotateBy(0.5, -10), act::rotateBy(0.5, 10)))));
    moreButton->runAction(
        act::sequence(act::delay(0.5), act::backOut(act::moveBy(0.8, {0, 500})), act::opacity(kReady),
                      act::forever(act::sequence(act::rotateBy(0.5, 10), act::rotateBy(0.5, -10)))));
    title->runAction(act::sequence(act::delay(0.5), act::bounceOut(act::moveBy(1.0, {0, -1100})),
                                   act::forever(act::sequence(act::turnTo(0.5, -10), act::turnTo(0.5, 0),
                                                              act::turnTo(0.5, 10), act::turnTo(0.5, 0)))));
    // Runs beside the drop and swing, since that sequence never ends. The title lands after 1.5 s
    // but accepts taps from 3.87 s.
    title->runAction(act::sequence(act::delay(3.87), act::opacity(kReady)));

    // The sprite was created with the sound-on picture, so a switch that is already off has to be
    // shown here.
    soundButton->setImage(MUSIC == 1 ? kSoundOnImage : kSoundOffImage);
}

// The targets are tested in a fixed order and the first match takes the tap, so overlapping boxes
// never trigger two actions.
bool MainScreen::onTouchBegan(const Touch& touch) {
    const Vec2 p = toNodeSpace(touch.location);
    if (playButton->boundingBox().containsPoint(p) && playButton->opacity() == kReady) {
        Gen.PlayCompPar(playButton, Gen.GetCenter(playButton), false);
        PlaySound(kTapSound);
        playButton->setLocalZOrder(10);
        playButton->setOpacity(kBusy);
        // Play is not made ready again. Its listeners go off now, so no second tap can ask for
        // another scene change while the bounce runs.
        setListenersEnabled(false);
        playButton->runAction(
            act::sequence(PressBounce(), act::call([] { ReplaceWithLevelSelection(0.5); })));
    } else if (soundButton->boundingBox().containsPoint(p) && soundButton->opacity() == kReady) {
        // The click comes before the switch: turning sound off clicks and is cut at once, turning it on is
        // silent.
        PlaySound(kButtonSound);
        soundButton->setOpacity(kBusy);
        soundButton->runAction(act::sequence(PressBounce(), act::opacity(kReady)));
        ToggleSound();
        soundButton->setImage(MUSIC == 1 ? kSoundOnImage : kSoundOffImage);
    } else if (moreButton->boundingBox().containsPoint(p) && moreButton->opacity() == kReady) {
        moreButton->setOpacity(kBusy);
        moreButton->runAction(act::sequence(PressBounce(), act::opacity(kReady)));
        PlaySound(kTapSound);
        AdmobManager::ShowMoreGames();
    } else if (title->boundingBox().containsPoint(p) && title->opacity() == kReady &&
               title->numberOfRunningActions() == 1) {
        PlaySound(kButtonSound);
        title->setOpacity(kBusy);
        // Each hop rises 20 and comes back 20, and the scale returns to 1.0, so two hops leave the
        // title where it was.
        auto hop = act::sequence(
            act::spawn(act::scaleTo(0.2, 1.1f), act::jumpBy(0.2, {0, 20}, 10, 1)),
            act::sineOut(act::spawn(act::scaleTo(0.2, 1.0f), act::jumpBy(0.2, {0, -20}, 10, 1))));
        // At rest the title has one action, the endless swing; this adds a second for about 3.3 s
        // (0.8 hopping, 2.41 waiting, 0.1 fading). The action count tested above therefore blocks
        // a new tap even if the fade has already reached kReady.
        title->runAction(act::sequence(act::times(std::move(hop), 2), act::delay(2.41),
                                       act::fadeTo(0.1, kReady),
                                       act::call([] { PlaySound("QRV_120521_MS_TitleVac2.mp3"); })));
    }
    return true;
}

void MainScreen::onKeyReleased(int code) {
    if (code != static_cast<int>(KeyCode::Back)) return;
    // While the title still fades in, a Back is the tail of the quick Backs that brought it here (from
    // level selection, or the X-ray room beyond): it must not end the game as well.
    const Director::Fade* fade = Director::instance().fade();
    // createScene puts this layer directly in its scene, so parent() is the scene to compare with
    // the one fading in. Without a running fade the pointer is null and Back ends the game.
    if (fade && fade->incoming == parent()) return;
    EndGame();
}
