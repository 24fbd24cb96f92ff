// UI layout and pointer hit testing over a HUD-sized tree of 500 elements:
// 20 panels of 24 images (plus labels) under one canvas, some in groups.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// Gives the pointer benchmark a handler to deliver to; the count is read after its loop.
class Sink : public Component, public IPointerDownHandler {
public:
    int downs = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
};

struct Hud {
    Runtime runtime;
    UiSystem* ui = nullptr;
    Sink* sink = nullptr;

    Hud() {
        // Stops log lines from being echoed to stderr during the runs. The setting is static and
        // is not restored here, so it outlasts this Hud.
        Log::SetEchoToStderr(false);
        ui = runtime.AddModule<UiSystem>(runtime);
        // The same size as the canvas reference resolution set below.
        ui->SetScreenSize({1280, 720});
        SceneObject* canvasObject = runtime.CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>()->referenceResolution = {1280, 720};
        sink = canvasObject->AddComponent<Sink>();
        int elements = 0;
        for (int p = 0; p < 20; ++p) {
            SceneObject* panel = runtime.CreateObject("Panel", canvasObject);
            RectTransform* prt = panel->AddComponent<RectTransform>();
            prt->anchorMin = {0.05f * float(p % 5), 0.25f * float(p / 5)};
            prt->anchorMax = prt->anchorMin + Vec2(0.2f, 0.25f);
            prt->sizeDelta = {-4, -4};
            // Every third panel from 0 to 18, so 7 of the 20 get a group.
            if (p % 3 == 0) panel->AddComponent<CanvasGroup>()->alpha = 0.8f;
            panel->AddComponent<Image>();
            ++elements;
            // A full panel adds 25 elements, itself and 24 items, so 20 panels reach exactly 500.
            // The cap cuts nothing at these numbers but holds the total if they are raised.
            for (int i = 0; i < 24 && elements < 500; ++i) {
                SceneObject* item = runtime.CreateObject("Item", panel);
                RectTransform* rt = item->AddComponent<RectTransform>();
                // Items form a grid of 6 columns by 4 rows, each anchored to a single point of its
                // panel: i = 7 is column 1, row 1, at about (0.247, 0.37).
                rt->anchorMin = rt->anchorMax = {float(i % 6) / 6.0f + 0.08f, float(i / 6) / 4.0f + 0.12f};
                rt->sizeDelta = {30, 20};
                // Makes 6 labels and 18 images per panel. Labels have raycastTarget turned off, so
                // images are the candidates for hit tests.
                if (i % 4 == 0) {
                    item->AddComponent<Text>()->text = "label";
                    item->GetComponent<Text>()->raycastTarget = false;
                } else {
                    item->AddComponent<Image>();
                }
                ++elements;
            }
        }
    }
};

void BM_UiLayout500(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) {
        // Nothing changes between iterations, so this times repeated layout of an unchanged tree.
        hud.ui->Layout();
        benchmark::DoNotOptimize(hud.ui->Elements().data());
    }
    state.counters["elements"] = double(hud.ui->Elements().size());
}
BENCHMARK(BM_UiLayout500);

// Raycast lays out first, as every delivered event does.
void BM_UiRaycast500(benchmark::State& state) {
    Hud hud;
    float x = 0.0f;
    for (auto _ : state) {
        // Sweeps the pointer along the middle of the screen in steps of 7, so that successive
        // casts land on different spots; after 1274 it returns to 0.
        x = x > 1270.0f ? 0.0f : x + 7.0f;
        benchmark::DoNotOptimize(hud.ui->Raycast({x, 360.0f}));
    }
}
BENCHMARK(BM_UiRaycast500);

// One frame with a finger down, a move and an up delivered.
void BM_UiFrameWithPointerEvents500(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) {
        // All three events use pointer 0, and the release is at the position of the move, 20 and
        // 10 units from the press.
        hud.ui->PointerDown(0, PointerButton::Left, {300, 200});
        hud.ui->PointerMove(0, {320, 210});
        hud.ui->PointerUp(0, PointerButton::Left, {320, 210});
        hud.runtime.Frame(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(hud.sink->downs);
}
BENCHMARK(BM_UiFrameWithPointerEvents500);

}  // namespace

BENCHMARK_MAIN();
