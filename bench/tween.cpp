// Tween manager cost per frame: 10,000 running tweens of plain floats, of
// transforms (local position, the most common game tween), and a frame in
// which 1,000 timers start and 1,000 finish.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLong = 1.0e6f;  // long enough never to finish during a run

void BM_Advance10000FloatTweens(benchmark::State& state) {
    engine::TweenManager tweens;
    std::vector<float> values(10000, 0.0f);
    for (float& v : values) tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, kLong);
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Advance10000FloatTweens)->Unit(benchmark::kMicrosecond);

void BM_Advance10000TransformTweens(benchmark::State& state) {
    engine::Runtime runtime;
    auto* tweens = runtime.AddModule<engine::TweenManager>();
    for (int i = 0; i < 10000; ++i) {
        engine::SceneObject* o = runtime.CreateObject("o");
        tweens->LocalMove(o->Transform(), {1.0f, 2.0f, 3.0f}, kLong);
    }
    for (auto _ : state) tweens->Update(kFrame, kFrame);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Advance10000TransformTweens)->Unit(benchmark::kMicrosecond);

void BM_Advance10000ShortestRotations(benchmark::State& state) {
    engine::Runtime runtime;
    auto* tweens = runtime.AddModule<engine::TweenManager>();
    for (int i = 0; i < 10000; ++i) {
        engine::SceneObject* o = runtime.CreateObject("o");
        tweens->LocalRotate(o->Transform(), engine::Vec3{0.0f, 0.0f, 120.0f}, kLong);
    }
    for (auto _ : state) tweens->Update(kFrame, kFrame);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Advance10000ShortestRotations)->Unit(benchmark::kMicrosecond);

// Steady state of 1,000 one-frame timers: each frame 1,000 finish and their
// callbacks start 1,000 new ones.
void BM_TimerChurn1000PerFrame(benchmark::State& state) {
    engine::TweenManager tweens;
    int fired = 0;
    std::function<void()> again = [&] {
        ++fired;
        tweens.Sequence().AppendInterval(kFrame * 0.5f).OnComplete(again);
    };
    for (int i = 0; i < 1000; ++i) tweens.Sequence().AppendInterval(kFrame * 0.5f).OnComplete(again);
    for (auto _ : state) tweens.Update(kFrame, kFrame);
    state.SetItemsProcessed(fired);
}
BENCHMARK(BM_TimerChurn1000PerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
