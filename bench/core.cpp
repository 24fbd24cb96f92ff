// Core frame cost: a frame of 10,000 live components with empty callbacks,
// and the cost of creating and waking a 5,000-object tree.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"

namespace {

class Empty : public engine::Component {
protected:
    void Update() override {}
    void FixedUpdate() override {}
};

void BM_FrameOf10000Components(benchmark::State& state) {
    engine::Runtime rt;
    for (int i = 0; i < 10000; ++i) rt.CreateObject("o")->AddComponent<Empty>();
    rt.Frame(0.02f);
    for (auto _ : state) rt.Frame(0.02f);  // one fixed step + one Update each
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameOf10000Components)->Unit(benchmark::kMicrosecond);

void BM_CreateAndWake5000Objects(benchmark::State& state) {
    for (auto _ : state) {
        engine::Runtime rt;
        engine::SceneObject* root = rt.CreateObjectDeferred("root");
        for (int i = 0; i < 5000; ++i) {
            engine::SceneObject* o = rt.CreateObjectDeferred("o", root);
            o->AddComponent<Empty>();
        }
        rt.CompleteCreation(*root);
        benchmark::DoNotOptimize(rt.ObjectCount());
    }
}
BENCHMARK(BM_CreateAndWake5000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
