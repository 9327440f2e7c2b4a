// 300 sprites of three pictures, interleaved by z-order, drawn offscreen: through the engine's renderer
// (scene walk, draw list, batching) against a bare loop of SDL_RenderGeometry calls with the same quads,
// the floor. Upright sprites and turned ones, and SDL's own turned copies of the same pictures: smoothed
// (linear, as the game's textures are, and as the renderer's turned copies draw) and unsmoothed.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_walk.h"
#include "engine/scene/images.h"
#include "engine/scene/sprite.h"

namespace {
using namespace eng;

constexpr int kSprites = 300;
constexpr int kSize = 64;
const std::array<const char*, 3> kPictures = {"bench_a.png", "bench_b.png", "bench_c.png"};

// What the render benchmarks share. The constructor's order matters: the pictures are written
// before they are loaded back as floor textures, and the surface exists before the SDL renderer
// that draws into it, which the engine's renderer then takes.
struct Stage {
    std::filesystem::path dir;
    SDL_Surface* target = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<render::Renderer> renderer;
    std::array<SDL_Texture*, 3> floorTextures{};

    Stage() {
        // The process id keeps two runs at the same time from sharing a directory that either
        // would remove at its end.
        dir = std::filesystem::temp_directory_path() / ("ld-render-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        for (std::size_t t = 0; t < kPictures.size(); ++t) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
            for (int y = 0; y < kSize; ++y) {
                // The pitch counts bytes and may include padding, so the row is found with byte
                // arithmetic before the cast to 32-bit pixels.
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < kSize; ++x) {
                    // A soft disc: transparent corners, as game pictures have.
                    const int dx = x - kSize / 2, dy = y - kSize / 2;
                    // In the column through the centre, y = 3 gives 29 * 29 = 841 and is opaque,
                    // while y = 2 gives 900 and is transparent.
                    const Uint32 a = dx * dx + dy * dy < 30 * 30 ? 255u : 0u;
                    row[x] = (a << 24) | (t == 0 ? 0xff4040u : t == 1 ? 0x40ff40u : 0x4040ffu);
                }
            }
            IMG_SavePNG(s, (dir / kPictures[t]).c_str());
            SDL_FreeSurface(s);
        }
        assets::setRoot(dir.string());
        target = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(target);
        renderer = std::make_unique<render::Renderer>(sdl);
        for (std::size_t t = 0; t < kPictures.size(); ++t) {
            SDL_Surface* s = IMG_Load((dir / kPictures[t]).c_str());
            floorTextures[t] = SDL_CreateTextureFromSurface(sdl, s);
            SDL_SetTextureBlendMode(floorTextures[t], SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
        }
    }
    ~Stage() {
        // Textures go before the SDL renderer, which would free them itself, and the surface goes
        // after it because the renderer draws into its pixels.
        for (SDL_Texture* t : floorTextures) SDL_DestroyTexture(t);
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(target);
        std::filesystem::remove_all(dir);
    }
};

Stage& stage() {
    // Built by the first benchmark that asks for it, outside the timed loop, and destroyed at
    // program exit.
    static Stage s;
    return s;
}

// Spreads the centres without random numbers, so the scene and the floor get equal positions. For
// i = 20, 740 % 690 = 50 and 1060 % 940 = 120 give (90, 160). An upright quad reaches 32 to each
// side and stays inside 768 x 1024.
Vec2 place(int i) {
    return {40.0f + static_cast<float>((i * 37) % 690), 40.0f + static_cast<float>((i * 53) % 940)};
}
float turn(int i, bool turned) {
    // Angles run from 15 to 164 degrees, never 0: i = 30 gives 15 + 210 % 150 = 75.
    return turned ? static_cast<float>(15 + (i * 7) % 150) : 0.0f;
}

std::unique_ptr<Node> scene(bool turned) {
    auto root = std::make_unique<Node>();
    for (int i = 0; i < kSprites; ++i) {
        // Neighbours in z-order have different pictures, so runs of one texture do not arise by
        // themselves.
        Sprite* s = root->addChild(Sprite::create(kPictures[static_cast<std::size_t>(i % 3)]), i);
        s->setPosition(place(i));
        s->setRotation(turn(i, turned));
    }
    return root;
}

// The same quads as SDL vertices in pixels: corners bottom-left, bottom-right, top-right, top-left.
std::vector<std::array<SDL_Vertex, 4>> floorQuads(bool turned) {
    std::vector<std::array<SDL_Vertex, 4>> quads;
    for (int i = 0; i < kSprites; ++i) {
        const Vec2 c = place(i);
        const float r = turn(i, turned) * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r), h = kSize / 2.0f;
        const float lx[4] = {-h, h, h, -h}, ly[4] = {-h, -h, h, h};
        // Texture v is 0 at the top of the picture, so the two bottom corners take 1.
        const float u[4] = {0, 1, 1, 0}, v[4] = {1, 1, 0, 0};
        std::array<SDL_Vertex, 4> q;
        for (int k = 0; k < 4; ++k) {
            // Clockwise turn in design space (y up), then design to pixels (y down).
            const float x = c.x + lx[k] * cs + ly[k] * sn, y = c.y - lx[k] * sn + ly[k] * cs;
            // White vertices leave the texture's colours unchanged. For upright sprite 0, centred
            // at (40, 40), the bottom-left corner (8, 8) lands on pixel (8, 1016).
            q[static_cast<std::size_t>(k)] = {{x, 1024.0f - y}, {255, 255, 255, 255}, {u[k], v[k]}};
        }
        quads.push_back(q);
    }
    return quads;
}

void ours(benchmark::State& state, bool turned) {
    Stage& st = stage();
    images::reset();
    // The tree is built before the loop, so its cost is not timed.
    auto root = scene(turned);
    for (auto _ : state) {
        st.renderer->begin({768, 1024});
        st.renderer->drawScene(*root);
        // SDL may queue drawing commands; flushing makes the pixel work fall inside the iteration
        // that asked for it.
        SDL_RenderFlush(st.sdl);
    }
    state.counters["calls"] = st.renderer->stats().calls;
}

void floorLoop(benchmark::State& state, bool turned, std::array<int, 6> pattern) {
    Stage& st = stage();
    // Vertices are computed up front, leaving just SDL calls in the timed loop.
    const auto quads = floorQuads(turned);
    for (auto _ : state) {
        SDL_SetRenderDrawBlendMode(st.sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(st.sdl, 0, 0, 0, 255);
        SDL_RenderClear(st.sdl);
        for (int i = 0; i < kSprites; ++i) {
            SDL_RenderGeometry(st.sdl, st.floorTextures[static_cast<std::size_t>(i % 3)],
                               quads[static_cast<std::size_t>(i)].data(), 4, pattern.data(), 6);
        }
        SDL_RenderFlush(st.sdl);
    }
}

// The same sprites as SDL's own turned rectangle copies (SDL_RenderCopyEx), a plain SDL program's way.
void copyExLoop(benchmark::State& state, bool turned, SDL_ScaleMode mode) {
    Stage& st = stage();
    for (SDL_Texture* t : st.floorTextures) SDL_SetTextureScaleMode(t, mode);
    for (auto _ : state) {
        SDL_SetRenderDrawBlendMode(st.sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(st.sdl, 0, 0, 0, 255);
        SDL_RenderClear(st.sdl);
        for (int i = 0; i < kSprites; ++i) {
            const Vec2 c = place(i);
            const SDL_FRect dst{c.x - kSize / 2.0f, 1024.0f - c.y - kSize / 2.0f, kSize, kSize};
            SDL_RenderCopyExF(st.sdl, st.floorTextures[static_cast<std::size_t>(i % 3)], nullptr, &dst,
                              turn(i, turned), nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(st.sdl);
    }
}

// Only the engine's own work: walking the tree into the draw list.
void walk(benchmark::State& state, bool turned) {
    auto root = scene(turned);
    DrawList list;
    for (auto _ : state) {
        list.clear();
        render::collect(*root, list);
        // Nothing else reads the list, so this keeps the compiler from dropping the work that
        // filled it.
        benchmark::DoNotOptimize(list.vertices().data());
    }
}

// (0,1,2),(0,2,3) is the plain way to index a quad; SDL's software renderer turns (1,2,3),(1,3,0) pairs of
// upright quads into rectangle copies, its fastest way to draw them.
constexpr std::array<int, 6> kPlain = {0, 1, 2, 0, 2, 3};
// Both patterns cover the same quad: kPlain splits it along corners 0-2, this one along 1-3.
constexpr std::array<int, 6> kSdlRect = {1, 2, 3, 1, 3, 0};

BENCHMARK_CAPTURE(ours, upright, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(floorLoop, upright_plain, false, kPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(floorLoop, upright_sdl_rect, false, kSdlRect)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ours, turned, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(floorLoop, turned_plain, true, kPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(copyExLoop, upright, false, SDL_ScaleModeLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(copyExLoop, turned, true, SDL_ScaleModeLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(copyExLoop, turned_nearest, true, SDL_ScaleModeNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(walk, upright, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(walk, turned, true)->Unit(benchmark::kMicrosecond);
}  // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
