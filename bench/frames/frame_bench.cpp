// The real game, headless, on SDL's software renderer (a low-end phone's stand-in), played along the
// screenshot scripts' road: loading, title, level selection, X-ray room, level 1 to its end and back.
//
// - Scene changes: around every change the frames run at a window's pace (1/60 s, the loader working in
//   real time) and are drawn as a window draws them; the longest frame (step and draw) of each is
//   reported.
// - Memory: the bytes of textures held once each change is over, and after the whole road.
// - Busiest frames: level 1's celebration and level selection's walk, captured on the way, are then
//   replayed in turns through the engine's renderer and through a bare SDL loop drawing what the game
//   drew before culling (every visible node's triangles, one SDL_RenderGeometry per batch).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ad/admob_manager.h"
#include "app/ad/desktop_ad_side.h"
#include "app/app_delegate.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/platform/control_driver.h"
#include "engine/platform/host.h"
#include "engine/platform/options.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_walk.h"
#include "engine/runtime/director.h"
#include "engine/scene/images.h"
#include "tools/alloc_count/allocation_counter.h"

namespace {
using namespace eng;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// What the game drew before culling: every visible node's triangles, whatever its opacity or place.
void everything(Node& node, const Affine& parent, DrawList& out) {
    if (!node.visible()) return;
    const Affine world = parent * node.nodeToParent();
    const auto& kids = node.sortedChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) everything(*kids[i], world, out);
    node.draw(out, world, static_cast<float>(node.opacity()) / 255.0f);
    for (; i < kids.size(); ++i) everything(*kids[i], world, out);
}

struct Captured {
    std::string name;
    DrawList culled;    // as the renderer draws it now
    DrawList original;  // as it was drawn before
    float blackness = 0;
};

struct Change {
    std::string scene;
    double longest = 0;
    double stepOfLongest = 0;  // of which the step (scene building happens there)
    int over20 = 0;
    int waiting = 0;  // frames drawn while pictures were still on their way
    int frames = 0;
    std::size_t bytesAfter = 0;
};

/// The control driver's host: the game's Host, with frames paced and drawn around scene changes.
class RoadHost final : public platform::ControlHost {
  public:
    explicit RoadHost(platform::Host& host) : host_(host) {}

    bool realTime() const override { return false; }
    std::uint64_t framesRun() const override { return host_.framesRun(); }
    double seconds() const override { return host_.seconds(); }
    void touch(platform::InputEvent::Type type, Vec2 design) override { host_.touch(type, design); }
    void back() override { host_.back(); }

    void runFrames(int n) override {
        for (int i = 0; i < n && !host_.done(); ++i) frame();
    }
    bool shot(const std::string& file, std::string*) override {
        for (const char* wanted : {"levels_3_walk.png", "level1_33_celebration.png"}) {
            if (file == wanted) capture(file);
        }
        return true;
    }

    // The control driver's tree answer, timed on the scene of the moment.
    void timeTree(const std::string& where) {
        platform::ControlDriver driver(*this);
        constexpr int kAnswers = 1000;
        std::size_t bytes = 0;
        const Clock::time_point t = Clock::now();
        for (int i = 0; i < kAnswers; ++i) bytes += driver.execute("tree")->size();
        trees.push_back({where, ms(Clock::now() - t) * 1000.0 / kAnswers, bytes / kAnswers});
    }
    struct Tree {
        std::string where;
        double micros;
        std::size_t bytes;
    };
    std::vector<Tree> trees;

    std::vector<Change> changes;
    std::vector<Captured> captured;
    std::size_t peakBytes = 0;

  private:
    static constexpr int kPacedFrames = 45;  // the 0.5 s fade and a quarter second more

    void frame() {
        Director& d = Director::instance();
        const Clock::time_point start = Clock::now();
        host_.processEvents();
        host_.step();
        Scene* top = d.runningScene();
        if (top && top->serial() != scene_) {
            scene_ = top->serial();
            changes.push_back({std::string(top->className())});
            paced_ = kPacedFrames;
        }
        if (paced_ == 0) return;
        const double stepped = ms(Clock::now() - start);
        draw();
        const double took = ms(Clock::now() - start);
        Change& c = changes.back();
        if (took > c.longest) {
            c.longest = took;
            c.stepOfLongest = stepped;
        }
        c.over20 += took > 20.0 ? 1 : 0;
        c.waiting += host_.renderer().textures().inFlight() > 0 ? 1 : 0;
        ++c.frames;
        --paced_;
        if (!d.fade()) {
            c.bytesAfter = host_.renderer().textures().bytes();
            peakBytes = std::max(peakBytes, c.bytesAfter);
        }
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }

    // As a window draws: pictures on their way get part of the frame, one being drawn may wait a little.
    void draw() {
        Director& d = Director::instance();
        render::Renderer& r = host_.renderer();
        r.textures().beginFrame();
        r.begin(d.visibleSize());
        if (Scene* s = d.sceneToDraw()) r.drawScene(*s);
        r.fade(d.blackness());
        SDL_RenderFlush(r.sdl());
    }

    void capture(const std::string& name) {
        Director& d = Director::instance();
        Scene* s = d.sceneToDraw();
        if (!s) return;
        host_.renderer().textures().finish();
        Captured c;
        c.name = name;
        const Size design = d.visibleSize();
        const Rect visible{-1.0f, -1.0f, design.width + 2.0f, design.height + 2.0f};
        render::collect(*s, c.culled, &visible);
        everything(*s, Affine::identity(), c.original);
        c.blackness = d.blackness();
        captured.push_back(std::move(c));
        timeTree(name);
    }

    platform::Host& host_;
    std::uint64_t scene_ = 0;
    int paced_ = 0;
};

std::vector<std::string> script() {
    const std::string shots = LD_BENCH_SHOTS;
    const std::string cmd = "python3 " + shots + "/expand.py " + shots + "/level1.cmd";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return lines;
    char buf[512];
    bool split = false;
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        // Level selection's walk comes 3.2 s after the title's play, as in the front-end script.
        if (!split && line == "wait 5.8") {
            split = true;
            lines.emplace_back("wait 3.2");
            lines.emplace_back("shot levels_3_walk.png");
            lines.emplace_back("wait 2.6");
            continue;
        }
        lines.push_back(line);
    }
    pclose(p);
    return lines;
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

double mib(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

/// The bare loop's frame: vertices in pixels made once, one SDL_RenderGeometry per batch.
struct BareFrame {
    struct Batch {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Batch> batches;
    float blackness = 0;
};

BareFrame bare(const Captured& c, render::Renderer& r) {
    BareFrame f;
    f.blackness = c.blackness;
    const Size out = r.outputSize();
    const float sx = out.width / 768.0f, sy = out.height / 1024.0f;
    for (const DrawBatch& b : c.original.batches()) {
        BareFrame::Batch fb{b.texture == kNoTexture ? nullptr : r.textures().get(b.texture),
                            b.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND,
                            {},
                            {}};
        if (b.texture != kNoTexture && !fb.texture) continue;
        for (std::uint32_t i = 0; i < b.vertexCount; ++i) {
            const DrawVertex& v = c.original.vertices()[b.firstVertex + i];
            fb.vertices.push_back({{v.position.x * sx, out.height - v.position.y * sy},
                                   {v.color.r, v.color.g, v.color.b, v.color.a},
                                   {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)}});
        }
        fb.indices.assign(c.original.indices().begin() + b.firstIndex,
                          c.original.indices().begin() + b.firstIndex + b.indexCount);
        // Each quad as (1, 2, 3), (1, 3, 0): SDL's software renderer draws such pairs of upright quads as
        // rectangle copies, its fastest way, as a plain SDL program drawing sprites gets.
        for (std::size_t k = 0; k + 5 < fb.indices.size(); k += 6) {
            const int a = fb.indices[k];
            if (fb.indices[k + 1] != a + 1 || fb.indices[k + 5] != a + 3) continue;
            const int q[6] = {a + 1, a + 2, a + 3, a + 1, a + 3, a};
            std::copy(q, q + 6, fb.indices.begin() + static_cast<std::ptrdiff_t>(k));
        }
        f.batches.push_back(std::move(fb));
    }
    return f;
}

void drawBare(SDL_Renderer* sdl, const BareFrame& f) {
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (const BareFrame::Batch& b : f.batches) {
        if (b.texture) {
            SDL_SetTextureBlendMode(b.texture, b.blend);
        } else {
            SDL_SetRenderDrawBlendMode(sdl, b.blend);
        }
        SDL_RenderGeometry(sdl, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                           b.indices.data(), static_cast<int>(b.indices.size()));
    }
    if (f.blackness > 0) {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, static_cast<Uint8>(std::lround(f.blackness * 255)));
        SDL_RenderFillRect(sdl, nullptr);
    }
    SDL_RenderFlush(sdl);
}

void drawOurs(render::Renderer& r, const Captured& c, bool unculled = false) {
    r.begin({768, 1024});
    r.submit(unculled ? c.original : c.culled);
    r.fade(c.blackness);
    SDL_RenderFlush(r.sdl());
}

struct Road {
    std::unique_ptr<AppDelegate> app;
    platform::Host host;
    std::unique_ptr<RoadHost> road;
    std::vector<BareFrame> bareFrames;

    bool run() {
        log::setQuiet(true);
        platform::Options o;
        o.headless = true;
        o.seed = 7;
        platform::setOptions(o);
        assets::setRoot(LD_BENCH_ASSETS);
        app = NativeInit();
        platform::AppHooks hooks;
        hooks.start = [this] {
            AdmobManager::UseSide(
                std::make_unique<DesktopAdSide>(0, [] { return Director::instance().time(); }));
            app->applicationDidFinishLaunching();
        };
        std::string error;
        if (!host.open(o, hooks, &error)) {
            std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
            return false;
        }
        host.setPrefetching(true);  // frames are drawn as in a window
        road = std::make_unique<RoadHost>(host);
        platform::ControlDriver driver(*road);
        for (const std::string& line : script()) {
            if (line.rfind("quit", 0) == 0) break;
            driver.execute(line);
        }
        return true;
    }

    void report() {
        std::printf("Scene changes (frames at 60 Hz, step + draw; the budget is 20 ms):\n");
        double worst = 0;
        for (const Change& c : road->changes) {
            std::printf(
                "  %-14s longest %6.2f ms (step %5.2f)  over 20 ms: %d of %d  drawn with pictures on "
                "their way: %2d  textures after: %5.1f MiB\n",
                c.scene.c_str(), c.longest, c.stepOfLongest, c.over20, c.frames, c.waiting,
                mib(c.bytesAfter));
            worst = std::max(worst, c.longest);
        }
        std::printf("  longest frame of any change: %.2f ms\n", worst);
        std::size_t named = 0;
        for (int id = 0; id < images::count(); ++id) {
            const images::Info& info = images::get(images::name(id));
            if (info.ok) named += static_cast<std::size_t>(info.size.width * info.size.height * 4);
        }
        std::printf(
            "Memory: textures held after the road %.1f MiB (largest scene %.1f MiB; every picture "
            "named on the road %.1f MiB); resident %.1f MiB\n",
            mib(host.renderer().textures().bytes()), mib(road->peakBytes), mib(named), mib(residentBytes()));
    }

    void treeAnswers() const {
        for (const RoadHost::Tree& t : road->trees) {
            std::printf("Tree answer at %s: %.1f us (%zu bytes)\n", t.where.c_str(), t.micros, t.bytes);
        }
    }

    // Ours and the bare loop in turns, so that both see the same machine; medians.
    void compare() {
        render::Renderer& r = host.renderer();
        for (const Captured& c : road->captured) bareFrames.push_back(bare(c, r));
        constexpr int kTurns = 60;
        std::printf("Busiest frames, median of %d in turns (software renderer):\n", kTurns);
        for (std::size_t i = 0; i < road->captured.size(); ++i) {
            const Captured& c = road->captured[i];
            drawOurs(r, c);
            drawBare(r.sdl(), bareFrames[i]);
            drawOurs(r, c, true);
            std::vector<double> ours, before, floor;
            ours.reserve(kTurns);
            before.reserve(kTurns);
            floor.reserve(kTurns);
            std::uint64_t made = 0;
            for (int k = 0; k < kTurns; ++k) {
                Clock::time_point t = Clock::now();
                const std::uint64_t allocs = allocationCount();
                drawOurs(r, c);
                made += allocationCount() - allocs;
                ours.push_back(ms(Clock::now() - t));
                t = Clock::now();
                drawOurs(r, c, true);
                before.push_back(ms(Clock::now() - t));
                t = Clock::now();
                drawBare(r.sdl(), bareFrames[i]);
                floor.push_back(ms(Clock::now() - t));
            }
            auto median = [](std::vector<double>& v) {
                std::sort(v.begin(), v.end());
                return v[v.size() / 2];
            };
            const double o = median(ours), b = median(before), f = median(floor);
            std::printf(
                "  %-26s ours %6.2f ms (%zu batches)  ours unculled %6.2f ms  bare SDL %6.2f ms "
                "(%zu batches)  ratio ours / bare %.2f  heap allocations in our %d frames: %llu\n",
                c.name.c_str(), o, c.culled.batches().size(), b, f, c.original.batches().size(), o / f,
                kTurns, static_cast<unsigned long long>(made));
        }
    }
};

Road& road() {
    static Road r;
    return r;
}

void BM_Ours(benchmark::State& state, std::size_t i) {
    Road& r = road();
    const Captured& c = r.road->captured[i];
    for (auto _ : state) drawOurs(r.host.renderer(), c);
    state.counters["batches"] = static_cast<double>(c.culled.batches().size());
}
void BM_BareSdl(benchmark::State& state, std::size_t i) {
    Road& r = road();
    for (auto _ : state) drawBare(r.host.renderer().sdl(), r.bareFrames[i]);
    state.counters["batches"] = static_cast<double>(r.road->captured[i].original.batches().size());
}
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Road& r = road();
    if (!r.run()) return 1;
    r.report();
    r.treeAnswers();
    r.compare();
    for (std::size_t i = 0; i < r.road->captured.size(); ++i) {
        const std::string name = r.road->captured[i].name;
        benchmark::RegisterBenchmark(("ours/" + name).c_str(), BM_Ours, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("bare_sdl/" + name).c_str(), BM_BareSdl, i)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    r.host.close();
    r.app.reset();
    return 0;
}
