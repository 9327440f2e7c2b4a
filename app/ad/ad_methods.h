#pragma once

/// One static method of the platform ad class: its name, which is also the name the ad journal records,
/// and its JNI signature.
struct AdMethod {
    const char* name;
    const char* signature;
};

namespace ad_method {

inline constexpr AdMethod kShowBannerAd{"showBannerAd", "()V"};
inline constexpr AdMethod kHideBannerAd{"hideBannerAd", "()V"};
inline constexpr AdMethod kShowRectBannerAd{"showRectBannerAd", "()V"};
inline constexpr AdMethod kHideRectBannerAd{"hideRectBannerAd", "()V"};
inline constexpr AdMethod kShowInterstitialAd{"showInterstitialAd", "()V"};
inline constexpr AdMethod kShowMoreGames{"showMoreGames", "()V"};
inline constexpr AdMethod kGetBannerHeight{"getBannerHeight", "()I"};

}  // namespace ad_method
