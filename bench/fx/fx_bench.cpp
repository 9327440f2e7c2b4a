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

constexpr float kDt = 1.0f / 60.0f;

std::filesystem::path benchAssets() {
    const auto dir = std::filesystem::temp_directory_path() / "ld_fx_bench";
    std::filesystem::create_directories(dir);
    eng::assets::setRoot(dir.string());
    return dir;
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// 500 particles alive at once, all features of gravity mode in use.
std::string burst() {
    std::ostringstream body;
    auto real = [&](const char* k, const char* v) {
        body << "<key>" << k << "</key><real>" << v << "</real>";
    };
    real("maxParticles", "500");
    real("emissionRate", "30000");
    real("particleLifespan", "1000");
    real("duration", "-1");
    real("angle", "90");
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

void BM_Particles500Step(benchmark::State& state) {
    const auto dir = benchAssets();
    writeFile(dir / "burst.plist", burst());
    auto sys = eng::ParticleSystem::create("burst.plist");
    for (int i = 0; i < 10; ++i) sys->step(kDt);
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
        list.clear();
        sys->draw(list, sys->nodeToWorld(), 1);
        benchmark::DoNotOptimize(list.vertices().data());
    }
}
BENCHMARK(BM_Particles500Draw)->Unit(benchmark::kMicrosecond);

void BM_Skeleton20BonesStep(benchmark::State& state) {
    const auto dir = benchAssets();
    writeSkeleton(dir);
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

}  // namespace

BENCHMARK_MAIN();
