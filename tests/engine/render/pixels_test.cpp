// The renderer over SDL's software renderer, checked pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/images.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/skeleton_animation.h"
#include "engine/scene/sprite.h"
#include "tests/engine/formats/helpers.h"
#include "tools/alloc_count/allocation_counter.h"

using namespace eng;

namespace {
// Plain ints rather than bytes, so that differences can go below zero and -1 can stand for a point
// off the canvas.
struct Rgb {
    int r, g, b;
};
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

void writePng(const std::filesystem::path& file, int w, int h, auto colorAt) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            const Rgb c = colorAt(x, y);
            row[4 * x] = static_cast<Uint8>(c.r);
            row[4 * x + 1] = static_cast<Uint8>(c.g);
            row[4 * x + 2] = static_cast<Uint8>(c.b);
            row[4 * x + 3] = 255;
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}
struct Rgba {
    int r, g, b, a;
};
// Two by two texels as given, row by row from the top.
void writeTexels(const std::filesystem::path& file, const Rgba (&t)[4]) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 4; ++i) {
        auto* p = static_cast<Uint8*>(s->pixels) + (i / 2) * s->pitch + 4 * (i % 2);
        p[0] = static_cast<Uint8>(t[i].r);
        p[1] = static_cast<Uint8>(t[i].g);
        p[2] = static_cast<Uint8>(t[i].b);
        p[3] = static_cast<Uint8>(t[i].a);
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}
// Four flat quarters, as seen on screen: red top-left, green top-right, blue bottom-left, white bottom-right.
Rgb quarter(int x, int y, int w, int h) {
    if (y < h / 2) return x < w / 2 ? kRed : kGreen;
    return x < w / 2 ? kBlue : kWhite;
}

class Pixels : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::filesystem::temp_directory_path() / ("ld-render-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        writePng(dir_ / "quad.png", 64, 64, [](int x, int y) { return quarter(x, y, 64, 64); });
        writePng(dir_ / "big.png", 768, 1024, [](int x, int y) { return quarter(x, y, 768, 1024); });
        writePng(dir_ / "white.png", 100, 40, [](int, int) { return kWhite; });
        // 64 x 64 of (200, 128 * 200 / 255, 0) at alpha 200, premultiplied and blue first, rows unfiltered.
        std::vector<unsigned char> rows;
        for (int y = 0; y < 64; ++y) {
            rows.push_back(0);
            for (int x = 0; x < 64; ++x) rows.insert(rows.end(), {0, 100, 200, 200});
        }
        const std::vector<unsigned char> phone = formats_test::cgbiPng(64, 64, rows);
        std::ofstream(dir_ / "phone.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(phone.data()), static_cast<std::streamsize>(phone.size()));
        const std::vector<unsigned char> deep = formats_test::cgbiPng(1, 1, rows, 6, 16);
        std::ofstream(dir_ / "deep.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(deep.data()), static_cast<std::streamsize>(deep.size()));
        std::ofstream(dir_ / "broken.png", std::ios::binary)
            << std::string_view("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10garbage", 31);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    // The surface has the size of the design canvas, so one design unit is one pixel unless a test
    // opens another size.
    void SetUp() override { open(768, 1024); }
    void TearDown() override { close(); }

    // Can be called again inside a test to change the surface size, which is why it closes the
    // previous set first.
    void open(int w, int h) {
        close();
        assets::setRoot(dir_.string());
        images::reset();
        log::setQuiet(true);
        // Drains reports left by earlier tests, so a test that compares the list sees only its
        // own.
        log::takeMissing();
        target_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // The SDL renderer draws into target_ without owning it, so the surface has to outlive it.
        sdl_ = SDL_CreateSoftwareRenderer(target_);
        renderer_ = std::make_unique<render::Renderer>(sdl_);
    }
    // Tears down from the top: the engine's renderer uses sdl_, and sdl_ draws into target_. The
    // pointers are cleared because this runs more than once in a test, the first time with nothing
    // open.
    void close() {
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (target_) SDL_FreeSurface(target_);
        sdl_ = nullptr;
        target_ = nullptr;
        log::setQuiet(false);
    }

    // One whole frame: begin sets the design size, drawScene paints the tree, and capture keeps
    // the result in shot_ for the probes. A failed capture ends only this function, not the test
    // that called it.
    void draw(Node& root) {
        renderer_->begin({768, 1024});
        renderer_->drawScene(root);
        shot_ = renderer_->capture();
        ASSERT_TRUE(shot_);
    }
    // The colour at a design point (origin bottom-left) of the last frame.
    Rgb at(float x, float y) const {
        // The view turns design units into pixels and flips y, as design y grows upwards and
        // surface rows run downwards.
        const render::View& v = renderer_->view();
        const Vec2 p = v.toPixel({x, y});
        const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
        // Probes are often computed from a position, so the bounds are checked before the surface
        // is read.
        if (px < 0 || py < 0 || px >= shot_->w || py >= shot_->h) return {-1, -1, -1};
        // Reads red, green and blue as the first three bytes of a pixel, as the captured surface
        // holds them.
        const auto* row = static_cast<const Uint8*>(shot_->pixels) + py * shot_->pitch;
        return {row[4 * px], row[4 * px + 1], row[4 * px + 2]};
    }

    // Static because the suite's set-up and tear-down run without a fixture object.
    static std::filesystem::path dir_;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<render::Renderer> renderer_;
    // The last captured frame. The probes read this copy, so anything drawn later shows only after
    // another capture.
    render::Renderer::SurfacePtr shot_;
};
std::filesystem::path Pixels::dir_;

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 3) {
    // Each channel is compared by itself. The small tolerance lets rounding in blending through,
    // such as 127 for 128, but no mix-up of the test colours.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}
}  // namespace

// Probes one point in each quarter of the picture. After a clockwise quarter turn the blue
// bottom-left quarter is at the top left and the red one at the top right. When a sprite is both
// flipped and turned, the expected colours are those of flipping first.
TEST_F(Pixels, SpritesLandWithTheirTransform) {
    struct Case {
        const char* name;
        float rotation;
        float scale;
        bool flip;
        // The 64 x 64 picture reaches 32 from its centre, so 16 is the middle of a quarter.
        // Doubled, it reaches 64 and 48 is well inside; halved, it reaches 16 and probes at 20
        // fall just outside.
        float reach;         // offset of the four probes from the centre
        Rgb tl, tr, bl, br;  // expected on screen
    };
    const Case cases[] = {
        {"upright", 0, 1, false, 16, kRed, kGreen, kBlue, kWhite},
        {"flipped", 0, 1, true, 16, kGreen, kRed, kWhite, kBlue},
        {"quarter turn clockwise", 90, 1, false, 16, kBlue, kRed, kWhite, kGreen},
        {"half turn", 180, 1, false, 16, kWhite, kBlue, kGreen, kRed},
        {"flipped and turned", 90, 1, true, 16, kWhite, kGreen, kBlue, kRed},
        {"doubled", 0, 2, false, 48, kRed, kGreen, kBlue, kWhite},
        {"halved: the probes miss", 0, 0.5f, false, 20, kBlack, kBlack, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_unique<Node>();
        Sprite* s = root->addChild(Sprite::create("quad.png"));
        s->setPosition(200, 300);
        s->setRotation(c.rotation);
        s->setScale(c.scale);
        s->setFlippedX(c.flip);
        draw(*root);
        EXPECT_TRUE(near(at(200 - c.reach, 300 + c.reach), c.tl));
        EXPECT_TRUE(near(at(200 + c.reach, 300 + c.reach), c.tr));
        EXPECT_TRUE(near(at(200 - c.reach, 300 - c.reach), c.bl));
        EXPECT_TRUE(near(at(200 + c.reach, 300 - c.reach), c.br));
        // A point above the picture must stay black, which shows it has not grown too far: at
        // scale 1 it lies 60 up against a reach of 32, at scale 2 120 against 64.
        EXPECT_TRUE(near(at(200, 300 + 60 * c.scale), kBlack));
    }
}

TEST_F(Pixels, ScreenSizedPicturesStayInPlaceUprightAndTurned) {
    // Large triangles are where SDL's software rasteriser goes wrong; pictures must not shift.
    for (const float rotation : {0.0f, 180.0f, 0.5f}) {
        SCOPED_TRACE(rotation);
        auto root = std::make_unique<Node>();
        // Centred on the design canvas, the 768 x 1024 picture covers it exactly when upright.
        root->addChild(Sprite::create("big.png"))->setPosition(384, 512);
        root->childAt(0)->setRotation(rotation);
        draw(*root);
        // Only the half turn moves the probes. Half a degree shifts the farthest of them by less
        // than 5 units, and all lie at least 76 from the lines between the quarters, so the
        // upright colours still hold.
        const bool turned = rotation == 180.0f;
        for (const auto& [x, y, upright] : {std::tuple{100.0f, 900.0f, kRed},
                                            {700.0f, 900.0f, kGreen},
                                            {100.0f, 100.0f, kBlue},
                                            {700.0f, 100.0f, kWhite},
                                            {300.0f, 600.0f, kRed},
                                            {460.0f, 420.0f, kWhite}}) {
            // A half turn about the centre takes (100, 900) to (668, 124), where the red of the
            // top-left quarter must now be.
            const Vec2 p = turned ? Vec2{768 - x, 1024 - y} : Vec2{x, y};
            EXPECT_TRUE(near(at(p.x, p.y), upright)) << "at " << p.x << ", " << p.y;
        }
    }
}

// Puts four independent groups into one scene, far enough apart not to overlap, and draws them in
// a single frame.
TEST_F(Pixels, OpacityIsEachNodesOwnAndHiddenNodesHideTheirChildren) {
    auto root = std::make_unique<Node>();
    // Half-transparent white over black.
    Sprite* half = root->addChild(Sprite::create("white.png"));
    half->setPosition(100, 100);
    half->setOpacity(128);
    // An invisible parent (opacity 0) whose child still shows fully, turned with it.
    Sprite* ghost = root->addChild(Sprite::create("white.png"));
    ghost->setPosition(400, 600);
    ghost->setOpacity(0);
    ghost->setRotation(90);
    Sprite* child = ghost->addChild(Sprite::create("quad.png"));
    // A child's position counts from its parent's bottom-left corner. The parent is 100 x 40, so
    // (50, 20) is its centre, which the turn leaves in place at (400, 600).
    child->setPosition(50, 20);  // the parent's centre
    // A hidden parent hides its child.
    Sprite* hidden = root->addChild(Sprite::create("white.png"));
    hidden->setPosition(600, 200);
    hidden->setVisible(false);
    hidden->addChild(Sprite::create("quad.png"))->setPosition(50, 20);
    // A child below zero is drawn under its parent, one above over it.
    Sprite* cover = root->addChild(Sprite::create("white.png"));
    // Its bottom-left corner is at (150, 780), so the two children are centred at (170, 800) and
    // (230, 800), and each reaches beyond the cover.
    cover->setPosition(200, 800);
    cover->addChild(Sprite::create("quad.png"), -1)->setPosition(20, 20);
    cover->addChild(Sprite::create("quad.png"), 1)->setPosition(80, 20);
    draw(*root);

    // White at 128 of 255 over black leaves 128 in each channel.
    EXPECT_TRUE(near(at(100, 100), {128, 128, 128}));
    EXPECT_TRUE(near(at(400 - 16, 600 + 16), kBlue));  // turned a quarter: its blue quarter is top-left
    EXPECT_TRUE(near(at(400 + 16, 600 - 16), kGreen));
    EXPECT_TRUE(near(at(400 + 45, 600), kBlack));  // the ghost itself draws nothing
    EXPECT_TRUE(near(at(600, 200), kBlack));
    // The child below zero has its blue quarter at this point, so white here means the cover was
    // painted after it.
    EXPECT_TRUE(near(at(150 + 20 - 10, 780 + 10), kWhite));  // under the cover
    EXPECT_TRUE(near(at(150 + 80 - 10, 780 + 10), kBlue));   // over it (its lower-left quarter)
}

// The midpoint is the place the bar grows from and the change rate picks the axis that grows. For
// the first bar that is the left edge and x only, so 50 % of 64 shows x from 168 to 200: the
// probes at 184 are filled, those at 216 empty.
TEST_F(Pixels, ProgressBarsShowTheirFractionOfThePicture) {
    auto root = std::make_unique<Node>();
    // Filling from the left: at 50 % the left half shows.
    ProgressBar* h = root->addChild(ProgressBar::create(Sprite::create("quad.png")));
    h->setPosition(200, 200);
    h->setMidpoint({0, 0.5f});
    h->setBarChangeRate({1, 0});
    h->setPercentage(50);
    // Filling from the bottom.
    ProgressBar* v = root->addChild(ProgressBar::create(Sprite::create("quad.png")));
    v->setPosition(500, 200);
    v->setMidpoint({0.5f, 0});
    v->setBarChangeRate({0, 1});
    v->setPercentage(50);
    // Empty.
    ProgressBar* e = root->addChild(ProgressBar::create(Sprite::create("white.png")));
    e->setPosition(400, 700);
    e->setMidpoint({0, 0.5f});
    e->setBarChangeRate({1, 0});
    draw(*root);

    EXPECT_TRUE(near(at(200 - 16, 200 + 16), kRed));
    EXPECT_TRUE(near(at(200 - 16, 200 - 16), kBlue));
    EXPECT_TRUE(near(at(200 + 16, 200 + 16), kBlack));
    EXPECT_TRUE(near(at(200 + 16, 200 - 16), kBlack));
    // The second bar fills upwards, so its blue and white bottom quarters show and the two above
    // stay black.
    EXPECT_TRUE(near(at(500 - 16, 200 - 16), kBlue));
    EXPECT_TRUE(near(at(500 + 16, 200 - 16), kWhite));
    EXPECT_TRUE(near(at(500 - 16, 200 + 16), kBlack));
    EXPECT_TRUE(near(at(500 + 16, 200 + 16), kBlack));
    EXPECT_TRUE(near(at(400, 700), kBlack));
}

TEST_F(Pixels, TheCanvasStretchesOverTheViewOnEachAxis) {
    // Replaces the 768 x 1024 surface made in SetUp. The canvas now shrinks by 384 / 768 = 0.5
    // across and 256 / 1024 = 0.25 down, without keeping its proportions.
    open(384, 256);
    auto root = std::make_unique<Node>();
    Sprite* s = root->addChild(Sprite::create("big.png"));
    s->setPosition(384, 512);
    s->setScale(0.5f);  // covers the middle quarter of the canvas
    draw(*root);
    ASSERT_EQ(shot_->w, 384);
    ASSERT_EQ(shot_->h, 256);
    // Reads by raw pixel with y counted from the top. Going through at() would use the same view
    // mapping that is under test, and an error in it could cancel out.
    auto px = [&](int x, int y) {
        const auto* row = static_cast<const Uint8*>(shot_->pixels) + y * shot_->pitch;
        return Rgb{row[4 * x], row[4 * x + 1], row[4 * x + 2]};
    };
    // Design x 192..576, y 256..768 -> pixels x 96..288, y 64..192.
    EXPECT_TRUE(near(px(100, 68), kRed));
    EXPECT_TRUE(near(px(284, 68), kGreen));
    EXPECT_TRUE(near(px(100, 188), kBlue));
    EXPECT_TRUE(near(px(284, 188), kWhite));
    // These two lie 4 pixels outside the left and the top edge; the four above lie 4 pixels inside
    // the corners.
    EXPECT_TRUE(near(px(92, 68), kBlack));
    EXPECT_TRUE(near(px(100, 60), kBlack));
}

TEST_F(Pixels, FadeAndBlendModes) {
    auto root = std::make_unique<Node>();
    root->addChild(Sprite::create("white.png"))->setPosition(100, 100);
    // The steps are called one by one instead of through draw(), because the hand-made list has to
    // be added to the frame after the scene and before the capture.
    renderer_->begin({768, 1024});
    renderer_->drawScene(*root);
    DrawList list;
    // Additive: red and green make yellow; normal half-alpha blue over black.
    list.addRect(kNoTexture, BlendMode::Additive, Affine::identity(), Rect{300, 300, 40, 40},
                 {200, 0, 0, 255}, 0, 0, 1, 1);
    // Overlaps the red rectangle from x = 320 to 340. The probes at 310, 330 and 350 thus meet red
    // alone, the sum of both, and green alone.
    list.addRect(kNoTexture, BlendMode::Additive, Affine::identity(), Rect{320, 300, 40, 40},
                 {0, 200, 0, 255}, 0, 0, 1, 1);
    // Blue at 128 of 255 over black gives 128 in the blue channel.
    list.addRect(kNoTexture, BlendMode::Normal, Affine::identity(), Rect{500, 300, 40, 40}, {0, 0, 255, 128},
                 0, 0, 1, 1);
    // A textured additive quad at half alpha over the white picture stays white; over black it is half.
    const int quad = images::get("quad.png").id;
    Affine at60;
    // Moves the quad's bottom-left corner to (600, 600), so it ends at 664. The probe at (616,
    // 648) is in the red top-left quarter and the one at (648, 616) in the white bottom-right;
    // half alpha brings both to 128.
    at60.tx = 600;
    at60.ty = 600;
    list.addRect(quad, BlendMode::Additive, at60, Size{64, 64}, {255, 255, 255, 128});
    // Multiply over white keeps the colour; over the black it stays black. An opaque premultiplied quad
    // (a mode the software renderer has to stand in for) covers what is under it.
    list.addRect(kNoTexture, BlendMode::Normal, Affine::identity(), Rect{100, 500, 40, 40},
                 {255, 255, 255, 255}, 0, 0, 1, 1);
    // Twice as wide as the white square below it: the probe at 120 multiplies over white and keeps
    // the colour, the one at 160 multiplies over black and stays black. The white has to come
    // first in the list.
    list.addRect(kNoTexture, BlendMode::Multiply, Affine::identity(), Rect{100, 500, 80, 40},
                 {128, 255, 0, 255}, 0, 0, 1, 1);
    list.addRect(kNoTexture, BlendMode::PremultipliedNormal, Affine::identity(), Rect{300, 500, 40, 40},
                 {0, 0, 200, 255}, 0, 0, 1, 1);
    // Paints on top of the scene already in the frame, as no new begin comes between.
    renderer_->submit(list);
    shot_ = renderer_->capture();
    EXPECT_TRUE(near(at(310, 320), {200, 0, 0}));
    EXPECT_TRUE(near(at(330, 320), {200, 200, 0}));
    EXPECT_TRUE(near(at(350, 320), {0, 200, 0}));
    EXPECT_TRUE(near(at(520, 320), {0, 0, 128}));
    EXPECT_TRUE(near(at(616, 648), {128, 0, 0}));
    EXPECT_TRUE(near(at(648, 616), {128, 128, 128}));
    EXPECT_TRUE(near(at(120, 504), {128, 255, 0}));
    EXPECT_TRUE(near(at(160, 504), kBlack));
    EXPECT_TRUE(near(at(320, 504), {0, 0, 200}));

    // The fade darkens what the frame already holds: half of 255 is 127 or 128, hence the
    // tolerance of 2.
    renderer_->fade(0.5f);
    shot_ = renderer_->capture();
    EXPECT_TRUE(near(at(100, 100), {127, 127, 127}, 2));
    // Applied over the half-faded frame without a redraw. A full fade gives black whatever was
    // there before.
    renderer_->fade(1.0f);
    shot_ = renderer_->capture();
    EXPECT_TRUE(near(at(100, 100), kBlack));
}

TEST_F(Pixels, MissingAndBrokenPicturesDrawNothingAndAreReportedOnce) {
    auto root = std::make_unique<Node>();
    root->addChild(Sprite::create("nothere.png"))->setPosition(100, 100);
    root->addChild(Sprite::create("broken.png"))->setPosition(300, 300);
    root->addChild(Sprite::create("quad.png"))->setPosition(500, 500);
    draw(*root);
    // The second frame shows that a picture that failed is not reported again.
    draw(*root);
    EXPECT_TRUE(near(at(300, 300), kBlack));
    EXPECT_TRUE(near(at(500 + 16, 500 - 16), kWhite));  // the rest still draws
    // The comparison is of the whole list, so it checks the order and the absence of repeats as
    // well as the names.
    EXPECT_EQ(log::takeMissing(), (std::vector<std::string>{"nothere.png", "broken.png"}));
    // Only quad.png is held as a texture; the two failures take no place in the cache.
    EXPECT_EQ(renderer_->textures().size(), 1u);
}

// A phone-optimised page draws as its ordinary twin would: over black, alpha 200 of (255, 128, 0) is
// (200, 100, 0). Read as it lies (red and blue swapped, colour already multiplied) it would be blue-ish.
TEST_F(Pixels, PhoneOptimisedPngsDrawTheirColours) {
    EXPECT_EQ(images::get("phone.png").size, (Size{64, 64}));
    auto root = std::make_unique<Node>();
    root->addChild(Sprite::create("phone.png"))->setPosition(100, 100);
    root->addChild(Sprite::create("deep.png"))->setPosition(300, 300);
    draw(*root);
    EXPECT_TRUE(near(at(100, 100), {200, 100, 0}));
    EXPECT_TRUE(near(at(300, 300), kBlack));
    // One the reader cannot take says what it is and what to do.
    const std::vector<std::string> missing = log::takeMissing();
    ASSERT_EQ(missing, (std::vector<std::string>{"deep.png"}));
}

// Pictures embedded in other files (a particle description's own texture), a phone-optimised one among them.
TEST_F(Pixels, PicturesFromMemoryDraw) {
    auto bytesOf = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    };
    const int quad = textures::registerEncoded("pixels-test-quad", bytesOf(dir_ / "quad.png"));
    const int phone = textures::registerEncoded("pixels-test-phone", bytesOf(dir_ / "phone.png"));
    DrawList list;
    for (const auto& [id, x] : {std::pair{quad, 100.0f}, std::pair{phone, 300.0f}}) {
        const Size size = textures::encoded(id)->size;
        EXPECT_EQ(size, (Size{64, 64}));
        Affine m;
        m.tx = x;
        m.ty = 100;
        list.addRect(id, BlendMode::Normal, m, size, {255, 255, 255, 255});
    }
    renderer_->begin({768, 1024});
    renderer_->submit(list);
    shot_ = renderer_->capture();
    EXPECT_TRUE(near(at(116, 148), kRed));
    EXPECT_TRUE(near(at(148, 116), kWhite));
    EXPECT_TRUE(near(at(332, 132), {200, 100, 0}));
    EXPECT_TRUE(log::takeMissing().empty());
}

TEST_F(Pixels, ConsecutiveTrianglesOfOneTextureGoInOneCall) {
    struct Case {
        std::vector<const char*> pictures;
        int batches;
        int calls;
    };
    // Skewed sprites stay triangles; they join while the picture stays the same.
    const Case cases[] = {
        {{"quad.png", "quad.png", "quad.png"}, 1, 1},
        {{"quad.png", "white.png", "quad.png"}, 3, 3},
        {{"white.png", "white.png", "quad.png", "quad.png"}, 2, 2},
    };
    for (const Case& c : cases) {
        DrawList list;
        float x = 100;
        for (const char* p : c.pictures) {
            Affine skew;
            skew.c = 0.4f;
            skew.tx = x;
            skew.ty = 500;
            list.addRect(images::get(p).id, BlendMode::Normal, skew, Size{64, 64}, {255, 255, 255, 255});
            x += 120;
        }
        renderer_->begin({768, 1024});
        renderer_->submit(list);
        EXPECT_EQ(renderer_->stats().batches, c.batches);
        EXPECT_EQ(renderer_->stats().calls, c.calls);
        EXPECT_EQ(renderer_->stats().triangles, 2 * static_cast<int>(c.pictures.size()));
    }
}

namespace {
// The picture's [0, 64] square turned by `degrees` (anticlockwise, as y is up) and scaled about its middle,
// which lands on `at`; a negative scale mirrors.
Affine turned(Vec2 at, float degrees, float sx, float sy) {
    const float r = degrees * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    Affine m{cs * sx, sn * sx, -sn * sy, cs * sy, 0, 0};
    const Vec2 o = m.apply({-32, -32});
    m.tx = at.x + o.x;
    m.ty = at.y + o.y;
    return m;
}
int channelsApart(const SDL_Surface& a, const SDL_Surface& b, int x, int y) {
    const auto* pa = static_cast<const Uint8*>(a.pixels) + y * a.pitch + 4 * x;
    const auto* pb = static_cast<const Uint8*>(b.pixels) + y * b.pitch + 4 * x;
    return std::max({std::abs(pa[0] - pb[0]), std::abs(pa[1] - pb[1]), std::abs(pa[2] - pb[2])});
}
}  // namespace

TEST_F(Pixels, TurnedSpritesDrawAsTheirTrianglesWouldWithSmoothEdges) {
    struct Case {
        const char* name;
        float degrees, sx, sy;
        Color4B color{255, 255, 255, 255};
    };
    const Case cases[] = {
        {"turned and tripled", 30, 3, 3},      {"turned a little", 3, 2.5f, 2.5f},
        {"mirrored and turned", 120, -3, 3},   {"upside down by a mirror", 0, 2, -2},
        {"stretched unevenly", 200, 2, 1.5f},  {"tinted and see-through", 30, 3, 3, {255, 128, 64, 128}},
        {"invisible", 30, 3, 3, {0, 0, 0, 0}},
    };
    const int quad = images::get("quad.png").id;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Affine m = turned({400, 500}, c.degrees, c.sx, c.sy);
        DrawList list;
        list.addRect(quad, BlendMode::Normal, m, Size{64, 64}, c.color);
        renderer_->begin({768, 1024});
        renderer_->submit(list);
        EXPECT_EQ(renderer_->stats().calls, 1);
        const render::Renderer::SurfacePtr copied = renderer_->capture();
        ASSERT_TRUE(copied);

        // The same quad as SDL's own triangles.
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            const DrawVertex& d = list.vertices()[static_cast<std::size_t>(i)];
            v[i] = {{d.position.x, 1024 - d.position.y},
                    {c.color.r, c.color.g, c.color.b, c.color.a},
                    {d.uv.x, d.uv.y}};
        }
        const int order[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_EQ(SDL_RenderGeometry(sdl_, renderer_->textures().get(quad), v, 4, order, 6), 0);
        const render::Renderer::SurfacePtr triangles = renderer_->capture();
        ASSERT_TRUE(triangles);

        // Away from the edges and the quarters' borders the two agree. Across the borders the copy blends
        // the quarters' colours where the triangles jump from one to the next.
        const Affine back = m.inverse();
        int inside = 0, apart = 0, softCopy = 0, softTriangles = 0;
        auto soft = [](const SDL_Surface& s, int x, int y) {
            const auto* p = static_cast<const Uint8*>(s.pixels) + y * s.pitch + 4 * x;
            for (const Rgb& pure : {kRed, kGreen, kBlue, kWhite, kBlack}) {
                if (std::abs(p[0] - pure.r) + std::abs(p[1] - pure.g) + std::abs(p[2] - pure.b) < 60)
                    return false;
            }
            return true;
        };
        const auto gap = [](float t) {
            return std::min({std::fabs(t), std::fabs(t - 32), std::fabs(t - 64)});
        };
        for (int y = 0; y < 1024; ++y) {
            for (int x = 0; x < 768; ++x) {
                const Vec2 l =
                    back.apply({static_cast<float>(x) + 0.5f, 1024.0f - (static_cast<float>(y) + 0.5f)});
                if (l.x < 0 || l.x > 64 || l.y < 0 || l.y > 64) continue;
                if (std::fabs(l.x - 32) < 1.5f || std::fabs(l.y - 32) < 1.5f) {
                    softCopy += soft(*copied, x, y) ? 1 : 0;
                    softTriangles += soft(*triangles, x, y) ? 1 : 0;
                }
                if (gap(l.x) < 1 || gap(l.y) < 1) continue;
                ++inside;
                if (channelsApart(*copied, *triangles, x, y) > 8) ++apart;
            }
        }
        EXPECT_GT(inside, 5000);
        EXPECT_LE(apart, inside / 200) << apart << " of " << inside << " inner pixels differ";
        // (SDL copies an upright pair of triangles as a rectangle, stretched as smoothly.)
        if (std::fmod(c.degrees, 90.0f) != 0 && c.color == Color4B{255, 255, 255, 255}) {
            EXPECT_GT(softCopy, 2 * softTriangles + 40)
                << softCopy << " blended border pixels against " << softTriangles;
        }
    }
}

TEST_F(Pixels, PicturesTurnedFarPastTheScreenStayTriangles) {
    // Turned as a copy, SDL would make a turned picture of all of it first.
    const int quad = images::get("quad.png").id;
    for (const auto& [scale, copied] : {std::pair{10.0f, true}, std::pair{60.0f, false}}) {
        SCOPED_TRACE(scale);
        DrawList list;
        list.addRect(quad, BlendMode::Normal, turned({384, 512}, 30, scale, scale), Size{64, 64},
                     {255, 255, 255, 255});
        renderer_->begin({768, 1024});
        renderer_->submit(list);
        shot_ = renderer_->capture();
        EXPECT_EQ(renderer_->stats().triangles == 2, copied) << renderer_->stats().triangles;
        // The middle of the picture, where its four quarters meet, stays at the middle of the screen.
        EXPECT_TRUE(near(at(384 - 100, 512 + 200), kGreen));
        EXPECT_TRUE(near(at(384 + 100, 512 - 200), kBlue));
    }
}

TEST_F(Pixels, TurnedCopiesKeepTheirPlaceInTheDrawingOrder) {
    // One batch: a skewed quad (triangles), a half-turned one partly over it (a copy), a second skewed
    // quad partly over that; then, in a batch of its own, a turned picture over the second skewed quad.
    const int quad = images::get("quad.png").id, white = images::get("white.png").id;
    Affine skew;
    skew.a = 3;
    skew.d = 3;
    skew.c = 0.3f;
    skew.tx = 200;
    skew.ty = 300;
    DrawList list;
    list.addRect(quad, BlendMode::Normal, skew, Size{64, 64}, {255, 255, 255, 255});
    list.addRect(quad, BlendMode::Normal, turned({330, 400}, 180, 2, 2), Size{64, 64}, {255, 255, 255, 255});
    skew.tx = 300;
    list.addRect(quad, BlendMode::Normal, skew, Size{64, 64}, {255, 255, 255, 255});
    list.addRect(white, BlendMode::Normal, turned({450, 420}, 90, 0.5f, 0.5f), Size{64, 64},
                 {255, 255, 255, 255});
    renderer_->begin({768, 1024});
    renderer_->submit(list);
    shot_ = renderer_->capture();
    EXPECT_EQ(renderer_->stats().batches, 2);
    EXPECT_EQ(renderer_->stats().calls, 4);
    // The half-turned quad's green (bottom-left once turned) over the first skewed quad's blue.
    EXPECT_TRUE(near(at(280, 380), kGreen));
    // Its white (top-left once turned) over the first skewed quad's red, under the second one's red.
    EXPECT_TRUE(near(at(280, 450), kWhite));
    EXPECT_TRUE(near(at(320, 450), kRed));
    // The white picture over the second skewed quad's green.
    EXPECT_TRUE(near(at(450, 420), kWhite));
    EXPECT_TRUE(near(at(470, 420), kGreen));
}

// Once textures are loaded and buffers have grown, a frame must run without touching the heap. The
// scene mixes what could cause an allocation: several z-orders, changing textures, upright and
// turned sprites, and progress bars as children.
TEST_F(Pixels, WarmFramesAllocateNothing) {
    auto root = std::make_unique<Node>();
    for (int i = 0; i < 60; ++i) {
        Sprite* s = root->addChild(Sprite::create(i % 3 == 0   ? "quad.png"
                                                  : i % 3 == 1 ? "white.png"
                                                               : "big.png"),
                                   i % 5);
        s->setPosition(static_cast<float>(20 + 11 * i), static_cast<float>(30 + 15 * i));
        // Odd sprites stand upright and even ones are turned, so the measured frame holds both
        // kinds.
        s->setRotation(i % 2 ? 0.0f : 25.0f);
        s->setScale(i % 3 == 2 ? 0.1f : 1.0f);
        ProgressBar* bar = s->addChild(ProgressBar::create(Sprite::create("white.png")), -1);
        bar->setPercentage(static_cast<float>(i));
    }
    renderer_->begin({768, 1024});
    // The warm-up: loading pictures and growing buffers may allocate here, outside the measured
    // part.
    renderer_->drawScene(*root);
    renderer_->drawScene(*root);
    // Read right before the measured frame, so that only begin, drawScene and fade fall between
    // the two counts. There is no capture among them, as that hands back a surface of its own.
    const std::uint64_t before = allocationCount();
    renderer_->begin({768, 1024});
    renderer_->drawScene(*root);
    renderer_->fade(0.3f);
    EXPECT_EQ(allocationCount() - before, 0u);
}

namespace {
// A skeleton of one slot showing a 2 x 2 page stretched to 200 x 200 about (300, 300): each texel is a
// block of 100, sampled at its middle.
std::string tintRig(const std::string& slotColours, const std::string& animations = "") {
    return R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}],
      "slots": [{"name": "s", "bone": "root", "attachment": "p", )" +
           slotColours + R"(}],
      "skins": {"default": {"s": {"p": {"width": 200, "height": 200}}}})" +
           (animations.empty() ? "" : ", \"animations\": " + animations) + "}";
}
std::string tintAtlas(const std::string& page, bool premultiplied) {
    return "\n" + page + "\nsize: 2,2\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" +
           (premultiplied ? "pma: true\n" : "") + "p\n  xy: 0, 0\n  size: 2, 2\n";
}
constexpr Vec2 kTexelAt[4] = {{250, 350}, {350, 350}, {250, 250}, {350, 250}};
}  // namespace

// Each texel t is drawn as t * light + (1 - t) * dark (opaque texels, straight and premultiplied alike):
// white takes the light colour (255, 128, 64), black the dark one (32, 96, 160), red the light's red and
// the dark's green and blue, blue the dark's red and green and the light's blue. At light alpha 128 over
// black both parts are halved. A multiply slot over white draws the light part alone (its nearest), so
// black stays black there.
TEST_F(Pixels, TwoColourTintDrawsTheDarkColourWhereThePictureIsDark) {
    const Rgba texels[4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}};
    writeTexels(dir_ / "tint.png", texels);
    std::ofstream(dir_ / "tint.atlas") << tintAtlas("tint.png", false);
    std::ofstream(dir_ / "tint_pma.atlas") << tintAtlas("tint.png", true);
    std::ofstream(dir_ / "tint.json") << tintRig(R"("color": "ff8040ff", "dark": "2060a0")");
    std::ofstream(dir_ / "tint_half.json") << tintRig(R"("color": "ff804080", "dark": "2060a0")");
    std::ofstream(dir_ / "tint_multiply.json")
        << tintRig(R"("color": "ff8040ff", "dark": "2060a0", "blend": "multiply")");
    struct Case {
        const char* json;
        const char* atlas;
        Rgb want[4];
        bool overWhite = false;
    };
    const Case cases[] = {
        {"tint.json", "tint.atlas", {{255, 128, 64}, {32, 96, 160}, {255, 96, 160}, {32, 96, 64}}},
        {"tint.json", "tint_pma.atlas", {{255, 128, 64}, {32, 96, 160}, {255, 96, 160}, {32, 96, 64}}},
        {"tint_half.json", "tint.atlas", {{128, 64, 32}, {16, 48, 80}, {128, 48, 80}, {16, 48, 32}}},
        {"tint_multiply.json", "tint.atlas", {{255, 128, 64}, kBlack, {255, 0, 0}, {0, 0, 64}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json) + " " + c.atlas);
        auto root = std::make_unique<Node>();
        if (c.overWhite) {
            Sprite* white = root->addChild(Sprite::create("white.png"));
            white->setPosition(300, 300);
            white->setScale(3, 6);
        }
        root->addChild(SkeletonAnimation::create(c.json, c.atlas))->setPosition(300, 300);
        draw(*root);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(at(kTexelAt[i].x, kTexelAt[i].y), c.want[i])) << i;
    }
}

// A premultiplied page's half-transparent texels (0, 0, 64) at alpha 128 (straight blue 128): the dark
// colour blue adds (128 - 64) * 1 = 64 to what the light part alone draws, and nothing to red or green.
TEST_F(Pixels, TwoColourTintOfPremultipliedTexelsAddsWhatTheyLack) {
    const Rgba texels[4] = {{0, 0, 64, 128}, {0, 0, 64, 128}, {0, 0, 64, 128}, {0, 0, 64, 128}};
    writeTexels(dir_ / "tint_soft.png", texels);
    std::ofstream(dir_ / "tint_soft.atlas") << tintAtlas("tint_soft.png", true);
    std::ofstream(dir_ / "tint_soft_black.json") << tintRig(R"("color": "ffffffff", "dark": "000000")");
    std::ofstream(dir_ / "tint_soft_blue.json") << tintRig(R"("color": "ffffffff", "dark": "0000ff")");
    Rgb got[2];
    const char* files[2] = {"tint_soft_black.json", "tint_soft_blue.json"};
    for (int i = 0; i < 2; ++i) {
        auto root = std::make_unique<Node>();
        root->addChild(SkeletonAnimation::create(files[i], "tint_soft.atlas"))->setPosition(300, 300);
        draw(*root);
        got[i] = at(300, 300);
    }
    EXPECT_TRUE(near({got[1].r - got[0].r, got[1].g - got[0].g, got[1].b - got[0].b}, {0, 0, 64}, 2));
}

// A dark colour of black adds nothing and draws as a slot without one: the same batches, the same
// vertices. Keyed from black to white over a second, the dark colour lifts the black texel to grey half
// way and to white at the end, while the white texel stays the light colour.
TEST_F(Pixels, TwoColourTintOfBlackDrawsAsBeforeAndItsKeysMoveThePixels) {
    const Rgba texels[4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}};
    writeTexels(dir_ / "tint.png", texels);
    std::ofstream(dir_ / "tint.atlas") << tintAtlas("tint.png", false);
    std::ofstream(dir_ / "tint_plain.json") << tintRig(R"("color": "ff8040ff")");
    std::ofstream(dir_ / "tint_keyed.json") << tintRig(
        R"("color": "ff8040ff", "dark": "000000")",
        R"({"shade": {"slots": {"s": {"twoColor": [{"time": 0, "light": "ff8040ff", "dark": "000000"},
                        {"time": 1, "light": "ff8040ff", "dark": "ffffff"}]}}}})");
    auto plain = SkeletonAnimation::create("tint_plain.json", "tint.atlas");
    auto keyed = SkeletonAnimation::create("tint_keyed.json", "tint.atlas");
    ASSERT_TRUE(plain->loaded() && keyed->loaded());
    DrawList a, b;
    plain->draw(a, Affine{}, 1);
    keyed->draw(b, Affine{}, 1);
    ASSERT_EQ(a.batches().size(), 1u);
    ASSERT_EQ(b.batches().size(), 1u);
    EXPECT_EQ(b.batches()[0].texture, a.batches()[0].texture);
    ASSERT_EQ(a.vertices().size(), b.vertices().size());
    for (std::size_t i = 0; i < a.vertices().size(); ++i) {
        EXPECT_EQ(a.vertices()[i].color, b.vertices()[i].color);
        EXPECT_EQ(a.vertices()[i].position, b.vertices()[i].position);
    }

    auto root = std::make_unique<Node>();
    SkeletonAnimation* s = root->addChild(std::move(keyed));
    s->setPosition(300, 300);
    ASSERT_TRUE(s->setAnimation(0, "shade", false));
    const struct {
        float step;
        Rgb black;
    } cases[] = {{0, kBlack}, {0.5f, {128, 128, 128}}, {0.5f, kWhite}};
    for (const auto& c : cases) {
        s->step(c.step);
        SCOPED_TRACE(c.step);
        draw(*root);
        EXPECT_TRUE(near(at(kTexelAt[1].x, kTexelAt[1].y), c.black));
        // White takes only the light colour, whatever the dark.
        EXPECT_TRUE(near(at(kTexelAt[0].x, kTexelAt[0].y), {255, 128, 64}));
    }
}

// The inverted picture is made once, on first need: warm frames allocate nothing. It goes when its page
// is let go, while a picture still in use stays.
TEST_F(Pixels, TwoColourTintsInvertedPictureIsMadeOnceAndGoesWithItsPage) {
    const Rgba texels[4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}};
    writeTexels(dir_ / "tint.png", texels);
    std::ofstream(dir_ / "tint.atlas") << tintAtlas("tint.png", false);
    std::ofstream(dir_ / "tint.json") << tintRig(R"("color": "ff8040ff", "dark": "2060a0")");
    auto root = std::make_unique<Node>();
    root->addChild(SkeletonAnimation::create("tint.json", "tint.atlas"))->setPosition(300, 300);
    auto other = std::make_unique<Node>();
    root->addChild(Sprite::create("quad.png"))->setPosition(600, 600);
    other->addChild(Sprite::create("quad.png"));
    draw(*root);
    render::TextureCache& cache = renderer_->textures();
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.bytes(), 64u * 64 * 4 + 2 * 2 * 2 * 4);
    const std::uint64_t before = allocationCount();
    renderer_->begin({768, 1024});
    renderer_->drawScene(*root);
    EXPECT_EQ(allocationCount() - before, 0u);
    EXPECT_EQ(cache.size(), 3u);

    Node* live[] = {root.get()};
    renderer_->releaseUnused(live);
    EXPECT_EQ(cache.size(), 3u);
    live[0] = other.get();
    renderer_->releaseUnused(live);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), 64u * 64 * 4);
    // Drawn again, both come back.
    draw(*root);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_TRUE(near(at(kTexelAt[1].x, kTexelAt[1].y), {32, 96, 160}));
}
