#pragma once

#include <string>
#include <utility>

#include "app/ad/recording_ad_side.h"

/// The ad side of the Android build: each call goes through JNI to the static method of the same name on
/// the platform ad class. A class or method that cannot be reached is skipped, with a banner height of 0.
class JniAdSide : public RecordingAdSide {
  public:
    /// The platform ad class, slash-separated as JNI names it.
    static constexpr const char* kClassName = "org/legdoctor/game/AdMobManager";

    explicit JniAdSide(std::string className = kClassName) : className_(std::move(className)) {}

    const std::string& className() const { return className_; }

  protected:
    void onShowBannerAd() override;
    void onHideBannerAd() override;
    void onShowRectBannerAd() override;
    void onHideRectBannerAd() override;
    void onShowInterstitialAd() override;
    void onShowMoreGames() override;
    int onGetBannerHeight() override;

  private:
    std::string className_;
};
