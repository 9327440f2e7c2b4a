#pragma once

#include "app/ad/ad_side.h"

/// Records each call in the ad journal, then hands it to the matching hook. The calls are final so that
/// no side can skip the journal; a side changes what happens through the hooks, which by default do
/// nothing and report no banner.
class RecordingAdSide : public AdSide {
  public:
    void showBannerAd() final;
    void hideBannerAd() final;
    void showRectBannerAd() final;
    void hideRectBannerAd() final;
    void showInterstitialAd() final;
    void showMoreGames() final;
    int getBannerHeight() final;

  protected:
    virtual void onShowBannerAd() {}
    virtual void onHideBannerAd() {}
    virtual void onShowRectBannerAd() {}
    virtual void onHideRectBannerAd() {}
    virtual void onShowInterstitialAd() {}
    virtual void onShowMoreGames() {}
    virtual int onGetBannerHeight() { return 0; }
};
