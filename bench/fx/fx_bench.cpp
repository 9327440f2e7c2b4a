/*
 * Times single frames of particle and skeleton work: steps, draws, and for the two-colour rig both
 * at once. Each benchmark first writes its own plist, JSON, atlas or page files to a temporary
 * directory that becomes the asset root, then creates its object from them by bare file name, so
 * the writing has to come before the create. Setup and warm-up run outside the timed loop. Apart
 * from the particle draw, the benchmarks also read a global allocation count before and after the
 * loop and report the difference per iteration.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/skeleton_animation.h"
#include "tools/alloc_count/allocation_counter.h"

namespace {

// One frame at 60 per second, so 60 steps play the one-second animations below once through.
constexpr float kDt = 1.0f / 60.0f;

// Sets the asset root as a side effect, so it must run before any create by file name. The
// directory has a fixed name and is shared: each benchmark overwrites the files it needs.
std::filesystem::path benchAssets() {
    auto dir = std::filesystem::temp_directory_path() / "ld_fx_bench";
    std::filesystem::create_directories(dir);
    eng::assets::setRoot(dir.string());
    return dir;
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the caller loads it. Binary mode keeps the newlines as they are.
void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// 500 particles alive at once, all features of gravity mode in use.
std::string burst() {
    std::ostringstream body;
    auto real = [&](const char* k, const char* v) {
        body << "<key>" << k << "</key><real>" << v << "</real>";
    };
    // The pool fills in the first step: 30000 particles a second over 1/60 s makes 500, which is
    // also the maximum. With a life of 1000 s a particle lasts 60000 steps, so the load stays
    // level from one iteration to the next.
    real("maxParticles", "500");
    real("emissionRate", "30000");
    real("particleLifespan", "1000");
    real("duration", "-1");
    real("angle", "90");
    // 180 degrees either way from 90 covers the full circle, from -90 to 270.
    real("angleVariance", "180");
    real("speed", "100");
    real("speedVariance", "50");
    real("gravityy", "-100");
    real("radialAcceleration", "10");
    real("tangentialAcceleration", "20");
    real("startParticleSize", "20");
    real("finishParticleSize", "4");
    real("rotationEnd", "360");
    real("startColorRed", "1");
    real("startColorAlpha", "1");
    real("finishColorBlue", "1");
    real("blendFuncSource", "770");
    real("blendFuncDestination", "1");
    return "<plist version=\"1.0\"><dict>" + body.str() + "</dict></plist>";
}

// A chain of 20 bones, each with a slot and a region, every bone keyed for rotation, translation and scale.
void writeSkeleton(const std::filesystem::path& dir) {
    std::ostringstream j;
    j << R"({"bones":[)";
    for (int i = 0; i < 20; ++i) {
        j << (i ? "," : "") << R"({"name":"b)" << i << '"';
        // The first bone gets no parent key and so is the root. The others name the bone just
        // before them, which keeps parents ahead of their children in the list.
        if (i) j << R"(,"parent":"b)" << i - 1 << '"';
        j << R"(,"x":10,"rotation":5})";
    }
    j << R"(],"slots":[)";
    for (int i = 0; i < 20; ++i)
        j << (i ? "," : "") << R"({"name":"s)" << i << R"(","bone":"b)" << i << R"(","attachment":"r"})";
    j << R"(],"skins":{"default":{)";
    for (int i = 0; i < 20; ++i) j << (i ? "," : "") << R"("s)" << i << R"(":{"r":{"width":8,"height":8}})";
    j << R"(}},"animations":{"move":{"bones":{)";
    for (int i = 0; i < 20; ++i) {
        // Rotation eases along a curve up to 0.5 s, then runs straight back to 0, so it joins up
        // when looped. Translation and scale end away from where they began and jump back at each
        // loop.
        j << (i ? "," : "") << R"("b)" << i
          << R"(":{"rotate":[{"time":0,"angle":0,"curve":[0.25,0,0.75,1]},{"time":0.5,"angle":40},)"
          << R"({"time":1,"angle":0}],"translate":[{"time":0,"x":0,"y":0},{"time":1,"x":5,"y":3}],)"
          << R"("scale":[{"time":0,"x":1,"y":1},{"time":1,"x":1.1,"y":0.9}]})";
    }
    j << "}}}}";
    writeFile(dir / "chain.json", j.str());
    writeFile(dir / "chain.atlas",
              "\nchain.png\nsize: 16,16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n"
              "  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n");
}

// A chain of `n` bones named by `letter` and their number, 10 long each, hanging from the root one after
// the other, each turned by `rotation` degrees from its parent.
void boneChain(std::ostringstream& j, char letter, int n, int rotation) {
    // Every bone opens with a comma, so the caller must already have written one, the root. From
    // the second on, x is 10, the length of the parent, which puts each bone at its parent's tip.
    // The turns add up: 12 bones at -8 degrees leave the last at -96 from the root.
    for (int i = 0; i < n; ++i) {
        j << R"(,{"name":")" << letter << i << R"(","parent":")";
        if (i)
            j << letter << i - 1;
        else
            j << "root";
        j << R"(","x":)" << (i ? 10 : 0) << R"(,"rotation":)" << rotation << R"(,"length":10})";
    }
}

// 40 bones: a root, a spine of 30, and two legs of thigh, shin and goal with a two-bone IK constraint each,
// plus a head bone. A 200-vertex mesh, two rows of 100, each vertex weighted between two spine bones, with
// deform keys over all of its values; every bone and goal keyed.
void writeRig(const std::filesystem::path& dir) {
    // The order of the bones matters, because the mesh further down names them by index: root is 0
    // and spine bone s0 is 1, up to s29 at 30. A bone put in before the spine would shift the
    // weights to the wrong bones.
    std::ostringstream j;
    j << R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"})";
    boneChain(j, 's', 30, 1);
    // Thigh and shin reach 80 together, while the goal starts about 61 from the hip and its keys
    // take it no further than about 63. The leg therefore stays bent, and the constraint has a
    // real angle to solve in each frame.
    for (const char* side : {"L", "R"}) {
        j << R"(,{"name":"thigh)" << side << R"(","parent":"root","rotation":-90,"length":40})"
          << R"(,{"name":"shin)" << side << R"(","parent":"thigh)" << side << R"(","x":40,"length":40})"
          << R"(,{"name":"goal)" << side << R"(","parent":"root","x":)" << (side[0] == 'L' ? -10 : 10)
          << R"(,"y":-60})";
    }
    j << R"(,{"name":"head","parent":"s29","x":10,"transform":"noRotationOrReflection"}],)";
    j << R"("ik":[{"name":"legL","bones":["thighL","shinL"],"target":"goalL"},)"
         R"({"name":"legR","bones":["thighR","shinR"],"target":"goalR","bendPositive":false}],)";
    j << R"("slots":[{"name":"body","bone":"root","attachment":"m"}],"skins":{"default":{"body":{"m":{"type":"mesh","uvs":[)";
    // u runs from 0 to 1 along each row of 100, and v is 0 for the first row and 1 for the second.
    for (int i = 0; i < 200; ++i) j << (i ? "," : "") << (i % 100) / 99.0 << "," << (i / 100);
    j << R"(],"triangles":[)";
    // Two triangles for each of the 99 cells between the rows, where i + 100 is the vertex
    // opposite i. The first cell gives 0,1,100 and 1,101,100.
    for (int i = 0; i < 99; ++i) {
        j << (i ? "," : "") << i << "," << i + 1 << "," << i + 100 << "," << i + 1 << "," << i + 101 << ","
          << i + 100;
    }
    j << R"(],"vertices":[)";
    for (int i = 0; i < 200; ++i) {
        // Integer division spreads 100 columns over the spine: column 50 gives 1 + 14 = 15, which
        // is s14, and column 99 gives 29, so the next bone up is 30 and still in the spine.
        const int bone = 1 + (i % 100) * 29 / 100;  // s0 .. s28 and the next one up
        const double y = i / 100 ? 5 : -5;
        // Nine numbers a vertex: the bone count, then index, x, y and weight for each bone. The
        // next bone starts 10 further along, so -10 there and 0 here name nearly the same point,
        // and the weights 0.6 and 0.4 add up to 1.
        j << (i ? "," : "") << "2," << bone << ",0," << y << ",0.6," << bone + 1 << ",-10," << y << ",0.4";
    }
    j << R"(]}}}},"animations":{"walk":{"bones":{)";
    for (int i = 0; i < 30; ++i) {
        j << (i ? "," : "") << R"("s)" << i
          << R"(":{"rotate":[{"time":0,"angle":0,"curve":[0.25,0,0.75,1]},{"time":0.5,"angle":6},{"time":1,"angle":0}]})";
    }
    // The two goals follow the same path half a second apart. Thighs and shins have no keys of
    // their own; they move only because the constraints follow the goals.
    j << R"(,"goalL":{"translate":[{"time":0,"x":-10,"y":0},{"time":0.5,"x":10,"y":10},{"time":1,"x":-10,"y":0}]})"
      << R"(,"goalR":{"translate":[{"time":0,"x":10,"y":10},{"time":0.5,"x":-10,"y":0},{"time":1,"x":10,"y":10}]}},)"
      << R"("deform":{"default":{"body":{"m":[{"time":0},{"time":0.5,"vertices":[)";
    // A weighted mesh takes an x and y offset for each bone of each vertex: 200 * 2 * 2 = 800
    // values, here from 0 to 1.5. The keys at 0 and 1 give no vertices and so mean the undeformed
    // mesh.
    for (int i = 0; i < 800; ++i) j << (i ? "," : "") << (i % 7) * 0.25;
    j << "]},{\"time\":1}]}}}}}}";
    writeFile(dir / "rig.json", j.str());
    writeFile(dir / "rig.atlas",
              "\nrig.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nm\n"
              "  rotate: false\n  xy: 0, 0\n  size: 64, 64\n  orig: 64, 64\n  offset: 0, 0\n  index: -1\n");
    // The page's size is all the mesh needs of it: a PNG header.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,  0, 0,
                                 13,   'I', 'H', 'D', 'R',  0,    0,    0,    64, 0, 0,
                                 0,    64,  8,   6,   0,    0,    0,    0,    0,  0, 0};
    // The length comes from sizeof, since the bytes contain zeros that would cut a C string short.
    std::ofstream(dir / "rig.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
}

// The page every rig below draws from: one 64 x 64 region "m"; its size is all they need of it.
void writePage(const std::filesystem::path& dir, const std::string& name) {
    // The name goes into the page line of the atlas as well as both file names, so the three
    // agree. The region has to stay "m", the attachment the rigs' slots ask for.
    std::ostringstream atlas;
    atlas << '\n'
          << name << ".png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nm\n"
          << "  rotate: false\n  xy: 0, 0\n  size: 64, 64\n  orig: 64, 64\n  offset: 0, 0\n  index: -1\n";
    writeFile(dir / (name + ".atlas"), atlas.str());
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,  0, 0,
                                 13,   'I', 'H', 'D', 'R',  0,    0,    0,    64, 0, 0,
                                 0,    64,  8,   6,   0,    0,    0,    0,    0,  0, 0};
    std::ofstream(dir / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png), sizeof png);
}

// A tread of 24 links laid round a closed path of four curved corners by a path constraint whose
// position is keyed once round a second; each link draws a region.
void writeTread(const std::filesystem::path& dir) {
    std::ostringstream j;
    j << R"({"skeleton": {"spine": "4.1.20"}, "bones": [{"name": "root"})";
    // All links hang straight from the root, not from each other, as the path constraint places
    // each one by itself.
    for (int i = 0; i < 24; ++i) j << R"(,{"name":"t)" << i << R"(","parent":"root","length":10})";
    j << R"(],"slots":[{"name":"track","bone":"root","attachment":"loop"})";
    for (int i = 0; i < 24; ++i)
        j << R"(,{"name":"s)" << i << R"(","bone":"t)" << i << R"(","attachment":"m"})";
    // Links sit 0.04 of the path apart, so the last of the 24 is 0.92 ahead of the first and none
    // overlaps another's place on the loop.
    j << R"(],"path":[{"name":"tread","target":"track","spacingMode":"percent","spacing":0.04,"bones":[)";
    for (int i = 0; i < 24; ++i) j << (i ? "," : "") << "\"t" << i << '"';
    // Twelve points make four curves, three to each corner: handle, anchor, handle. The lengths
    // are running totals, one per curve.
    j << R"(]}],"skins":[{"name":"default","attachments":{"track":{"loop":{"type":"path","closed":true,)"
         R"("vertexCount":12,"lengths":[250,500,750,1000],"vertices":[)"
         R"(-40,0,0,0,200,0,  240,0,240,100,240,200,  240,140,200,140,0,140,  -40,140,-40,100,-40,40]}},)";
    j << R"("s0":{"m":{"width":12,"height":6}})";
    for (int i = 1; i < 24; ++i) j << R"(,"s)" << i << R"(":{"m":{"width":12,"height":6}})";
    // On a closed path position 1 is the same place as 0, so the looped animation rolls on without
    // a jump.
    j << R"(}}],"animations":{"roll":{"path":{"tread":{"position":[{"value":0},{"time":1,"value":1}]}}}}})";
    writeFile(dir / "tread.json", j.str());
    writePage(dir, "tread");
}

// A tail of 12 bones, each a spring (turning, with some of the position) under gravity and a little wind,
// on a root that the animation swings from side to side.
void writeTail(const std::filesystem::path& dir) {
    std::ostringstream j;
    j << R"({"skeleton": {"spine": "4.2.11"}, "bones": [{"name": "root"})";
    boneChain(j, 'h', 12, -8);
    j << R"(],"physics":[)";
    for (int i = 0; i < 12; ++i) {
        // One constraint per bone, listed from the root end outwards. No tail bone is keyed, so
        // its motion comes from these springs and from the swinging root.
        j << (i ? "," : "") << R"({"name":"p)" << i << R"(","bone":"h)" << i
          << R"(","rotate":1,"x":0.5,"y":0.5,"inertia":0.5,"strength":120,"damping":0.9,"gravity":5,"wind":1})";
    }
    j << R"(],"slots":[)";
    for (int i = 0; i < 12; ++i)
        j << (i ? "," : "") << R"({"name":"s)" << i << R"(","bone":"h)" << i << R"(","attachment":"m"})";
    j << R"(],"skins":[{"name":"default","attachments":{)";
    for (int i = 0; i < 12; ++i) j << (i ? "," : "") << R"("s)" << i << R"(":{"m":{"width":12,"height":6}})";
    j << R"(}}],"animations":{"swing":{"bones":{"root":{"translate":[{"x":-30},{"time":0.5,"x":30},{"time":1,"x":-30}]}}}}})";
    writeFile(dir / "tail.json", j.str());
    writePage(dir, "tail");
}

// Steps a rig that moves a bone every frame: the time of a step and the heap allocations per frame.
void stepRig(benchmark::State& state, const char* name, const char* animation, const char* bone) {
    // The rig's files must already be written and the asset root set; `name` is the stem of both
    // the JSON and the atlas.
    auto sk = eng::SkeletonAnimation::create(std::string(name) + ".json", std::string(name) + ".atlas");
    if (!sk->setAnimation(0, animation, true)) {
        // SkipWithError marks the run as failed but does not leave the function, hence the return.
        state.SkipWithError("rig not loaded");
        return;
    }
    // Two steps a frame apart show whether the constraint really moves the bone, so that a rig
    // standing still is not timed as if it worked. Only the position is compared: a bone that
    // merely turns would count as not moving.
    sk->step(kDt);
    const auto was = sk->boneTransform(bone);
    sk->step(kDt);
    const auto now = sk->boneTransform(bone);
    if (!was || !now || (was->tx == now->tx && was->ty == now->ty))
        state.SkipWithError("the rig does not move");
    // Read after loading and the first two steps, so what they allocate is left out of the figure.
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        sk->step(kDt);
        benchmark::DoNotOptimize(sk.get());
    }
    // Divided as doubles, so that a rare allocation still shows: 1 in 1000 frames gives 0.001.
    state.counters["allocs/frame"] =
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_Tread24LinksPathStep(benchmark::State& state) {
    writeTread(benchAssets());
    stepRig(state, "tread", "roll", "t5");
}
BENCHMARK(BM_Tread24LinksPathStep)->Unit(benchmark::kMicrosecond);

void BM_Tail12SpringsPhysicsStep(benchmark::State& state) {
    writeTail(benchAssets());
    // h11 is the tip of the tail, so its movement depends on the whole chain above it.
    stepRig(state, "tail", "swing", "h11");
}
BENCHMARK(BM_Tail12SpringsPhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_Particles500Step(benchmark::State& state) {
    const auto dir = benchAssets();
    writeFile(dir / "burst.plist", burst());
    auto sys = eng::ParticleSystem::create("burst.plist");
    for (int i = 0; i < 10; ++i) sys->step(kDt);
    // Anything but a full pool, a failed load included, would time a different amount of work.
    if (sys->particleCount() != 500) state.SkipWithError("pool not full");
    eng::DrawList list;
    sys->draw(list, sys->nodeToWorld(), 1);
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        sys->step(kDt);
        benchmark::DoNotOptimize(sys->particleCount());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Particles500Step)->Unit(benchmark::kMicrosecond);

void BM_Particles500Draw(benchmark::State& state) {
    const auto dir = benchAssets();
    writeFile(dir / "burst.plist", burst());
    auto sys = eng::ParticleSystem::create("burst.plist");
    for (int i = 0; i < 10; ++i) sys->step(kDt);
    eng::DrawList list;
    for (auto _ : state) {
        // Nothing is stepped here, so each pass draws the same particles into an emptied list; the
        // clearing is part of the time.
        list.clear();
        sys->draw(list, sys->nodeToWorld(), 1);
        benchmark::DoNotOptimize(list.vertices().data());
    }
}
BENCHMARK(BM_Particles500Draw)->Unit(benchmark::kMicrosecond);

void BM_Skeleton20BonesStep(benchmark::State& state) {
    const auto dir = benchAssets();
    writeSkeleton(dir);
    // Set before the create so that it covers loading, where the atlas names a chain.png that
    // writeSkeleton does not write.
    eng::log::setQuiet(true);  // the page picture is not needed to pose bones
    auto sk = eng::SkeletonAnimation::create("chain.json", "chain.atlas");
    if (!sk->setAnimation(1, "move", true)) state.SkipWithError("skeleton not loaded");
    sk->step(kDt);
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        sk->step(kDt);
        benchmark::DoNotOptimize(sk.get());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Skeleton20BonesStep)->Unit(benchmark::kMicrosecond);

void BM_Rig40BonesIkMeshStep(benchmark::State& state) {
    const auto dir = benchAssets();
    writeRig(dir);
    auto sk = eng::SkeletonAnimation::create("rig.json", "rig.atlas");
    if (!sk->setAnimation(0, "walk", true)) state.SkipWithError("rig not loaded");
    eng::DrawList list;
    sk->step(kDt);
    sk->draw(list, sk->nodeToWorld(), 1);
    // One drawn vertex for each of the mesh's 200, which shows that the skin and its atlas region
    // were found as well as the bones.
    if (list.vertices().size() != 200) state.SkipWithError("mesh not drawn");
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        sk->step(kDt);
        benchmark::DoNotOptimize(sk.get());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Rig40BonesIkMeshStep)->Unit(benchmark::kMicrosecond);

void BM_Rig40BonesIkMeshDraw(benchmark::State& state) {
    const auto dir = benchAssets();
    writeRig(dir);
    auto sk = eng::SkeletonAnimation::create("rig.json", "rig.atlas");
    sk->setAnimation(0, "walk", true);
    // 0.3 s falls between the keys at 0 and 0.5, so the mesh is drawn bent and partly deformed.
    // The loop does not step, so this one pose is drawn throughout.
    sk->step(0.3f);
    eng::DrawList list;
    // The first draw comes before the count, which keeps the list's initial growth out of the
    // figure.
    sk->draw(list, sk->nodeToWorld(), 1);
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        list.clear();
        sk->draw(list, sk->nodeToWorld(), 1);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Rig40BonesIkMeshDraw)->Unit(benchmark::kMicrosecond);

// The same rig with a dark colour on its slot: each triangle drawn twice, the second time over the
// page's inverted picture.
void BM_Rig40BonesIkMeshTwoColourDraw(benchmark::State& state) {
    const auto dir = benchAssets();
    writeRig(dir);
    std::ostringstream text;
    text << std::ifstream(dir / "rig.json").rdbuf();
    std::string json = text.str();
    const std::string slot = R"("attachment":"m"})";
    // Matches the end of the rig's only slot, as writeRig spells it. If that text changes there,
    // the search fails and the benchmark is skipped, not run without its dark colour.
    const auto at = json.find(slot);
    if (at == std::string::npos) {
        state.SkipWithError("no slot to tint");
        return;
    }
    json.replace(at, slot.size(), R"("attachment":"m","dark":"403020"})");
    // Goes to a file of its own, leaving rig.json plain for the other benchmarks; the atlas is
    // shared.
    writeFile(dir / "rig_dark.json", json);
    auto sk = eng::SkeletonAnimation::create("rig_dark.json", "rig.atlas");
    sk->setAnimation(0, "walk", true);
    sk->step(0.3f);
    eng::DrawList list;
    sk->draw(list, sk->nodeToWorld(), 1);
    // Twice the mesh's 200 vertices, in one batch for each of the two passes.
    if (list.vertices().size() != 400 || list.batches().size() != 2)
        state.SkipWithError("dark pass not drawn");
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        list.clear();
        // Steps as well as draws, so the time covers a whole frame and is not directly comparable
        // with the draw-only benchmark above.
        sk->step(kDt);
        sk->draw(list, sk->nodeToWorld(), 1);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Rig40BonesIkMeshTwoColourDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
