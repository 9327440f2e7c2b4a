/*
 * Runs the ad bridge on its C++ sides alone, with no Java VM. Calls made through AdmobManager's
 * static functions reach the installed side, and each one leaves its platform method name in a
 * journal. The operations table drives most of the tests, so its order also fixes the expected
 * journal and hook lists. Both the side and the journal outlive a test, so the fixture resets them
 * first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ad_operations.h"
#include "app/ad/ad_journal.h"
#include "app/ad/admob_manager.h"
#include "app/ad/desktop_ad_side.h"
#include "app/ad/recording_ad_side.h"

namespace {

using ad_test::kOperations;
using ad_test::Operation;

// Counts which hook each call reached, to show the recording base hands every call on.
class CountingSide : public RecordingAdSide {
  public:
    std::vector<std::string> hooks;

  protected:
    void onShowBannerAd() override { hooks.emplace_back("showBanner"); }
    void onHideBannerAd() override { hooks.emplace_back("hideBanner"); }
    void onShowRectBannerAd() override { hooks.emplace_back("showRect"); }
    void onHideRectBannerAd() override { hooks.emplace_back("hideRect"); }
    void onShowInterstitialAd() override { hooks.emplace_back("interstitial"); }
    void onShowMoreGames() override { hooks.emplace_back("moreGames"); }
    int onGetBannerHeight() override {
        hooks.emplace_back("height");
        // Differs from the default side's 0, so an answer of 42 can only have come through this
        // hook.
        return 42;
    }
};

class AdJournal : public testing::Test {
  protected:
    void SetUp() override {
        // Null puts the default side back. The take whose result is dropped clears what earlier
        // tests left in the journal.
        AdmobManager::UseSide(nullptr);
        takeAdJournal();
    }
    void TearDown() override { AdmobManager::UseSide(nullptr); }
};

TEST_F(AdJournal, EachOperationRecordsItsPlatformMethodName) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.method);
        op.call();
        EXPECT_EQ(takeAdJournal(), std::vector<std::string>{op.method});
    }
}

TEST_F(AdJournal, KeepsCallsInOrderUntilTaken) {
    for (const Operation& op : kOperations) {
        op.call();
    }
    AdmobManager::ShowBannerAd();
    std::vector<std::string> expected;
    for (const Operation& op : kOperations) {
        expected.emplace_back(op.method);
    }
    // The repeated name must appear a second time, as the journal does not merge duplicates.
    expected.emplace_back("showBannerAd");
    EXPECT_EQ(takeAdJournal(), expected);
    EXPECT_TRUE(takeAdJournal().empty());
}

TEST_F(AdJournal, DesktopSideReportsItsConfiguredBannerHeight) {
    EXPECT_EQ(AdmobManager::GetBannerHeight(), 0);  // the default side: no banner

    auto owned = std::make_unique<DesktopAdSide>(90);
    // UseSide takes ownership, so the pointer is fetched before the move and must not be used once
    // another side is installed.
    DesktopAdSide* desktop = owned.get();
    AdmobManager::UseSide(std::move(owned));
    EXPECT_EQ(AdmobManager::GetBannerHeight(), 90);
    desktop->setBannerHeight(120);  // a banner that grows later is seen by the next call
    EXPECT_EQ(AdmobManager::GetBannerHeight(), 120);
    EXPECT_EQ(takeAdJournal(),
              (std::vector<std::string>{"getBannerHeight", "getBannerHeight", "getBannerHeight"}));

    AdmobManager::UseSide(nullptr);
    EXPECT_EQ(AdmobManager::GetBannerHeight(), 0);
}

TEST_F(AdJournal, RecordingSideHandsEveryCallToItsHook) {
    auto owned = std::make_unique<CountingSide>();
    CountingSide* side = owned.get();
    AdmobManager::UseSide(std::move(owned));
    EXPECT_EQ(&AdmobManager::Side(), side);

    for (const Operation& op : kOperations) {
        op.call();
    }
    EXPECT_EQ(AdmobManager::GetBannerHeight(), 42);
    EXPECT_EQ(side->hooks, (std::vector<std::string>{"showBanner", "hideBanner", "showRect", "hideRect",
                                                     "interstitial", "moreGames", "height", "height"}));
    // The table's seven calls plus the extra height call make eight entries; a side with its own
    // hooks still journals.
    EXPECT_EQ(takeAdJournal().size(), std::size(kOperations) + 1);
}

}  // namespace
