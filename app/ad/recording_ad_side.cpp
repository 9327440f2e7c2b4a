/*
 * Turns each public ad call into a journal entry followed by its protected hook, with names from
 * the constants the JNI side also uses.
 */
#include "app/ad/recording_ad_side.h"

#include "app/ad/ad_journal.h"
#include "app/ad/ad_methods.h"

void RecordingAdSide::showBannerAd() {
    // Recording comes first, so the entry exists even when the hook does nothing.
    recordAdCall(ad_method::kShowBannerAd.name);
    onShowBannerAd();
}

void RecordingAdSide::hideBannerAd() {
    recordAdCall(ad_method::kHideBannerAd.name);
    onHideBannerAd();
}

void RecordingAdSide::showRectBannerAd() {
    recordAdCall(ad_method::kShowRectBannerAd.name);
    onShowRectBannerAd();
}

void RecordingAdSide::hideRectBannerAd() {
    recordAdCall(ad_method::kHideRectBannerAd.name);
    onHideRectBannerAd();
}

void RecordingAdSide::showInterstitialAd() {
    recordAdCall(ad_method::kShowInterstitialAd.name);
    onShowInterstitialAd();
}

void RecordingAdSide::showMoreGames() {
    recordAdCall(ad_method::kShowMoreGames.name);
    onShowMoreGames();
}

int RecordingAdSide::getBannerHeight() {
    // Queries are journalled too, so polling the height adds an entry each time.
    recordAdCall(ad_method::kGetBannerHeight.name);
    return onGetBannerHeight();
}
