#pragma once

/// Where the ad bridge's calls land: one virtual per static method of the platform ad class. Sides the
/// game runs on derive from RecordingAdSide, so that every call also reaches the ad journal.
class AdSide {
  public:
    virtual ~AdSide() = default;

    virtual void showBannerAd() = 0;
    virtual void hideBannerAd() = 0;
    virtual void showRectBannerAd() = 0;
    virtual void hideRectBannerAd() = 0;
    virtual void showInterstitialAd() = 0;
    virtual void showMoreGames() = 0;
    /// The banner's height in screen pixels; 0 while no banner is shown (or known).
    virtual int getBannerHeight() = 0;
};
