// Pictures held without their blank margins, and what opaque pictures hide left undrawn: frames must come
// out the same, pixel for pixel, as drawing every whole picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/render/picture_clip.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_walk.h"
#include "engine/scene/images.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"

using namespace eng;

namespace {
// ARGB pixels from a function of (x, y); 0 is blank.
void writePng(const std::filesystem::path& file, int w, int h, auto argbAt) {
    // Channels are packed as 0xAARRGGBB, the order argbAt has to return. The ASSERT_EQ below
    // returns from the function when it fails, which is why this has to stay a void function.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes, so the row is found on a byte pointer before the cast to 32-bit
        // pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = argbAt(x, y);
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// The pictures are written once for the whole suite and only read by the tests. The target surface
// and the SDL renderer are made anew for each test.
class PictureParts : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running at the same time out of each other's
        // directory, which TearDownTestSuite removes whole.
        dir_ = std::filesystem::temp_directory_path() / ("ld-picture-parts-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        // A 60 x 20 patch of colours with soft edges, in a blank margin of 30 px.
        writePng(dir_ / "framed.png", 120, 80, [](int x, int y) -> Uint32 {
            if (x < 30 || x >= 90 || y < 30 || y >= 50) return 0;
            // The outermost ring of the patch is about half transparent, so trimming must go by
            // blank pixels, not by pixels that are less than opaque.
            const Uint32 a = (x == 30 || x == 89 || y == 30 || y == 49) ? 128 : 255;
            return (a << 24) | (static_cast<Uint32>(x * 4) << 16) | (static_cast<Uint32>(y * 5) << 8) | 0x40;
        });
        // Opaque but for blank corners.
        writePng(dir_ / "cover.png", 400, 400, [](int x, int y) -> Uint32 {
            // Each corner block is 12 x 12. The picture as a whole is therefore not opaque, though
            // its inner part can still hide what lies under it.
            const bool corner = (x < 12 || x >= 388) && (y < 12 || y >= 388);
            // The green changes from pixel to pixel and wraps at 256, so a cover drawn one pixel
            // off would show up in the comparison.
            return corner ? 0 : 0xff000000u | static_cast<Uint32>((x * 7 + y * 3) & 0xff) << 8 | 0x30;
        });
        writePng(dir_ / "spot.png", 40, 40, [](int x, int y) -> Uint32 {
            return 0xff000000u | static_cast<Uint32>(x * 6) << 16 | static_cast<Uint32>(y * 6);
        });
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    void SetUp() override {
        assets::setRoot(dir_.string());
        images::reset();
        log::setQuiet(true);
        // The target has the same size as the canvas given to begin(), so one design unit is one
        // pixel.
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(target_);
    }
    void TearDown() override {
        // The software renderer draws into target_, so it has to go before the surface does.
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(target_);
        log::setQuiet(false);
    }

    // The frame through a fresh renderer; with `whole`, every picture is kept whole.
    std::vector<Uint8> frame(Node& root, bool whole, std::size_t* bytes = nullptr, int* batches = nullptr) {
        // A new renderer starts with no textures, so bytes() counts what this one frame loaded and
        // nothing from an earlier call.
        render::Renderer r(sdl_);
        if (whole) {
            std::vector<int> ids;
            // Ids run from 0 to count() - 1, so the scene must be built before this call for its
            // pictures to be among them. keepWhole() comes before drawing, while no texture is
            // held yet.
            for (int id = 0; id < images::count(); ++id) ids.push_back(id);
            r.textures().keepWhole(ids);
        }
        r.begin({768, 1024});
        r.drawScene(root);
        if (bytes) *bytes = r.textures().bytes();
        if (batches) *batches = r.stats().batches;
        return pixels(r);
    }
    // The frame as drawn before anything hidden was left out: the walked list sent as it is.
    std::vector<Uint8> unhidden(Node& root, int* batches) {
        render::Renderer r(sdl_);
        r.begin({768, 1024});
        DrawList list;
        // One unit wider than the canvas on each side: x from -1 to 769, y from -1 to 1025.
        const Rect visible{-1, -1, 770, 1026};
        render::collect(root, list, &visible);
        // submit() takes the list as collected, where drawScene() in frame() may leave hidden
        // pictures out. Comparing the two shows what was skipped.
        r.submit(list);
        *batches = r.stats().batches;
        return pixels(r);
    }
    static std::vector<Uint8> pixels(const render::Renderer& r) {
        auto s = r.capture();
        const auto* p = static_cast<const Uint8*>(s->pixels);
        // Copies every row at its full pitch while the captured surface is still alive. The frames
        // compared have the same size, so their bytes line up.
        return {p, p + static_cast<std::ptrdiff_t>(s->pitch) * s->h};
    }

    static std::filesystem::path dir_;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
};
std::filesystem::path PictureParts::dir_;
}  // namespace

TEST_F(PictureParts, APictureWithoutItsMarginsDrawsTheSameAsTheWholeAndHoldsLess) {
    struct Case {
        const char* name;
        Vec2 at;
        float rotation, scale;
        bool flip, smaller;  // whether the picture is still held without its margins
    };
    // Positions are the picture's centre. At x 59.5 the 120 px picture spans -0.5 to 119.5, so
    // only blank margin crosses the screen's edge and the patch starts at 29.5. Flipping, scaling
    // or turning is expected to make the renderer hold the picture whole.
    const Case cases[] = {
        {"upright", {200, 300}, 0, 1, false, true},
        {"between pixels", {200.5f, 300.25f}, 0, 1, false, true},
        {"at the left edge, a fraction over", {59.5f, 500}, 0, 1, false, true},
        {"flipped", {200, 300}, 0, 1, true, false},
        {"scaled", {200, 300}, 0, 0.7f, false, false},
        {"turned", {200, 300}, 30, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_unique<Node>();
        Sprite* s = root->addChild(Sprite::create("framed.png"));
        s->setPosition(c.at);
        s->setRotation(c.rotation);
        s->setScale(c.scale);
        s->setFlippedX(c.flip);
        std::size_t part = 0, whole = 0;
        const std::vector<Uint8> a = frame(*root, false, &part);
        const std::vector<Uint8> b = frame(*root, true, &whole);
        EXPECT_TRUE(a == b) << "the frames differ";
        // 38,400 bytes at four per pixel. The patch alone needs 60 * 20 * 4 = 4,800, so the limit
        // of half below leaves room for some border around it.
        EXPECT_EQ(whole, 120u * 80 * 4);
        if (c.smaller) {
            EXPECT_LT(part, whole / 2);
        } else {
            EXPECT_EQ(part, whole);
        }
    }
}

TEST_F(PictureParts, AProgressBarShowsTheSamePartOfAPictureWithoutItsMargins) {
    // No midpoint or change rate is set, so the bar's defaults decide which part shows. The test
    // asks only that both ways of holding the picture show the same part.
    for (const float percent : {10.0f, 45.0f, 100.0f}) {
        SCOPED_TRACE(percent);
        auto root = std::make_unique<Node>();
        ProgressBar* bar = root->addChild(ProgressBar::create(Sprite::create("framed.png")));
        bar->setPosition(300, 400);
        bar->setPercentage(percent);
        EXPECT_TRUE(frame(*root, false) == frame(*root, true));
    }
}

TEST_F(PictureParts, WhatAnOpaquePictureHidesIsNotDrawnAndTheFrameStaysTheSame) {
    struct Case {
        const char* name;
        float coverRotation;
        std::uint8_t coverOpacity;
        bool leftOut;  // the spots under the cover
    };
    // Opacity 254 is a single step below opaque, and already nothing under the cover may be
    // dropped.
    const Case cases[] = {
        {"opaque and upright", 0, 255, true},
        {"faded", 0, 254, false},
        {"turned", 10, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_unique<Node>();
        // Spots of two pictures in turn, so that each is a batch: under the cover, half under it, and
        // one drawn over it.
        const char* pictures[] = {"spot.png", "framed.png"};
        // The cover spans x 184 to 584 and y 320 to 720, and all four of these lie inside it,
        // clear of its blank corners.
        const Vec2 under[] = {{300, 500}, {420, 600}, {350, 420}, {390, 560}};
        for (int i = 0; i < 4; ++i) root->addChild(Sprite::create(pictures[i % 2]), i)->setPosition(under[i]);
        // Spans x 160 to 200 while the cover begins at 184, so 24 of its 40 columns stay visible
        // and it must be drawn.
        root->addChild(Sprite::create("spot.png"), 4)->setPosition(180, 500);  // half out
        Sprite* cover = root->addChild(Sprite::create("cover.png"), 5);
        cover->setPosition(384, 520);
        cover->setRotation(c.coverRotation);
        cover->setOpacity(c.coverOpacity);
        root->addChild(Sprite::create("spot.png"), 6)->setPosition(384, 520);

        int drawn = 0, before = 0;
        // Pictures are kept whole here, so any difference in batches comes from hiding and not
        // from trimmed margins.
        const std::vector<Uint8> a = frame(*root, true, nullptr, &drawn);
        const std::vector<Uint8> b = unhidden(*root, &before);
        EXPECT_TRUE(a == b) << "the frames differ";
        EXPECT_EQ(before, 7);
        // The three left are the half-covered spot, the cover and the spot on top. Neighbours
        // still use different pictures, so none of them join.
        EXPECT_EQ(drawn, c.leftOut ? 3 : 7);
    }
}

TEST(PictureClip, TrianglesAreCutToThePartTheTextureHolds) {
    // A 100 x 100 picture whose texture holds x 20..70, y 10..60.
    const SDL_Rect area{20, 10, 50, 50};
    // Positions are 200 times the texture coordinates, so any corner made by a cut can be checked
    // against its own u.
    auto vertex = [](float u, float v) {
        return SDL_Vertex{{u * 200, v * 200}, {255, 255, 255, 255}, {u, v}};
    };
    // Each of the area's four edges can add at most one corner to a triangle, so 3 + 4 = 7 is
    // enough.
    SDL_Vertex out[7];
    {
        SCOPED_TRACE("inside: the same corners, in the texture's coordinates");
        const SDL_Vertex tri[3] = {vertex(0.3f, 0.2f), vertex(0.6f, 0.2f), vertex(0.3f, 0.5f)};
        // The result is the number of corners written to out. Coordinates go in relative to the
        // whole picture and come out relative to the area: u 0.3 is pixel 30, which becomes (30 -
        // 20) / 50 = 0.2.
        ASSERT_EQ(render::clipToArea(tri, 100, 100, area, out), 3);
        EXPECT_FLOAT_EQ(out[0].tex_coord.x, (30.0f - 20) / 50);
        EXPECT_FLOAT_EQ(out[1].tex_coord.x, (60.0f - 20) / 50);
        EXPECT_FLOAT_EQ(out[2].tex_coord.y, (50.0f - 10) / 50);
        EXPECT_FLOAT_EQ(out[0].position.x, 60.0f);
    }
    {
        SCOPED_TRACE("across the left edge: cut where u is 0.2, positions following");
        // The corner at u 0 is cut off. The new corners at u 0.2 lie at x = 40 and get texture
        // coordinate 0.
        const SDL_Vertex tri[3] = {vertex(0.0f, 0.2f), vertex(0.6f, 0.2f), vertex(0.6f, 0.5f)};
        const int n = render::clipToArea(tri, 100, 100, area, out);
        ASSERT_GE(n, 3);
        // Starts at the top of the range, so the check after the loop passes only if some corner
        // landed exactly on the cut edge.
        float leftmost = 1;
        for (int i = 0; i < n; ++i) {
            EXPECT_GE(out[i].tex_coord.x, 0.0f);
            EXPECT_LE(out[i].tex_coord.x, 1.0f);
            // Positions stay on the picture's mapping: x = 200 u of the whole.
            EXPECT_NEAR(out[i].position.x, 200 * (0.2f + out[i].tex_coord.x * 0.5f), 1e-3f);
            leftmost = std::min(leftmost, out[i].tex_coord.x);
        }
        EXPECT_FLOAT_EQ(leftmost, 0.0f);
    }
    {
        SCOPED_TRACE("wholly over the blank margin: nothing");
        // No corner passes u 0.1 while the area begins at 0.2. Fewer than three corners means
        // there is nothing to draw, so the exact count is left open.
        const SDL_Vertex tri[3] = {vertex(0.0f, 0.0f), vertex(0.1f, 0.0f), vertex(0.0f, 0.05f)};
        EXPECT_LT(render::clipToArea(tri, 100, 100, area, out), 3);
    }
}
