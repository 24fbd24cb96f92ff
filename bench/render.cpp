// Renderer cost under software GL (Mesa llvmpipe on an offscreen context):
// frames per second of the demo room (lit, fogged, 3 lights, particles) at
// 1280x720 with render scale 1 and 0.5; the 2D overlay with 500 quads and
// 20 text runs; and collecting 500 mesh renderers from live components.
// Each GL iteration ends with glFinish so the figure is the whole frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/DemoRoom.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenGlContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderServer.h"

namespace {

engine::RenderServer* Server() {
    static engine::OffscreenGlContext context;
    static engine::RenderServer server;
    static bool ready = context.Create() && server.Initialize();
    return ready ? &server : nullptr;
}

void BM_RoomFrame(benchmark::State& state) {
    engine::RenderServer* server = Server();
    if (!server) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    engine::DemoRoom room;
    engine::RenderPipelineSettings pipeline;
    pipeline.SetRenderScale(scale);
    pipeline.SetMaxLightsPerObject(4);
    for (auto _ : state) {
        server->Render(room.Frame(), {}, 1280, 720, pipeline);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["target_w"] = server->SceneTargetWidth();
    state.SetLabel("room 1280x720, render scale " + std::to_string(scale).substr(0, 4));
}
BENCHMARK(BM_RoomFrame)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Overlay500QuadsAndText(benchmark::State& state) {
    engine::RenderServer* server = Server();
    if (!server) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    engine::RenderFrame frame;
    engine::CameraView camera;
    camera.clear = engine::CameraClear::SolidColor;
    frame.cameras.push_back(camera);
    engine::OverlayList overlay;
    for (int i = 0; i < 500; ++i) {
        engine::OverlayQuad q;
        q.rect = {static_cast<float>((i * 37) % 1200), static_cast<float>((i * 53) % 680), 64, 32};
        q.color = engine::Color{(i % 7) / 7.0f, (i % 5) / 5.0f, (i % 3) / 3.0f, 0.8f};
        overlay.AddQuad(i % 4, q);
    }
    for (int i = 0; i < 20; ++i) {
        engine::OverlayText t;
        t.text = "Door is locked " + std::to_string(i);
        t.box = {static_cast<float>((i % 4) * 300), static_cast<float>((i / 4) * 130), 280, 120};
        t.style.fontSize = 28;
        overlay.AddText(5, t);
    }
    engine::RenderPipelineSettings pipeline;
    for (auto _ : state) {
        server->Render(frame, overlay, 1280, 720, pipeline);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Overlay500QuadsAndText)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU side only: the Renderer module gathering 500 live mesh renderers,
// their materials and transforms into a frame (no GL).
void BM_CollectFrom500Renderers(benchmark::State& state) {
    engine::Runtime runtime;
    engine::Renderer* renderer = runtime.AddModule<engine::Renderer>(runtime);
    for (int i = 0; i < 500; ++i) {
        engine::SceneObject* o = runtime.CreateObject("Prop");
        o->Transform().SetPosition({static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)});
        o->AddComponent<engine::MeshRenderer>()->pattern = engine::MaterialPattern::Wood;
    }
    engine::RenderFrame frame;
    for (auto _ : state) {
        renderer->BuildFrame(frame);
        benchmark::DoNotOptimize(frame.instances.data());
    }
}
BENCHMARK(BM_CollectFrom500Renderers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
