// Stepping a busy scene: the cost of the action machinery per running action and frame, and the heap
// allocations a frame makes once everything runs (there should be none).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/action/actions.h"
#include "engine/runtime/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "tools/alloc_count/allocation_counter.h"

namespace {
using namespace eng;

/// One node's endless cycle: eased moves out and back, fades down and up, and a callback (2 s).
act::Any cycle(int i, std::uint64_t* calls) {
    const Vec2 out{40.0f + static_cast<float>(i % 7), 10.0f};
    act::Finite there, back;
    switch (i % 3) {
        case 0:
            there = act::sineOut(act::moveBy(0.6, out));
            back = act::backIn(act::moveBy(0.6, out * -1.0f));
            break;
        case 1:
            there = act::backOut(act::moveBy(0.6, out));
            back = act::bounceOut(act::moveBy(0.6, out * -1.0f));
            break;
        default:
            there = act::elasticOut(act::moveBy(0.6, out), 0.3);
            back = act::sineOut(act::moveBy(0.6, out * -1.0f));
            break;
    }
    return act::forever(act::sequence(std::move(there), act::fadeTo(0.3, 120), std::move(back),
                                      act::fadeIn(0.3), act::delay(0.2), act::call([calls] { ++*calls; })));
}

void BM_StepBusyScene(benchmark::State& state) {
    const auto nodes = static_cast<int>(state.range(0));
    Director& director = Director::instance();
    director.reset();
    auto scene = Scene::create();
    Layer* layer = scene->addChild(Layer::create());
    std::uint64_t calls = 0;
    for (int i = 0; i < nodes; ++i) {
        Sprite* s = layer->addChild(Sprite::create());
        s->setPosition(static_cast<float>(i % 768), static_cast<float>(i % 1024));
        s->runAction(cycle(i, &calls));
    }
    director.runWithScene(std::move(scene));
    // A few cycles first, so that every part has run (and any lazily grown buffer has grown).
    for (int f = 0; f < 300; ++f) director.tick();

    const std::uint64_t allocationsBefore = allocationCount();
    for (auto _ : state) director.tick();
    const auto allocations = static_cast<double>(allocationCount() - allocationsBefore);

    if (layer->childAt(0)->numberOfRunningActions() != 1 || calls == 0)
        state.SkipWithError("actions not running");
    const auto actionFrames = static_cast<double>(state.iterations()) * nodes;
    state.counters["actions"] = nodes;
    // Seconds per running action per frame (shown with an SI prefix: "30n" is 30 ns).
    state.counters["per_action_frame"] =
        benchmark::Counter(actionFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(static_cast<std::int64_t>(actionFrames));
    director.reset();
}
BENCHMARK(BM_StepBusyScene)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
