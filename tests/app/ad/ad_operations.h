#pragma once

#include "app/ad/admob_manager.h"

// Every operation of the ad bridge, with the platform method (and journal entry) it must reach.
namespace ad_test {

struct Operation {
    void (*call)();
    const char* method;
};

inline void getBannerHeight() {
    AdmobManager::GetBannerHeight();
}

inline constexpr Operation kOperations[] = {
    {AdmobManager::ShowBannerAd, "showBannerAd"},
    {AdmobManager::HideBannerAd, "hideBannerAd"},
    {AdmobManager::ShowRectBannerAd, "showRectBannerAd"},
    {AdmobManager::HideRectBannerAd, "hideRectBannerAd"},
    {AdmobManager::ShowInterstitialAd, "showInterstitialAd"},
    {AdmobManager::ShowMoreGames, "showMoreGames"},
    {getBannerHeight, "getBannerHeight"},
};

}  // namespace ad_test
