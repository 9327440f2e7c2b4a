#include "app/ad/jni_ad_side.h"

#include <jni.h>

#include "app/ad/ad_methods.h"
#include "engine/platform/jni/jni_access.h"

namespace {

void call(const std::string& className, const AdMethod& method) {
    eng::jni::callStaticVoid(className.c_str(), method.name, method.signature);
}

}  // namespace

void JniAdSide::onShowBannerAd() {
    call(className_, ad_method::kShowBannerAd);
}
void JniAdSide::onHideBannerAd() {
    call(className_, ad_method::kHideBannerAd);
}
void JniAdSide::onShowRectBannerAd() {
    call(className_, ad_method::kShowRectBannerAd);
}
void JniAdSide::onHideRectBannerAd() {
    call(className_, ad_method::kHideRectBannerAd);
}
void JniAdSide::onShowInterstitialAd() {
    call(className_, ad_method::kShowInterstitialAd);
}
void JniAdSide::onShowMoreGames() {
    call(className_, ad_method::kShowMoreGames);
}

int JniAdSide::onGetBannerHeight() {
    const AdMethod& m = ad_method::kGetBannerHeight;
    return eng::jni::callStaticInt(className_.c_str(), m.name, m.signature).value_or(0);
}

// The platform class's native methods. They live in this file, not one of their own, so that they are
// linked into the app wherever the JNI side is: nothing in C++ calls them, and an object nobody refers to
// would be dropped from the static library. The game gives no rewards, so both do nothing.
extern "C" JNIEXPORT void JNICALL Java_org_legdoctor_game_AdMobManager_rewardCompleted(JNIEnv*, jclass) {}

extern "C" JNIEXPORT void JNICALL Java_org_legdoctor_game_AdMobManager_rewardClosed(JNIEnv*, jclass) {}
