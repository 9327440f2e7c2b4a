#pragma once

#include <memory>

#include "app/ad/ad_side.h"

/// The native side of the ad bridge: one fire-and-forget call per static method of the platform ad class,
/// and the banner height. Every call goes to the side chosen at start-up (a desktop side that only records
/// until one is chosen). Main thread only.
class AdmobManager {
  public:
    static void ShowBannerAd();
    static void HideBannerAd();
    static void ShowRectBannerAd();
    static void HideRectBannerAd();
    static void ShowInterstitialAd();
    static void ShowMoreGames();
    /// The banner's height in screen pixels; 0 while there is none or the platform cannot be reached.
    static int GetBannerHeight();

    /// Chooses where the calls go from now on; nullptr returns to the default desktop side (no banner).
    static void UseSide(std::unique_ptr<AdSide> side);
    /// The side in use.
    static AdSide& Side();
};
