#include "app/app_delegate.h"

#include "app/ad/admob_manager.h"
#include "app/globals.h"
#include "app/routing.h"
#include "app/sound.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/platform/options.h"
#include "engine/runtime/director.h"

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    eng::audio().shutdown();
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    // The platform layer has created the view before it starts us.
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);
    // The screen's size in pixels: the frame size, which the visible size equals only until a design
    // resolution is set (a restarted shell, or tests, may find one already set).
    WinSize = director.frameSize();
    ResolutionSize = WinSize;
    Device_Resosultion_Height = ResolutionSize.height;
    director.setDesignResolution({768, 1024});
    if (eng::platform::isPhone()) iPhone5 = true;
    // The sound switch as the player left it; switched off, the music plays on silently, as after a press
    // of the switch.
    const bool kept = RestoreSoundSwitch();
    soundID = eng::audio().play("BG_MUSIC.mp3", true, kept && MUSIC == 0 ? 0.0f : 1.0f);
    RunFirstScene();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    eng::audio().pauseAll();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    // What a prompt holds paused stays so until the prompt gives it back.
    ResumeAllButHeld();
}

void AppDelegate::GetBannerHeight(eng::Node* layer) {
    const double sy = layer->scaleY();
    if (sy < 0.8 || sy > 0.81) return;
    layer->setAnchorPoint({0.5f, 0.0f});
    layer->setPosition(layer->position().x, 100);
    const int banner = AdmobManager::GetBannerHeight();
    // Without a screen height (no view yet) the banner's share cannot be worked out: dividing by it would
    // leave the layer with an infinite or undefined scale. The layer stays anchored above the banner row.
    if (Device_Resosultion_Height <= 0) return;
    layer->setScaleY(static_cast<float>(sy - static_cast<double>(banner) / Device_Resosultion_Height));
}

std::unique_ptr<AppDelegate> NativeInit() {
    eng::log::line("main", "native side initialised");
    return std::make_unique<AppDelegate>();
}
