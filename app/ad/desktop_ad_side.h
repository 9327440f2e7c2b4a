#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "app/ad/recording_ad_side.h"
#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/platform/app_hooks.h"
#include "engine/render/canvas.h"

/// The desktop's stand-in for the platform ad class. It reports a banner height chosen from the command line
/// (`--banner PX`), so the banner fit can be tried without a phone. With `--demo-ads` the program also
/// shows plain cards where a phone shows ads, each marked "AD": a strip of that height at the bottom while
/// the banner is shown, a rectangle card while the ad prompt asks for one, a full-screen interstitial that a
/// tap or a few seconds close, and, for more games, a page behind a parental gate (a sum to pick from three
/// boxes) instead of opening anything. Without it nothing is drawn: there is no ad network off the phone.
///
/// Everything here is inline on purpose: the ad bridge library holds no engine code, and only the program
/// (and tests) that draw or feed input use the card functions. Main thread only.
class DesktopAdSide : public RecordingAdSide {
  public:
    /// The game time in seconds; the interstitial closes itself after kInterstitialSeconds of it.
    using Clock = std::function<double()>;

    /// `bannerHeight` in screen pixels; 0 means no banner. Without a clock the interstitial waits for a tap.
    explicit DesktopAdSide(int bannerHeight = 0, Clock clock = {})
        : bannerHeight_(bannerHeight), clock_(std::move(clock)) {}

    /// A banner that appears or changes later (the banner fit retries every second).
    void setBannerHeight(int pixels) { bannerHeight_ = pixels; }
    int bannerHeight() const { return bannerHeight_; }

    // --- what is on screen ----------------------------------------------------------------------------
    /// As on a phone, the banner is up from the start until the game hides it.
    bool bannerShown() const { return banner_; }
    bool rectBannerShown() const { return rect_; }
    bool interstitialShown() const {
        return interstitial_ && !(clock_ && now() - interstitialSince_ >= kInterstitialSeconds);
    }
    enum class MoreGames { Closed, Gate, Page };
    MoreGames moreGames() const { return more_; }

    /// The parental gate's sum; `right` is the index of the box holding a + b.
    struct Question {
        int a = 0, b = 0;
        int answers[3] = {};
        int right = 0;
    };
    const Question& question() const { return question_; }

    static constexpr double kInterstitialSeconds = 3.0;
    /// The three answer boxes of the gate, in design units.
    static eng::Rect answerBox(int i) { return {129.0f + static_cast<float>(i) * 180.0f, 340, 150, 120}; }
    static constexpr eng::Rect kRectBanner{234, 435, 300, 250};
    /// Where the "AD" mark sits on the interstitial, the rectangle card and the more-games page.
    static constexpr eng::Rect kInterstitialMark{84, 808, 108, 84};
    static constexpr eng::Rect kRectBannerMark{242, 635, 54, 42};
    static constexpr eng::Rect kMorePageMark{100, 724, 108, 84};
    /// The mark on the banner strip, in screen pixels from the top-left corner, for a view `pixels` high.
    eng::Rect bannerMarkPixels(eng::Size pixels) const;
    /// The mark's cells: a yellow badge, 9 x 7 cells, with "AD" in ink on its middle five rows.
    static bool markCellLit(int column, int row);
    static void drawMark(eng::render::Canvas& canvas, const eng::Rect& badge);

    // --- the platform's hooks -------------------------------------------------------------------------
    /// Draws the banners and the cards over the finished frame.
    void draw(eng::render::Canvas& canvas) const;
    /// Draws the banner strip and the rectangle banner only: they take no input.
    void drawBanners(eng::render::Canvas& canvas) const;
    /// Sees input before the game. While the interstitial or the more-games cards are up they take every
    /// touch (and Back closes them); the banners take none.
    bool intercept(const eng::platform::InputEvent& e);

    /// The segments of a seven-segment digit drawn in `box` (design units), for the cards' numbers.
    static int digitSegments(int digit, const eng::Rect& box, eng::Rect out[7]);

  protected:
    int onGetBannerHeight() override { return bannerHeight_; }
    void onShowBannerAd() override { banner_ = true; }
    void onHideBannerAd() override { banner_ = false; }
    void onShowRectBannerAd() override { rect_ = true; }
    void onHideRectBannerAd() override { rect_ = false; }
    void onShowInterstitialAd() override {
        interstitial_ = true;
        interstitialSince_ = now();
    }
    void onShowMoreGames() override {
        more_ = MoreGames::Gate;
        question_ = newQuestion();
    }

  private:
    double now() const { return clock_ ? clock_() : 0.0; }
    bool modal() const { return interstitialShown() || more_ != MoreGames::Closed; }
    void closeCards() {
        interstitial_ = false;
        more_ = MoreGames::Closed;
    }
    void tap(eng::Vec2 p);
    Question newQuestion();

    int bannerHeight_;
    Clock clock_;
    bool banner_ = true;
    bool rect_ = false;
    bool interstitial_ = false;
    double interstitialSince_ = 0;
    MoreGames more_ = MoreGames::Closed;
    Question question_;
    std::uint32_t dice_ = 20240521u;  // the gate's own numbers: the game's shared generator stays untouched
    bool swallowing_ = false;         // a touch that began on a card ends there too
};

// --- behaviour --------------------------------------------------------------------------------------------

inline bool DesktopAdSide::intercept(const eng::platform::InputEvent& e) {
    using Type = eng::platform::InputEvent::Type;
    if (interstitial_ && !interstitialShown()) interstitial_ = false;
    switch (e.type) {
        case Type::Back:
            if (!modal()) return false;
            closeCards();
            return true;
        case Type::TouchBegan:
            if (!modal()) return false;
            swallowing_ = true;
            tap(e.design);
            return true;
        case Type::TouchMoved:
            return swallowing_;
        case Type::TouchEnded:
            return std::exchange(swallowing_, false);
    }
    return false;
}

inline void DesktopAdSide::tap(eng::Vec2 p) {
    if (interstitialShown()) {
        interstitial_ = false;
        return;
    }
    if (more_ == MoreGames::Page) {
        more_ = MoreGames::Closed;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (answerBox(i).containsPoint(p)) {
            // A wrong answer closes the gate, as a child would otherwise just try all three.
            more_ = i == question_.right ? MoreGames::Page : MoreGames::Closed;
            return;
        }
    }
}

inline DesktopAdSide::Question DesktopAdSide::newQuestion() {
    auto roll = [this](int n) {
        dice_ = dice_ * 1664525u + 1013904223u;
        return static_cast<int>((dice_ >> 16) % static_cast<std::uint32_t>(n));
    };
    Question q;
    q.a = 3 + roll(7);
    q.b = 3 + roll(7);
    const int sum = q.a + q.b;
    q.right = roll(3);
    const int wrong[2] = {sum + 1 + roll(3), sum - 1 - roll(3)};
    for (int i = 0, w = 0; i < 3; ++i) q.answers[i] = i == q.right ? sum : wrong[w++];
    return q;
}

// --- drawing ----------------------------------------------------------------------------------------------

inline int DesktopAdSide::digitSegments(int digit, const eng::Rect& box, eng::Rect out[7]) {
    // Segments a (top), b, c (right, top to bottom), d (bottom), e, f (left, bottom to top), g (middle).
    static constexpr std::uint8_t kLit[10] = {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};
    const float x = box.minX(), y = box.minY(), w = box.size.width, h = box.size.height, t = w / 5.0f;
    const eng::Rect all[7] = {
        {x, y + h - t, w, t}, {x + w - t, y + h / 2, t, h / 2}, {x + w - t, y, t, h / 2},     {x, y, w, t},
        {x, y, t, h / 2},     {x, y + h / 2, t, h / 2},         {x, y + h / 2 - t / 2, w, t},
    };
    if (digit < 0 || digit > 9) return 0;
    int n = 0;
    for (int s = 0; s < 7; ++s) {
        if (kLit[digit] & (1u << s)) out[n++] = all[s];
    }
    return n;
}

namespace desktop_ad {

inline constexpr eng::Color4B kBlue{46, 104, 196, 255};
inline constexpr eng::Color4B kLightBlue{120, 170, 240, 255};
inline constexpr eng::Color4B kPaper{250, 244, 230, 255};
inline constexpr eng::Color4B kInk{60, 60, 70, 255};
inline constexpr eng::Color4B kYellow{255, 214, 90, 255};
inline constexpr eng::Color4B kDim{0, 0, 0, 170};

/// A number in seven-segment digits of w x h, centred on (cx, cy).
inline void number(eng::render::Canvas& c, int value, float cx, float cy, float w, float h,
                   eng::Color4B ink) {
    int digits[4];
    int n = 0;
    do {
        digits[n++] = value % 10;
        value /= 10;
    } while (value > 0 && n < 4);
    const float gap = w * 0.4f;
    float x = cx - (static_cast<float>(n) * w + static_cast<float>(n - 1) * gap) / 2;
    for (int i = n - 1; i >= 0; --i, x += w + gap) {
        eng::Rect seg[7];
        const int count = DesktopAdSide::digitSegments(digits[i], {x, cy - h / 2, w, h}, seg);
        for (int s = 0; s < count; ++s) c.fillRect(seg[s], ink);
    }
}

inline void frame(eng::render::Canvas& c, const eng::Rect& r, eng::Color4B fill, eng::Color4B edge, float t) {
    c.fillRect(r, edge);
    c.fillRect({r.minX() + t, r.minY() + t, r.size.width - 2 * t, r.size.height - 2 * t}, fill);
}

}  // namespace desktop_ad

inline bool DesktopAdSide::markCellLit(int column, int row) {
    // "A" and "D" in three columns each, a column apart, inside a border of one cell.
    static constexpr const char* kRows[5] = {"###.##.", "#.#.#.#", "###.#.#", "#.#.#.#", "#.#.##."};
    if (column < 1 || column > 7 || row < 1 || row > 5) return false;
    return kRows[row - 1][column - 1] == '#';
}

inline void DesktopAdSide::drawMark(eng::render::Canvas& c, const eng::Rect& badge) {
    using namespace desktop_ad;
    c.fillRect(badge, kYellow);
    const float cw = badge.size.width / 9, ch = badge.size.height / 7;
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 9; ++col) {
            if (!markCellLit(col, row)) continue;
            // Rows count from the top; design y runs up.
            c.fillRect({badge.minX() + static_cast<float>(col) * cw,
                        badge.maxY() - static_cast<float>(row + 1) * ch, cw, ch},
                       kInk);
        }
    }
}

inline eng::Rect DesktopAdSide::bannerMarkPixels(eng::Size pixels) const {
    const float h = static_cast<float>(bannerHeight_) * 0.7f;
    return {h * 0.3f, pixels.height - static_cast<float>(bannerHeight_) * 0.85f, h * 9 / 7, h};
}

inline void DesktopAdSide::drawBanners(eng::render::Canvas& c) const {
    using namespace desktop_ad;
    const eng::render::View& view = c.view();
    if (banner_ && bannerHeight_ > 0) {
        // The banner's height is in screen pixels, like the height the banner fit was told.
        const float h = static_cast<float>(bannerHeight_);
        c.fillPixels({0, view.pixels.height - h, view.pixels.width, h}, kBlue);
        c.fillPixels({0, view.pixels.height - h, view.pixels.width, h * 0.25f}, kLightBlue);
        const eng::Rect m = bannerMarkPixels(view.pixels);
        const eng::Vec2 bottomLeft = view.toDesign({m.minX(), m.maxY()});
        drawMark(c,
                 {bottomLeft.x, bottomLeft.y, m.size.width / view.scaleX(), m.size.height / view.scaleY()});
    }
    if (rect_) {
        frame(c, kRectBanner, kPaper, kBlue, 8);
        c.fillRect({kRectBanner.minX() + 30, kRectBanner.minY() + 40, 240, 110}, kLightBlue);
        c.fillRect({kRectBanner.minX() + 120, kRectBanner.minY() + 170, 150, 30}, kBlue);
        drawMark(c, kRectBannerMark);
    }
}

inline void DesktopAdSide::draw(eng::render::Canvas& c) const {
    using namespace desktop_ad;
    const eng::render::View& view = c.view();
    const eng::Rect screen{0, 0, view.design.width, view.design.height};
    drawBanners(c);
    if (more_ == MoreGames::Gate) {
        c.fillRect(screen, kDim);
        frame(c, {84, 280, 600, 440}, kPaper, kBlue, 10);
        // "a + b =" across the top of the card.
        const float cy = 600, w = 50, h = 90, t = 10;
        number(c, question_.a, 269, cy, w, h, kInk);
        c.fillRect({314, cy - t / 2, 60, t}, kInk);
        c.fillRect({344 - t / 2, cy - 30, t, 60}, kInk);
        number(c, question_.b, 419, cy, w, h, kInk);
        c.fillRect({464, cy + 10, 60, t}, kInk);
        c.fillRect({464, cy - 20, 60, t}, kInk);
        for (int i = 0; i < 3; ++i) {
            const eng::Rect box = answerBox(i);
            frame(c, box, kYellow, kInk, 5);
            number(c, question_.answers[i], box.center().x, box.center().y, 30, 60, kInk);
        }
    } else if (more_ == MoreGames::Page) {
        c.fillRect(screen, kDim);
        frame(c, {84, 200, 600, 620}, kPaper, kBlue, 10);
        const eng::Color4B tiles[6] = {{235, 90, 80, 255},   {90, 190, 110, 255}, kYellow,
                                       {160, 110, 220, 255}, {250, 150, 60, 255}, kLightBlue};
        for (int i = 0; i < 6; ++i) {
            const float x = 114.0f + static_cast<float>(i % 3) * 190.0f;
            const float y = i < 3 ? 560.0f : 340.0f;
            frame(c, {x, y, 160, 160}, tiles[i], kInk, 4);
        }
        drawMark(c, kMorePageMark);
    }
    if (interstitialShown()) {
        c.fillRect(screen, kBlue);
        frame(c, {60, 120, 648, 784}, kPaper, kLightBlue, 12);
        c.fillRect({120, 480, 528, 300}, kLightBlue);
        c.fillRect({120, 380, 380, 50}, kBlue);
        drawMark(c, kInterstitialMark);
        // The close mark in the corner, a cross of small squares.
        frame(c, {648, 924, 80, 80}, kPaper, kInk, 4);
        for (int k = 0; k < 7; ++k) {
            const float d = 10.0f + static_cast<float>(k) * 8.0f;
            c.fillRect({648 + d, 924 + d, 12, 12}, kInk);
            c.fillRect({648 + d, 924 + 68 - d, 12, 12}, kInk);
        }
        if (clock_) {
            const double left = 1.0 - (now() - interstitialSince_) / kInterstitialSeconds;
            c.fillRect({60, 60, 648.0f * static_cast<float>(left), 20}, kLightBlue);
        }
    }
}
