#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/ad/ad_journal.h"
#include "app/ad/admob_manager.h"
#include "app/ad/desktop_ad_side.h"
#include "engine/base/random.h"
#include "engine/render/renderer.h"

namespace {

using Type = eng::platform::InputEvent::Type;
using More = DesktopAdSide::MoreGames;

eng::platform::InputEvent event(Type type, eng::Vec2 design = {}) {
    eng::platform::InputEvent e;
    e.type = type;
    e.design = design;
    return e;
}

// The desktop side in use, with a clock the test turns.
class DesktopAds : public testing::Test {
  protected:
    void SetUp() override {
        // The lambda captures the fixture, so a change to the clock member is what the side reads
        // at its next look at the time. The fixture outlives that use because TearDown takes the
        // side away first.
        auto owned = std::make_unique<DesktopAdSide>(90, [this] { return clock; });
        // The pointer is taken before the move, since the unique_ptr is null afterwards.
        side = owned.get();
        AdmobManager::UseSide(std::move(owned));
        // Emptied here so that a test which checks the journal finds its own calls alone.
        takeAdJournal();
    }
    void TearDown() override { AdmobManager::UseSide(nullptr); }

    // Presses and releases at one point and returns whether a card took the press. The release
    // must get the same answer even when the press has just closed the card, or the game would see
    // half a touch.
    bool tap(eng::Vec2 p) {
        const bool began = side->intercept(event(Type::TouchBegan, p));
        const bool ended = side->intercept(event(Type::TouchEnded, p));
        EXPECT_EQ(began, ended);
        return began;
    }
    eng::Vec2 answer(int i) const { return DesktopAdSide::answerBox(i).center(); }
    // The next box, wrapping round: right box 0 gives 1, right box 2 gives 0.
    int wrongAnswer() const { return (side->question().right + 1) % 3; }

    double clock = 0;
    DesktopAdSide* side = nullptr;
};

TEST_F(DesktopAds, BannersFollowTheCallsAndNeverTakeInput) {
    EXPECT_TRUE(side->bannerShown());
    EXPECT_FALSE(side->rectBannerShown());
    struct Step {
        void (*call)();
        bool banner, rect;
    };
    // The order matters: each row starts from the state the row before left. The strip and the
    // rectangle are switched separately, so showing the rectangle does not bring back the strip.
    const Step steps[] = {{AdmobManager::HideBannerAd, false, false},
                          {AdmobManager::ShowRectBannerAd, false, true},
                          {AdmobManager::HideRectBannerAd, false, false},
                          {AdmobManager::ShowBannerAd, true, false}};
    for (const Step& s : steps) {
        s.call();
        EXPECT_EQ(side->bannerShown(), s.banner);
        EXPECT_EQ(side->rectBannerShown(), s.rect);
        // Touches on the rectangle, touches on the strip and Back go to the game in all four
        // states, also while a banner is up.
        EXPECT_FALSE(tap(DesktopAdSide::kRectBanner.center()));
        EXPECT_FALSE(tap({384, 5}));
        EXPECT_FALSE(side->intercept(event(Type::Back)));
    }
    EXPECT_EQ(takeAdJournal(), (std::vector<std::string>{"hideBannerAd", "showRectBannerAd",
                                                         "hideRectBannerAd", "showBannerAd"}));
    // The height given to the constructor in SetUp, still reported after the strip was hidden and
    // shown again.
    EXPECT_EQ(AdmobManager::GetBannerHeight(), 90);
}

TEST_F(DesktopAds, InterstitialClosesOnATapOrByItself) {
    struct Case {
        const char* name;
        double wait;    // game time before the tap
        bool tapTaken;  // the card was still up and took the tap
    };
    // The card lasts 3 units of game time and the end is exclusive: shown at 10, it is up at 12.9
    // and gone at 13.
    for (const Case& c : {Case{"tap at once", 0.0, true}, Case{"tap just before the end", 2.9, true},
                          Case{"after the time", 3.0, false}}) {
        SCOPED_TRACE(c.name);
        clock = 10;
        AdmobManager::ShowInterstitialAd();
        EXPECT_TRUE(side->interstitialShown());
        clock += c.wait;
        EXPECT_EQ(side->interstitialShown(), c.tapTaken);
        EXPECT_EQ(tap({384, 512}), c.tapTaken);
        EXPECT_FALSE(side->interstitialShown());
        // Once the card is gone, the same point belongs to the game again.
        EXPECT_FALSE(tap({384, 512}));
    }
    // Left untouched in time, the card can also be closed with Back, which it takes.
    AdmobManager::ShowInterstitialAd();
    EXPECT_TRUE(side->intercept(event(Type::Back)));
    EXPECT_FALSE(side->interstitialShown());
}

TEST_F(DesktopAds, WithoutAClockTheInterstitialWaitsForATap) {
    // Built without a clock and called directly, so the side installed by the fixture plays no
    // part.
    DesktopAdSide still(0);
    still.showInterstitialAd();
    EXPECT_TRUE(still.interstitialShown());
    // A press alone closes the card, at a point near the corner and before any release.
    EXPECT_TRUE(still.intercept(event(Type::TouchBegan, {1, 1})));
    EXPECT_FALSE(still.interstitialShown());
}

TEST_F(DesktopAds, MoreGamesOpensOnlyBehindTheRightAnswer) {
    struct Case {
        const char* name;
        bool right;
        More after;
    };
    for (const Case& c :
         {Case{"right answer", true, More::Page}, Case{"wrong answer", false, More::Closed}}) {
        SCOPED_TRACE(c.name);
        AdmobManager::ShowMoreGames();
        // Fatal on failure, because the question read below counts on an open gate.
        ASSERT_EQ(side->moreGames(), More::Gate);
        // Off the boxes nothing is answered, and the game still does not get the touch.
        EXPECT_TRUE(tap({384, 900}));
        EXPECT_TRUE(tap({384, 600}));
        EXPECT_EQ(side->moreGames(), More::Gate);
        EXPECT_TRUE(tap(answer(c.right ? side->question().right : wrongAnswer())));
        EXPECT_EQ(side->moreGames(), c.after);
        if (c.after == More::Page) {
            EXPECT_TRUE(tap({10, 10}));
            EXPECT_EQ(side->moreGames(), More::Closed);
        }
        // Closed after either answer, the cards leave the next tap to the game.
        EXPECT_FALSE(tap({384, 512}));
    }
    for (More open : {More::Gate, More::Page}) {
        AdmobManager::ShowMoreGames();
        // The page can be reached only through the gate, so the second round answers correctly
        // first.
        if (open == More::Page) tap(answer(side->question().right));
        ASSERT_EQ(side->moreGames(), open);
        EXPECT_TRUE(side->intercept(event(Type::Back)));
        EXPECT_EQ(side->moreGames(), More::Closed);
    }
}

TEST_F(DesktopAds, GateQuestionsAreSumsWithOneRightBox) {
    std::vector<int> sums;
    eng::random::seed(77);
    for (int i = 0; i < 8; ++i) {
        AdmobManager::ShowMoreGames();
        // A reference into the side, read only before the gate is opened again.
        const DesktopAdSide::Question& q = side->question();
        const int sum = q.a + q.b;
        ASSERT_GE(q.right, 0);
        ASSERT_LT(q.right, 3);
        // The bounds on q.right are asserted above because it is used as an index here.
        EXPECT_EQ(q.answers[q.right], sum);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(q.answers[k], 0);
            if (k != q.right) {
                EXPECT_NE(q.answers[k], sum);
            }
        }
        // Packs sum and position into one number without collisions, as right is 0 to 2: sum 7 in
        // box 2 gives 23, sum 8 in box 0 gives 24.
        sums.push_back(sum * 3 + q.right);
        // Closes the gate, so that every round opens it anew.
        side->intercept(event(Type::Back));
    }
    // Not one fixed question, and the game's shared generator was left alone.
    EXPECT_NE(std::count(sums.begin(), sums.end(), sums[0]), 8);
    // The first draw since seeding, if the questions drew nothing. Seeding again with 77 must then
    // give the same number.
    const int next = eng::random::uniformInt(1, 1000000);
    eng::random::seed(77);
    EXPECT_EQ(next, eng::random::uniformInt(1, 1000000));
}

TEST_F(DesktopAds, TouchesThatBeganOnACardEndThere) {
    // Began in the game, then a card came up: the rest of that touch stays the game's.
    EXPECT_FALSE(side->intercept(event(Type::TouchBegan, {100, 100})));
    // The card comes up between press and release. Ownership was settled at the press, so the move
    // and the release below still go to the game.
    AdmobManager::ShowInterstitialAd();
    EXPECT_FALSE(side->intercept(event(Type::TouchMoved, {110, 100})));
    EXPECT_FALSE(side->intercept(event(Type::TouchEnded, {110, 100})));
    // Began on the card, which it closed: the card keeps the rest of it.
    EXPECT_TRUE(side->intercept(event(Type::TouchBegan, {100, 100})));
    EXPECT_FALSE(side->interstitialShown());
    EXPECT_TRUE(side->intercept(event(Type::TouchMoved, {120, 100})));
    EXPECT_TRUE(side->intercept(event(Type::TouchEnded, {120, 100})));
    // The release ended the card's hold, so a later move without a press is not taken.
    EXPECT_FALSE(side->intercept(event(Type::TouchMoved, {120, 100})));
}

TEST(DesktopAdDigits, SevenSegments) {
    // Lit segments for the digits 0 to 9: 1 needs two, 7 needs three and 8 all seven, which is why
    // the arrays hold seven rectangles.
    const int lit[10] = {6, 2, 5, 5, 4, 5, 6, 3, 7, 6};
    const eng::Rect box{100, 200, 50, 90};
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        eng::Rect seg[7];
        ASSERT_EQ(DesktopAdSide::digitSegments(d, box, seg), lit[d]);
        for (int s = 0; s < lit[d]; ++s) {
            EXPECT_GE(seg[s].minX(), box.minX());
            EXPECT_LE(seg[s].maxX(), box.maxX());
            EXPECT_GE(seg[s].minY(), box.minY());
            EXPECT_LE(seg[s].maxY(), box.maxY());
        }
    }
    eng::Rect seg[7];
    // Values outside 0 to 9 give no segments instead of reading past a table.
    EXPECT_EQ(DesktopAdSide::digitSegments(10, box, seg), 0);
    EXPECT_EQ(DesktopAdSide::digitSegments(-1, box, seg), 0);
}

// Drawn for real by SDL's software renderer over a picture of 384 x 512 pixels (half the design canvas).
class DesktopAdDrawing : public DesktopAds {
  protected:
    void SetUp() override {
        DesktopAds::SetUp();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 384, 512, 32, SDL_PIXELFORMAT_RGBA32);
        // A fatal failure here skips the rest of SetUp but not TearDown, which is why TearDown
        // checks both pointers.
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        renderer = std::make_unique<eng::render::Renderer>(sdl);
    }
    void TearDown() override {
        // Reverse order of creation: the wrapper uses the SDL renderer, which in turn draws into
        // the surface.
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        DesktopAds::TearDown();
    }

    /// Draws a frame of nothing but the cards and returns it.
    eng::render::Renderer::SurfacePtr frame() {
        renderer->begin({768, 1024});
        eng::render::Canvas canvas = renderer->canvas();
        side->draw(canvas);
        return renderer->capture();
    }
    /// The colour at a pixel (origin top-left).
    static eng::Color4B at(const SDL_Surface* s, int x, int y) {
        // The cast comes first so that the offsets count bytes. Rows are stepped by pitch, which
        // may exceed width times 4.
        const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Alpha is ignored, so only the colour decides whether something was drawn.
    static bool black(eng::Color4B c) { return c.r == 0 && c.g == 0 && c.b == 0; }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<eng::render::Renderer> renderer;
};

TEST_F(DesktopAdDrawing, BannerStripIsItsHeightInScreenPixels) {
    auto shown = frame();
    ASSERT_NE(shown, nullptr);
    // 90 screen pixels at the bottom, whatever the design canvas.
    EXPECT_FALSE(black(at(shown.get(), 200, 511)));
    // 90 pixels cover rows 422 to 511, so row 427 is inside and row 417 outside. Were the height
    // taken in design units, the strip would be 45 pixels high and row 427 would be black.
    EXPECT_FALSE(black(at(shown.get(), 5, 512 - 85)));
    EXPECT_TRUE(black(at(shown.get(), 200, 512 - 95)));
    AdmobManager::HideBannerAd();
    auto hidden = frame();
    EXPECT_TRUE(black(at(hidden.get(), 200, 511)));
    // With height 0 the strip draws nothing even while it is switched on.
    side->setBannerHeight(0);
    AdmobManager::ShowBannerAd();
    EXPECT_TRUE(black(at(frame().get(), 200, 511)));
}

TEST_F(DesktopAdDrawing, CardsCoverWhatTheyShould) {
    AdmobManager::HideBannerAd();
    // The rectangle card: its middle, not the corner of the screen.
    const eng::Vec2 rectMiddle = DesktopAdSide::kRectBanner.center();
    // Design to picture: both axes are halved, and y is turned over first because rows count
    // downwards.
    const int rx = static_cast<int>(rectMiddle.x / 2), ry = static_cast<int>((1024 - rectMiddle.y) / 2);
    // The same pixel is black beforehand, so the colour found below must come from the card. The
    // temporary frame lives until the end of the full expression.
    EXPECT_TRUE(black(at(frame().get(), rx, ry)));
    AdmobManager::ShowRectBannerAd();
    auto rect = frame();
    EXPECT_FALSE(black(at(rect.get(), rx, ry)));
    EXPECT_TRUE(black(at(rect.get(), 2, 2)));
    AdmobManager::HideRectBannerAd();

    // The interstitial covers everything, corners included, until it closes.
    AdmobManager::ShowInterstitialAd();
    auto full = frame();
    EXPECT_FALSE(black(at(full.get(), 2, 2)));
    EXPECT_FALSE(black(at(full.get(), 381, 509)));
    // The clock stays at 0 in this test, so it is the tap that closes the card.
    tap({384, 512});
    EXPECT_TRUE(black(at(frame().get(), 2, 2)));

    // The gate dims the game and shows its boxes; they differ from the card around them.
    AdmobManager::ShowMoreGames();
    auto gate = frame();
    const eng::Rect box = DesktopAdSide::answerBox(0);
    // 12 design units, or 6 pixels, inside the lower left corner of the box; the next sample lies
    // as far outside its left edge, on the same row.
    const eng::Color4B inBox = at(gate.get(), static_cast<int>((box.minX() + 12) / 2),
                                  static_cast<int>((1024 - box.minY() - 12) / 2));
    const eng::Color4B onCard = at(gate.get(), static_cast<int>((box.minX() - 12) / 2),
                                   static_cast<int>((1024 - box.minY() - 12) / 2));
    EXPECT_FALSE(black(inBox));
    EXPECT_FALSE(black(onCard));
    EXPECT_NE(inBox, onCard);
}

// Every stand-in says what it is: the yellow badge with "AD" in ink, on each card and on the strip.
TEST_F(DesktopAdDrawing, EveryStandInCarriesTheAdMark) {
    const eng::Color4B yellow = desktop_ad::kYellow, ink = desktop_ad::kInk;
    // The centre of a mark cell in the 384 x 512 picture; rows from the top.
    auto cell = [](const eng::Rect& badge, int col, int row) {
        const float cw = badge.size.width / 9, ch = badge.size.height / 7;
        return std::pair<int, int>{
            static_cast<int>((badge.minX() + (static_cast<float>(col) + 0.5f) * cw) / 2),
            static_cast<int>((1024 - badge.maxY() + (static_cast<float>(row) + 0.5f) * ch) / 2)};
    };
    auto marked = [&](const SDL_Surface* s, const eng::Rect& badge) {
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 9; ++col) {
                const auto [x, y] = cell(badge, col, row);
                // Colours must match exactly, so the badge has to be opaque and nothing may be
                // drawn over it.
                if (at(s, x, y) != (DesktopAdSide::markCellLit(col, row) ? ink : yellow)) return false;
            }
        }
        return true;
    };
    // "A" then "D": the letters differ, and the border is bare.
    EXPECT_TRUE(DesktopAdSide::markCellLit(1, 1));
    EXPECT_FALSE(DesktopAdSide::markCellLit(2, 2));
    EXPECT_FALSE(DesktopAdSide::markCellLit(7, 1));
    EXPECT_TRUE(DesktopAdSide::markCellLit(7, 2));
    EXPECT_FALSE(DesktopAdSide::markCellLit(0, 3));
    EXPECT_FALSE(DesktopAdSide::markCellLit(8, 3));

    AdmobManager::HideBannerAd();
    // With no card up the check has to fail, which shows that it can.
    EXPECT_FALSE(marked(frame().get(), DesktopAdSide::kInterstitialMark));
    struct Case {
        const char* name;
        eng::Rect badge;
    };
    const Case cases[] = {{"interstitial", DesktopAdSide::kInterstitialMark},
                          {"rectangle", DesktopAdSide::kRectBannerMark},
                          {"more games page", DesktopAdSide::kMorePageMark}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The badge rectangle also selects which call brings up its card.
        if (c.badge == DesktopAdSide::kInterstitialMark) {
            AdmobManager::ShowInterstitialAd();
        } else if (c.badge == DesktopAdSide::kRectBannerMark) {
            AdmobManager::ShowRectBannerAd();
        } else {
            AdmobManager::ShowMoreGames();
            tap(answer(side->question().right));
        }
        EXPECT_TRUE(marked(frame().get(), c.badge));
        // Back closes the interstitial or the page but is not taken by the rectangle, which needs
        // its own call. Both run each round so that the next card is drawn alone.
        side->intercept(event(Type::Back));
        AdmobManager::HideRectBannerAd();
    }

    // The strip's mark, in screen pixels at its left end.
    AdmobManager::ShowBannerAd();
    auto strip = frame();
    const eng::Rect m = side->bannerMarkPixels({384, 512});
    // Here y runs downwards, so the strip lies between 422 and 512.
    EXPECT_GE(m.minY(), 512.0f - 90.0f);
    EXPECT_LE(m.maxY(), 512.0f);
    // An eighteenth of the width and a fourteenth of the height are half a cell, giving the middle
    // of cell (0, 0) on the bare border. The second sample is the middle of cell (1, 1), which is
    // lit.
    const int cx = static_cast<int>(m.minX() + m.size.width / 18),
              cy = static_cast<int>(m.minY() + m.size.height / 14);
    EXPECT_EQ(at(strip.get(), cx, cy), yellow);
    EXPECT_EQ(at(strip.get(), static_cast<int>(m.minX() + m.size.width * 1.5f / 9),
                 static_cast<int>(m.minY() + m.size.height * 1.5f / 7)),
              ink);
}

}  // namespace
