/*
 * Checks how a layer is shortened to make room for the banner ad. ApplyTallScreenRule gives the
 * layer a vertical scale of 0.8 when iPhone5 is set. StartBannerFit then subtracts the banner's
 * share of the screen height, anchors the layer at its bottom edge 100 units up, and tries again
 * every second. A scale near 0.8 also marks a layer as not yet fitted: once a banner has lowered
 * it, later tries leave the layer alone. The rule must therefore run before the fit.
 */
#include <cctype>
#include <memory>
#include <ostream>
#include <string>

#include "app/ad/desktop_ad_side.h"
#include "app/app_delegate.h"
#include "app/screen_rules.h"
#include "shell_stage.h"

namespace {

using shell::Stage;

// The fitted scale: the banner's share of the screen height comes off the tall-screen scale.
float fitted(float scaleY, int banner, float screenHeight) {
    // For 90 pixels on 1280 this is 0.8 - 0.0703 = 0.7297. The height must not be 0; the case
    // without a screen height states its scale directly instead.
    return static_cast<float>(static_cast<double>(scaleY) - banner / static_cast<double>(screenHeight));
}

class BannerFit : public Stage {
  protected:
    void SetUp() override {
        Stage::SetUp();
        auto side = std::make_unique<DesktopAdSide>(0);
        // AdmobManager owns the side from the next line on; the tests keep this pointer to change
        // the banner height while the fit is running.
        desktop = side.get();
        AdmobManager::UseSide(std::move(side));
        // No shell is launched here, so the screen height that launch would set is given by hand.
        Device_Resosultion_Height = 1280;
        eng::Director::instance().runWithScene(shell::namedScene("Fitted", &layer));
    }

    DesktopAdSide* desktop = nullptr;
    eng::Layer* layer = nullptr;
};

struct FitCase {
    const char* name;
    bool tall;
    int banner;
    float screenHeight;
    float scaleY;   // after the fit, and still 5 s later
    bool anchored;  // anchor (0.5, 0) and y 100
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

const FitCase kFitCases[] = {
    {"normal screen, no banner", false, 0, 1280, 1.0f, false},
    {"normal screen, banner", false, 90, 1280, 1.0f, false},
    {"tall screen, no banner", true, 0, 1280, 0.8f, true},
    {"tall screen, 90 px banner on 1280 px", true, 90, 1280, fitted(0.8f, 90, 1280), true},
    {"tall screen, 50 px banner on 2000 px", true, 50, 2000, fitted(0.8f, 50, 2000), true},
    {"tall screen, no screen height yet", true, 90, 0, 0.8f, true},
};

class BannerFitCases : public BannerFit, public testing::WithParamInterface<FitCase> {};

TEST_P(BannerFitCases, FitsOnceAndHoldsAcrossRetries) {
    const FitCase& c = GetParam();
    iPhone5 = c.tall;
    desktop->setBannerHeight(c.banner);
    Device_Resosultion_Height = c.screenHeight;
    ApplyTallScreenRule(layer);
    StartBannerFit(layer);
    // The first pass runs before any tick, so the first fit must happen inside StartBannerFit. The
    // second follows several retries: a banner of 90 on 1280 subtracted twice would show as
    // 0.6594.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "at once" : "5 s later");
        // The tag is expected on normal screens too, where the scale stays at 1.
        EXPECT_EQ(layer->tag(), kBannerFitTag);
        EXPECT_FLOAT_EQ(layer->scaleY(), c.scaleY);
        EXPECT_FLOAT_EQ(layer->scaleX(), 1.0f);
        EXPECT_EQ(layer->anchorPoint(), (c.anchored ? eng::Vec2{0.5f, 0.0f} : eng::Vec2{0.5f, 0.5f}));
        EXPECT_EQ(layer->position(), (c.anchored ? eng::Vec2{0, 100} : eng::Vec2{0, 0}));
        if (c.anchored) {
            // The bottom edge sits 100 units up, whatever the scale.
            EXPECT_NEAR(layer->boundingBox().minY(), 100.0f, 1e-3f);
            // A 90 pixel banner on 1280 leaves 1024 * 0.7297, about 747 units.
            EXPECT_NEAR(layer->boundingBox().size.height, 1024.0f * c.scaleY, 1e-2f);
        }
        wait(5);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerFitCases, testing::ValuesIn(kFitCases),
                         [](const testing::TestParamInfo<FitCase>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p) {
                                 // Digits are kept because the two tall cases with banners on
                                 // known heights differ only in them. The cast is needed since
                                 // isalnum is undefined for negative characters.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

TEST_F(BannerFit, NinetyPixelsOnA1280PixelScreen) {
    iPhone5 = true;
    desktop->setBannerHeight(90);
    ApplyTallScreenRule(layer);
    StartBannerFit(layer);
    EXPECT_NEAR(layer->scaleY(), 0.8 - 90.0 / 1280.0, 1e-6);
    EXPECT_NEAR(layer->scaleY(), 0.7297, 1e-4);
}

TEST_F(BannerFit, AppliesOnlyToScalesFrom0_8To0_81) {
    struct Case {
        float scaleY;
        bool fits;
    };
    const Case cases[] = {{0.79f, false}, {0.8f, true}, {0.805f, true}, {0.82f, false}, {1.0f, false}};
    desktop->setBannerHeight(90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaleY);
        // The cases share one layer, and a fit moves and anchors it, so all three properties are
        // set afresh each time.
        layer->setScaleY(c.scaleY);
        layer->setAnchorPoint({0.5f, 0.5f});
        layer->setPosition(0, 0);
        takeAdJournal();
        // Makes a single attempt directly, without the retries. At 0.805 the banner's share comes
        // off that scale, giving about 0.7347, not off a fixed 0.8.
        AppDelegate::GetBannerHeight(layer);
        EXPECT_FLOAT_EQ(layer->scaleY(), c.fits ? fitted(c.scaleY, 90, 1280) : c.scaleY);
        EXPECT_EQ(layer->position().y, c.fits ? 100.0f : 0.0f);
        EXPECT_EQ(layer->anchorPoint().y, c.fits ? 0.0f : 0.5f);
        // A layer out of range does not even ask the bridge.
        EXPECT_EQ(adCalls("getBannerHeight"), c.fits ? 1 : 0);
    }
}

TEST_F(BannerFit, RetriesEverySecondWhileNoBannerIsShown) {
    iPhone5 = true;
    ApplyTallScreenRule(layer);
    StartBannerFit(layer);
    EXPECT_EQ(adCalls("getBannerHeight"), 1);
    // Something moved the layer: the next retry anchors it again.
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setPosition(0, 0);
    // Half a second past the first retry, so the check does not depend on the exact frame in which
    // it comes.
    wait(1.5);
    EXPECT_EQ(layer->anchorPoint(), (eng::Vec2{0.5f, 0.0f}));
    EXPECT_EQ(layer->position().y, 100.0f);
    wait(2);
    // adCalls empties the journal it counts, so the call made at the start is gone. The 3.5
    // seconds waited since then hold the retries at 1, 2 and 3 seconds.
    EXPECT_EQ(adCalls("getBannerHeight"), 3);
    EXPECT_FLOAT_EQ(layer->scaleY(), 0.8f);
}

TEST_F(BannerFit, LateBannerIsAppliedByTheNextRetryAndNeverAgain) {
    iPhone5 = true;
    ApplyTallScreenRule(layer);
    StartBannerFit(layer);
    wait(3);
    desktop->setBannerHeight(90);
    takeAdJournal();
    int frames = 0;
    // A retry is due within 60 frames, with one more allowed for rounding. If 61 ticks pass
    // without a fit, the loop runs once more and leaves frames at 62, which fails the check below.
    while (layer->scaleY() >= 0.8f && frames <= 61) {
        tick();
        ++frames;
    }
    EXPECT_LE(frames, 61) << "the retry after the banner appeared never came";
    EXPECT_EQ(adCalls("getBannerHeight"), 1);
    const float scale = layer->scaleY();
    EXPECT_FLOAT_EQ(scale, fitted(0.8f, 90, 1280));
    // Now out of the fitting range: later retries change nothing and stop asking.
    desktop->setBannerHeight(200);
    // Another fit with 200 pixels would take a further 0.156 off the scale, so four more retries
    // would show it clearly.
    wait(4);
    EXPECT_EQ(layer->scaleY(), scale);
    EXPECT_EQ(adCalls("getBannerHeight"), 0);
    EXPECT_EQ(layer->position().y, 100.0f);
}

TEST_F(BannerFit, TallScreenRuleSetsOffsetsAndScale) {
    struct Case {
        bool tall;
        int offset;
        float scaleY;
    };
    for (const Case& c : {Case{true, 120, 0.8f}, Case{false, 0, 1.0f}}) {
        SCOPED_TRACE(c.tall);
        auto fresh = eng::Layer::create();
        iPhone5 = c.tall;
        // 7 is neither of the expected offsets, so the rule must write both values on normal
        // screens as well, not just on tall ones.
        BtnPosI5 = 7;
        ToolPosI5 = 7;
        ApplyTallScreenRule(fresh.get());
        EXPECT_EQ(BtnPosI5, c.offset);
        EXPECT_EQ(ToolPosI5, c.offset);
        EXPECT_FLOAT_EQ(fresh->scaleY(), c.scaleY);
        EXPECT_FLOAT_EQ(fresh->scaleX(), 1.0f);
        // The rule places nothing and leaves the anchor to the banner fit.
        EXPECT_EQ(fresh->anchorPoint(), (eng::Vec2{0.5f, 0.5f}));
        EXPECT_EQ(fresh->position(), (eng::Vec2{0, 0}));
    }
}

}  // namespace
