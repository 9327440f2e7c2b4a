// How a drawn quad becomes one of SDL's turned rectangle copies, or stays triangles.
#include "engine/render/turned_copy.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using eng::render::turnedCopy;

namespace {
// A 40 x 20 rectangle of a 64 x 32 picture's texels [8, 48] x [4, 24], middle at (100, 200), turned
// `degrees` clockwise on screen, its picture mirrored left to right when `mirrored`.
std::array<SDL_Vertex, 4> quad(float degrees, bool mirrored, float w = 40, float h = 20) {
    const float r = degrees * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    const float u0 = 8.0f / 64, u1 = 48.0f / 64, v0 = 4.0f / 32, v1 = 24.0f / 32;
    const float lx[4] = {-w / 2, w / 2, w / 2, -w / 2}, ly[4] = {h / 2, h / 2, -h / 2, -h / 2};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};
    std::array<SDL_Vertex, 4> q{};
    for (int i = 0; i < 4; ++i) {
        const float x = mirrored ? -lx[i] : lx[i];
        q[i] = {{100 + x * cs - ly[i] * sn, 200 + x * sn + ly[i] * cs}, {255, 200, 100, 128}, {us[i], vs[i]}};
    }
    return q;
}
std::optional<eng::render::TurnedCopy> copyOf(const std::array<SDL_Vertex, 4>& q,
                                              SDL_Rect area = {0, 0, 64, 32}) {
    const SDL_Vertex c[4] = {q[0], q[1], q[2], q[3]};
    return turnedCopy(c, 64, 32, area);
}
}  // namespace

TEST(TurnedCopy, TurnsMirrorsAndStretchesAboutTheQuadsMiddle) {
    struct Case {
        const char* name;
        float degrees;
        bool mirrored;
        float w, h;
        double angle;
        SDL_RendererFlip flip;
    };
    const Case cases[] = {
        {"turned", 30, false, 40, 20, 30, SDL_FLIP_NONE},
        {"turned back", -100, false, 40, 20, -100, SDL_FLIP_NONE},
        {"mirrored", 0, true, 40, 20, 0, SDL_FLIP_HORIZONTAL},
        {"mirrored and turned", 45, true, 40, 20, 45, SDL_FLIP_HORIZONTAL},
        {"stretched", 10, false, 120, 30, 10, SDL_FLIP_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto copy = copyOf(quad(c.degrees, c.mirrored, c.w, c.h));
        ASSERT_TRUE(copy);
        EXPECT_NEAR(std::remainder(copy->angle - c.angle, 360.0), 0, 1e-3);
        EXPECT_EQ(copy->flip, c.flip);
        EXPECT_EQ(copy->src.x, 8);
        EXPECT_EQ(copy->src.y, 4);
        EXPECT_EQ(copy->src.w, 40);
        EXPECT_EQ(copy->src.h, 20);
        EXPECT_NEAR(copy->dst.w, c.w, 1e-3);
        EXPECT_NEAR(copy->dst.h, c.h, 1e-3);
        EXPECT_NEAR(copy->dst.x + copy->center.x, 100, 1e-3);
        EXPECT_NEAR(copy->dst.y + copy->center.y, 200, 1e-3);
    }
}

TEST(TurnedCopy, APartialTextureCopiesItsShareAboutTheSameMiddle) {
    // The texture holds texels [20, 64) x [0, 10) of the picture: the quad's [20, 48) x [4, 10).
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        const auto copy = copyOf(quad(90, mirrored), {20, 0, 44, 10});
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->src.x, 0);
        EXPECT_EQ(copy->src.y, 4);
        EXPECT_EQ(copy->src.w, 28);
        EXPECT_EQ(copy->src.h, 6);
        EXPECT_NEAR(copy->dst.w, 28, 1e-3);
        EXPECT_NEAR(copy->dst.h, 6, 1e-3);
        // Upright the quad spans [80, 120] x [190, 210]; the share starts 12 texels in from the
        // picture's left, which a mirror puts at the right.
        EXPECT_NEAR(copy->dst.x, mirrored ? 80 : 92, 1e-3);
        EXPECT_NEAR(copy->dst.y, 190, 1e-3);
        EXPECT_NEAR(copy->dst.x + copy->center.x, 100, 1e-3);
        EXPECT_NEAR(copy->dst.y + copy->center.y, 200, 1e-3);
    }
    const auto none = copyOf(quad(90, false), {56, 0, 8, 32});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->src.w * none->src.h, 0);
}

TEST(TurnedCopy, WhatARectangleCopyCannotDrawStaysTriangles) {
    auto skewed = quad(30, false);
    skewed[2].position.x += 2;
    skewed[3].position.x += 2;
    auto kite = quad(30, false);
    kite[2].position.x += 2;
    auto shaded = quad(30, false);
    shaded[1].color.a = 255;
    auto halfTexel = quad(30, false);
    for (SDL_Vertex& v : halfTexel) {
        if (v.tex_coord.x > 0.5f) v.tex_coord.x = 48.5f / 64;
    }
    auto swapped = quad(30, false);  // the picture turned inside the quad
    std::swap(swapped[0].tex_coord, swapped[1].tex_coord);
    std::swap(swapped[1].tex_coord, swapped[2].tex_coord);
    std::swap(swapped[2].tex_coord, swapped[3].tex_coord);
    auto twice = quad(30, false);
    twice[1].tex_coord = twice[0].tex_coord;
    const std::array<SDL_Vertex, 4>* cases[] = {&skewed, &kite, &shaded, &halfTexel, &twice};
    for (const auto* q : cases) EXPECT_FALSE(copyOf(*q));
    // A picture turned a quarter inside its quad is still a rectangle copy, a quarter further round.
    const auto quarter = copyOf(swapped);
    ASSERT_TRUE(quarter);
    EXPECT_NEAR(quarter->dst.w, 20, 1e-3);
    EXPECT_NEAR(quarter->dst.h, 40, 1e-3);
}
