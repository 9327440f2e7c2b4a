// The program: the platform layer opens the view and drives the frame loop; the shell runs the game.
#include <memory>

#include "app/ad/ad_journal.h"
#include "app/ad/admob_manager.h"
#include "app/ad/desktop_ad_side.h"
#include "app/app_delegate.h"
#include "app/globals.h"
#include "engine/platform/entry.h"
#include "engine/platform/log_sources.h"
#include "engine/platform/options.h"
#include "engine/render/canvas.h"
#include "engine/runtime/director.h"

#ifdef __ANDROID__
#include <jni.h>

#include "app/ad/jni_ad_side.h"
#include "engine/platform/jni/jni_access.h"

// The platform's Java side loads us: keep its virtual machine for the ad bridge's calls.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    return eng::jni::onLoad(vm);
}
#endif

int main(int argc, char** argv) {
    std::unique_ptr<AppDelegate> app = NativeInit();

    eng::platform::AppHooks hooks;
    hooks.title = "Leg Doctor";
    hooks.contextAttributes = [] {
        const AppDelegate::GLContextAttrs a = AppDelegate::initGLContextAttrs();
        return eng::platform::ContextAttributes{
            a.red, a.green, a.blue, a.alpha, a.depth, a.stencil, a.multisamplingCount};
    };
#ifndef __ANDROID__
    // A window or a page of another shape keeps the picture's shape: the canvas is 768 x 1024, and the
    // tall-screen layout squeezes the scenes to 0.8 of its height, so they look right on a 768 x 1280 view.
    hooks.canvasAspect = [] {
        return eng::platform::isPhone() ? 768.0f / (1024.0f / 0.8f) : 768.0f / 1024.0f;
    };
#endif
    DesktopAdSide* desktopAds = nullptr;
    hooks.start = [&app, &desktopAds] {
#ifdef __ANDROID__
        AdmobManager::UseSide(std::make_unique<JniAdSide>());
#else
        // No ad network off the phone: the calls are recorded and answered, and only --demo-ads draws the
        // stand-ins. Without them a more-games button would lead nowhere, so it is parked.
        auto side = std::make_unique<DesktopAdSide>(eng::platform::bannerHeight(),
                                                    [] { return eng::Director::instance().time(); });
        IS_MORE_GAMES = eng::platform::demoAds();
        if (eng::platform::demoAds()) desktopAds = side.get();
        AdmobManager::UseSide(std::move(side));
#endif
        eng::platform::addLogSource("ads", [] { return takeAdJournal(); });
        app->applicationDidFinishLaunching();
    };
    // With --demo-ads a window shows the desktop ad cards and lets them take input. Headless runs
    // (automation, screenshots) draw only the banners, which take no input and show the room the layout
    // leaves for them; the interstitial and more-games cards stay in the ad journal, so that none covers
    // the game there.
    hooks.overlay = [&desktopAds](eng::render::Canvas& canvas) {
        if (!desktopAds) return;
        if (eng::platform::options().headless) {
            desktopAds->drawBanners(canvas);
        } else {
            desktopAds->draw(canvas);
        }
    };
    hooks.intercept = [&desktopAds](const eng::platform::InputEvent& e) {
        return desktopAds && !eng::platform::options().headless && desktopAds->intercept(e);
    };
    hooks.background = [&app] { app->applicationDidEnterBackground(); };
    hooks.foreground = [&app] { app->applicationWillEnterForeground(); };
    const int code = eng::platform::run(argc, argv, hooks);
    app.reset();
    return code;
}
