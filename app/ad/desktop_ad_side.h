#pragma once

#include "app/ad/recording_ad_side.h"

/// The desktop's stand-in for the platform ad class: it shows nothing yet and reports a banner height
/// chosen from the command line (`--banner PX`), so the banner fit can be tried without a phone.
class DesktopAdSide : public RecordingAdSide {
  public:
    /// `bannerHeight` in screen pixels; 0 means no banner.
    explicit DesktopAdSide(int bannerHeight = 0) : bannerHeight_(bannerHeight) {}

    /// A banner that appears or changes later (the banner fit retries every second).
    void setBannerHeight(int pixels) { bannerHeight_ = pixels; }
    int bannerHeight() const { return bannerHeight_; }

  protected:
    int onGetBannerHeight() override { return bannerHeight_; }

  private:
    int bannerHeight_;
};
