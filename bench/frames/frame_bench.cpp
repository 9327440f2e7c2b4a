// The real game, headless, on SDL's software renderer (a low-end phone's stand-in), played along the
// screenshot scripts' roads: the front end, every level to its end, the ad prompt, the way back to level
// selection and on to the title. Each road starts a fresh game; the whole set runs LD_BENCH_RUNS times
// (10 unless set).
//
// - Scene changes: around every change the frames run at a window's pace (1/60 s, the loader working in
//   real time) and are drawn as a window draws them. For each change: the longest frame (step and draw)
//   of the worst run, in wall time and in the main thread's own CPU time.
// - Pictures held (textures and pictures decoded for them), counted every frame: what each scene holds,
//   the most any change holds against the larger of its two scenes.
// - Busiest frames, captured on the way, replayed in turns through the engine's renderer, through a
//   bare SDL loop drawing the same culled list (one SDL_RenderGeometry per batch, whole pictures of its
//   own), and through the bare loop drawing everything visible before culling.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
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
#include "engine/render/occlusion.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_walk.h"
#include "engine/runtime/director.h"
#include "engine/scene/images.h"
#include "tools/alloc_count/allocation_counter.h"
#include "tools/shots/roads.h"

namespace {
using namespace eng;
using Clock = std::chrono::steady_clock;

constexpr double kFrameBudgetMs = 16.7;
constexpr double kSceneBoundMiB = 48.0;
constexpr double kChangeSlack = 1.10;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double mib(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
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
    DrawList culled;    // as the renderer sends it: out of view, transparent and hidden left out
    DrawList original;  // every visible node's triangles
    float blackness = 0;
};

/// One change of scene in one run.
struct Change {
    std::string road, scene, from;
    double wall = 0, cpu = 0, stepOfWall = 0;  // the longest frame
    int waiting = 0;                           // frames drawn with pictures still on their way
    std::size_t before = 0;                    // held by the outgoing scene as the change began
    std::size_t peak = 0;                      // the most held until the fade was over
    std::size_t after = 0;                     // held by the incoming scene once in (a second in)
};

/// The control driver's host: the game's Host, with frames paced and drawn around scene changes.
class RoadHost final : public platform::ControlHost {
  public:
    RoadHost(platform::Host& host, std::string road, std::set<std::string> wanted)
        : host_(host), road_(std::move(road)), wanted_(std::move(wanted)) {}

    bool realTime() const override { return false; }
    std::uint64_t framesRun() const override { return host_.framesRun(); }
    double seconds() const override { return host_.seconds(); }
    void touch(platform::InputEvent::Type type, Vec2 design) override { host_.touch(type, design); }
    void back() override { host_.back(); }
    void runFrames(int n) override {
        for (int i = 0; i < n && !host_.done(); ++i) frame();
    }
    bool shot(const std::string& file, std::string*) override {
        if (wanted_.count(file) != 0) capture(file);
        return true;
    }
    // The scene's most held, once it is in and no change runs.
    void settle() { noteScene(); }

    std::vector<Change> changes;
    std::vector<Captured> captured;
    std::map<std::string, std::size_t> sceneMost;  // by class name
    std::vector<std::pair<std::string, double>> trees;

  private:
    static constexpr int kPacedFrames = 60;  // the fade and half a second more

    std::size_t held() const { return host_.renderer().textures().heldBytes(); }

    void noteScene() {
        Director& d = Director::instance();
        if (d.fade() || !d.runningScene() || changes.empty()) return;
        std::size_t& most = sceneMost[std::string(d.runningScene()->className())];
        most = std::max(most, held());
    }

    void frame() {
        Director& d = Director::instance();
        const std::size_t heldBefore = held();
        const Clock::time_point start = Clock::now();
        const double cpu0 = threadMs();
        host_.processEvents();
        host_.step();
        Scene* top = d.runningScene();
        if (top && top->serial() != scene_) {
            scene_ = top->serial();
            if (!changes.empty() && changes.back().after == 0) changes.back().after = heldBefore;
            Change c;
            c.road = road_;
            c.scene = top->className();
            c.from = changes.empty() ? "" : changes.back().scene;
            c.before = heldBefore;
            changes.push_back(c);
            paced_ = kPacedFrames;
            fadeSeen_ = false;
        }
        if (paced_ == 0) {
            warm();
            noteScene();
            return;
        }
        const double stepped = ms(Clock::now() - start);
        draw();
        const double wall = ms(Clock::now() - start), cpu = threadMs() - cpu0;
        Change& c = changes.back();
        if (wall > c.wall) {
            c.wall = wall;
            c.stepOfWall = stepped;
        }
        c.cpu = std::max(c.cpu, cpu);
        c.waiting += host_.renderer().textures().inFlight() > 0 ? 1 : 0;
        // The change is over once its fade is, and what the old scene alone used has gone.
        if (!fadeSeen_) c.peak = std::max(c.peak, held());
        if (!d.fade()) fadeSeen_ = true;
        if (--paced_ == 0) c.after = held();
        noteScene();
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }

    // Between changes frames are not drawn, to spare the time, yet the pictures come as when they are: the
    // textures of what would be drawn are made.
    void warm() {
        Director& d = Director::instance();
        render::Renderer& r = host_.renderer();
        r.textures().beginFrame();
        Scene* s = d.sceneToDraw();
        if (!s) return;
        warmList_.clear();
        const Rect visible{-1.0f, -1.0f, d.visibleSize().width + 2.0f, d.visibleSize().height + 2.0f};
        render::collect(*s, warmList_, &visible);
        for (const DrawBatch& b : warmList_.batches()) {
            if (b.texture != kNoTexture) r.textures().picture(b.texture);
        }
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
        render::Renderer& r = host_.renderer();
        r.textures().finish();
        Captured c;
        c.name = name;
        const Size design = d.visibleSize();
        const Rect visible{-1.0f, -1.0f, design.width + 2.0f, design.height + 2.0f};
        DrawList walked;
        render::collect(*s, walked, &visible);
        render::Occlusion occlusion;
        const Vec2 pixel{1.0f / r.view().scaleX(), 1.0f / r.view().scaleY()};
        if (!occlusion.dropHidden(walked, c.culled, r.textures(), pixel)) c.culled = walked;
        everything(*s, Affine::identity(), c.original);
        c.blackness = d.blackness();
        captured.push_back(std::move(c));
        timeTree(name);
    }

    void timeTree(const std::string& where) {
        platform::ControlDriver driver(*this);
        constexpr int kAnswers = 300;
        const Clock::time_point t = Clock::now();
        for (int i = 0; i < kAnswers; ++i) benchmark::DoNotOptimize(driver.execute("tree")->size());
        trees.emplace_back(where, ms(Clock::now() - t) * 1000.0 / kAnswers);
    }

    platform::Host& host_;
    std::string road_;
    std::set<std::string> wanted_;
    std::uint64_t scene_ = 0;
    int paced_ = 0;
    bool fadeSeen_ = false;
    DrawList warmList_;
};

// Busy frames of every level and the front end.
const std::set<std::string> kBusiest = {
    "levels_3_walk.png",   "level1_33_celebration.png", "level2_23_close_up.png", "level3_31_done.png",
    "level4_15_germs.png", "level5_start.png",          "level6_26_done.png",
};

/// A bare SDL program's frame: its own whole textures, vertices in pixels made once, one
/// SDL_RenderGeometry per batch.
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

class BareTextures {
  public:
    explicit BareTextures(SDL_Renderer* sdl) : sdl_(sdl) {}
    ~BareTextures() {
        for (auto& [id, t] : made_) {
            if (t) SDL_DestroyTexture(t);
        }
    }
    BareTextures(const BareTextures&) = delete;
    BareTextures& operator=(const BareTextures&) = delete;
    SDL_Texture* get(int id) {
        if (auto it = made_.find(id); it != made_.end()) return it->second;
        SDL_Surface* s = nullptr;
        if (id >= 0) {
            if (auto path = assets::path(images::name(id))) s = IMG_Load(path->c_str());
        } else if (const textures::Encoded* e = textures::encoded(id)) {
            s = IMG_Load_RW(SDL_RWFromConstMem(e->bytes.data(), static_cast<int>(e->bytes.size())), 1);
        }
        SDL_Texture* t = s ? SDL_CreateTextureFromSurface(sdl_, s) : nullptr;
        if (s) SDL_FreeSurface(s);
        if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return made_[id] = t;
    }

  private:
    SDL_Renderer* sdl_;
    std::map<int, SDL_Texture*> made_;
};

BareFrame bare(const DrawList& list, float blackness, BareTextures& textures, Size out) {
    BareFrame f;
    f.blackness = blackness;
    const float sx = out.width / 768.0f, sy = out.height / 1024.0f;
    for (const DrawBatch& b : list.batches()) {
        BareFrame::Batch fb{b.texture == kNoTexture ? nullptr : textures.get(b.texture),
                            b.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND,
                            {},
                            {}};
        if (b.texture != kNoTexture && !fb.texture) continue;
        for (std::uint32_t i = 0; i < b.vertexCount; ++i) {
            const DrawVertex& v = list.vertices()[b.firstVertex + i];
            fb.vertices.push_back({{v.position.x * sx, out.height - v.position.y * sy},
                                   {v.color.r, v.color.g, v.color.b, v.color.a},
                                   {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)}});
        }
        fb.indices.assign(list.indices().begin() + b.firstIndex,
                          list.indices().begin() + b.firstIndex + b.indexCount);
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

void drawOurs(render::Renderer& r, const Captured& c) {
    r.begin({768, 1024});
    r.submit(c.culled);
    r.fade(c.blackness);
    SDL_RenderFlush(r.sdl());
}

// One road in a process of its own (the game keeps its globals from one start to the next, as a
// launch does), its figures sent back over a pipe, one a line.
struct RoadRun {
    std::unique_ptr<AppDelegate> app;
    platform::Host host;

    bool open() {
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
        return true;
    }

    void play(const shots::Road& r, bool capture, FILE* out) {
        if (!open()) return;
        RoadHost road(host, r.script, capture ? kBusiest : std::set<std::string>{});
        platform::ControlDriver driver(road);
        for (const std::string& line : shots::ScriptLines(r.script)) driver.execute(line);
        for (const std::string& line : r.after) driver.execute(line);
        road.settle();
        for (const Change& c : road.changes) {
            std::fprintf(out, "C\t%s\t%s\t%s\t%f\t%f\t%f\t%d\t%zu\t%zu\t%zu\n", c.road.c_str(),
                         c.from.empty() ? "-" : c.from.c_str(), c.scene.c_str(), c.wall, c.cpu, c.stepOfWall,
                         c.waiting, c.before, c.peak, c.after);
        }
        for (const auto& [scene, most] : road.sceneMost)
            std::fprintf(out, "S\t%s\t%zu\n", scene.c_str(), most);
        for (const auto& [where, micros] : road.trees)
            std::fprintf(out, "T\t%s\t%f\n", where.c_str(), micros);
        compare(road.captured, out);
        std::fflush(out);
        host.close();
        app.reset();
    }

    // Ours and the bare loops in turns, so that all see the same machine; medians.
    void compare(const std::vector<Captured>& captured, FILE* out) {
        render::Renderer& r = host.renderer();
        BareTextures own(r.sdl());
        constexpr int kTurns = 40;
        for (const Captured& c : captured) {
            const BareFrame same = bare(c.culled, c.blackness, own, r.outputSize());
            const BareFrame before = bare(c.original, c.blackness, own, r.outputSize());
            drawOurs(r, c);
            drawBare(r.sdl(), same);
            drawBare(r.sdl(), before);
            std::vector<double> ours, floor, unculled;
            std::uint64_t made = 0;
            for (int k = 0; k < kTurns; ++k) {
                Clock::time_point t = Clock::now();
                const std::uint64_t allocs = allocationCount();
                drawOurs(r, c);
                made += allocationCount() - allocs;
                ours.push_back(ms(Clock::now() - t));
                t = Clock::now();
                drawBare(r.sdl(), same);
                floor.push_back(ms(Clock::now() - t));
                t = Clock::now();
                drawBare(r.sdl(), before);
                unculled.push_back(ms(Clock::now() - t));
            }
            auto median = [](std::vector<double>& v) {
                std::sort(v.begin(), v.end());
                return v[v.size() / 2];
            };
            const double o = median(ours), f = median(floor), u = median(unculled);
            std::fprintf(
                out,
                "B\t  %-28s ours %6.2f ms (%zu batches)  bare SDL, same list %6.2f ms  ratio %.2f  "
                "bare SDL, unculled %6.2f ms (%zu batches)  heap allocations in our %d frames: %llu\n",
                c.name.c_str(), o, c.culled.batches().size(), f, o / f, u, c.original.batches().size(),
                kTurns, static_cast<unsigned long long>(made));
        }
    }
};

struct Bench {
    std::vector<std::vector<Change>> runs;  // a run's changes, every road in turn
    std::map<std::string, std::size_t> sceneMost;
    std::vector<std::string> busiest, trees;
    int runCount = 10;

    bool run() {
        if (const char* n = std::getenv("LD_BENCH_RUNS")) runCount = std::max(1, std::atoi(n));
        for (int run = 0; run < runCount; ++run) {
            std::vector<Change> changes;
            const char* only = std::getenv("LD_BENCH_ROAD");
            for (const shots::Road& r : shots::Roads()) {
                if (only && r.script != std::string(only)) continue;
                int fds[2];
                if (pipe(fds) != 0) return false;
                const pid_t child = fork();
                if (child < 0) return false;
                if (child == 0) {
                    ::close(fds[0]);
                    FILE* out = fdopen(fds[1], "w");
                    RoadRun road;
                    road.play(r, run == 0, out);
                    std::fclose(out);
                    _exit(0);
                }
                ::close(fds[1]);
                FILE* in = fdopen(fds[0], "r");
                char line[1024];
                while (std::fgets(line, sizeof line, in)) take(line, changes);
                std::fclose(in);
                int status = 0;
                waitpid(child, &status, 0);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    std::fprintf(stderr, "frame_bench: the road %s failed\n", r.script);
                    return false;
                }
            }
            runs.push_back(std::move(changes));
            std::fprintf(stderr, "frame_bench: run %d of %d done\n", run + 1, runCount);
        }
        return true;
    }

    void take(const char* line, std::vector<Change>& changes) {
        std::vector<std::string> f;
        std::string cur;
        for (const char* p = line; *p && *p != '\n'; ++p) {
            if (*p == '\t') {
                f.push_back(cur);
                cur.clear();
            } else {
                cur += *p;
            }
        }
        f.push_back(cur);
        if (f[0] == "C" && f.size() == 11) {
            Change c;
            c.road = f[1];
            c.from = f[2] == "-" ? "" : f[2];
            c.scene = f[3];
            c.wall = std::stod(f[4]);
            c.cpu = std::stod(f[5]);
            c.stepOfWall = std::stod(f[6]);
            c.waiting = std::stoi(f[7]);
            c.before = std::stoull(f[8]);
            c.peak = std::stoull(f[9]);
            c.after = std::stoull(f[10]);
            changes.push_back(c);
        } else if (f[0] == "S" && f.size() == 3) {
            std::size_t& most = sceneMost[f[1]];
            most = std::max<std::size_t>(most, std::stoull(f[2]));
        } else if (f[0] == "T" && f.size() == 3) {
            trees.push_back("Tree answer at " + f[1] + ": " + std::to_string(std::stod(f[2])).substr(0, 5) +
                            " us");
        } else if (f[0] == "B" && f.size() == 2) {
            busiest.push_back(f[1]);
        }
    }

    void report() const {
        std::printf(
            "Scene changes, worst of %d runs (frames at 60 Hz, step + draw; the budget is %.1f ms of "
            "the main thread):\n",
            runCount, kFrameBudgetMs);
        std::printf("  %-10s %-14s %-14s %9s %9s %7s %8s  %8s %8s %8s %s\n", "road", "from", "to", "wall ms",
                    "main ms", "step", "waiting", "held MiB", "peak", "after", "bound");
        double worstCpu = 0, worstWall = 0;
        int overBudget = 0, overBound = 0;
        const std::vector<Change>& first = runs.front();
        for (std::size_t i = 0; i < first.size(); ++i) {
            Change w = first[i];
            for (const auto& r : runs) {
                if (i >= r.size() || r[i].scene != w.scene) continue;
                const Change& c = r[i];
                if (c.wall > w.wall) {
                    w.wall = c.wall;
                    w.stepOfWall = c.stepOfWall;
                }
                w.cpu = std::max(w.cpu, c.cpu);
                w.waiting = std::max(w.waiting, c.waiting);
                w.before = std::max(w.before, c.before);
                w.peak = std::max(w.peak, c.peak);
                w.after = std::max(w.after, c.after);
            }
            const double bound = kChangeSlack * static_cast<double>(std::max(w.before, w.after));
            const bool within = static_cast<double>(w.peak) <= bound;
            overBound += within ? 0 : 1;
            overBudget += w.cpu > kFrameBudgetMs ? 1 : 0;
            worstCpu = std::max(worstCpu, w.cpu);
            worstWall = std::max(worstWall, w.wall);
            std::printf("  %-10s %-14s %-14s %9.2f %9.2f %7.2f %8d  %8.1f %8.1f %8.1f %s\n", w.road.c_str(),
                        w.from.c_str(), w.scene.c_str(), w.wall, w.cpu, w.stepOfWall, w.waiting,
                        mib(w.before), mib(w.peak), mib(w.after), within ? "ok" : "OVER");
        }
        std::printf(
            "  longest frame of any change: main thread %.2f ms, wall %.2f ms; changes over %.1f ms of "
            "the main thread: %d of %zu\n",
            worstCpu, worstWall, kFrameBudgetMs, overBudget, first.size());
        std::printf("  changes holding more than %.0f %% over the larger of their scenes: %d\n",
                    (kChangeSlack - 1) * 100, overBound);
        std::printf("Pictures held by each scene, most of any frame (bound %.0f MiB):\n", kSceneBoundMiB);
        for (const auto& [scene, most] : sceneMost) {
            std::printf("  %-14s %6.1f MiB %s\n", scene.c_str(), mib(most),
                        mib(most) <= kSceneBoundMiB ? "" : "OVER");
        }
        for (const std::string& t : trees) std::printf("%s\n", t.c_str());
        std::printf("Busiest frames, median of 40 in turns (software renderer):\n");
        for (const std::string& b : busiest) std::printf("%s\n", b.c_str());
    }
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Bench b;
    if (!b.run()) return 1;
    b.report();
    benchmark::Shutdown();
    return 0;
}
