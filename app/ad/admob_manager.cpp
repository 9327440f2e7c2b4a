/*
 * Forwards each static ad call to one process-wide side, which can be swapped while running.
 */
#include "app/ad/admob_manager.h"

#include <utility>

#include "app/ad/desktop_ad_side.h"

namespace {

std::unique_ptr<AdSide>& current() {
    // Built on first use, so calls made before UseSide still find a side.
    static std::unique_ptr<AdSide> side = std::make_unique<DesktopAdSide>();
    return side;
}

}  // namespace

void AdmobManager::UseSide(std::unique_ptr<AdSide> side) {
    // Null becomes a fresh desktop side, so Side() can dereference; the previous side is destroyed
    // here, ending references to it.
    current() = side ? std::move(side) : std::make_unique<DesktopAdSide>();
}

AdSide& AdmobManager::Side() {
    return *current();
}

void AdmobManager::ShowBannerAd() {
    Side().showBannerAd();
}
void AdmobManager::HideBannerAd() {
    Side().hideBannerAd();
}
void AdmobManager::ShowRectBannerAd() {
    Side().showRectBannerAd();
}
void AdmobManager::HideRectBannerAd() {
    Side().hideRectBannerAd();
}
void AdmobManager::ShowInterstitialAd() {
    Side().showInterstitialAd();
}
void AdmobManager::ShowMoreGames() {
    Side().showMoreGames();
}
int AdmobManager::GetBannerHeight() {
    return Side().getBannerHeight();
}
