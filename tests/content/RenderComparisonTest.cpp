// The renderer's shortcuts keep the picture: the house's frame (as the render
// module builds it, 30 frames after the level woke) drawn at 1280x720 with
// the default pipeline and with every shortcut off
// (RenderPipelineSettings::WithoutShortcuts, the plain way of drawing) in
// the same run, on the same software GL, must agree within a small per-pixel
// tolerance. The reference is drawn in the same run rather than stored, so
// the comparison holds across driver versions and needs no image files.
// The same holds for static geometry merged (StaticBatches), off by default.
// Headless, the render module loads no textures: textured surfaces draw
// untextured in both pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "LevelHost.h"
#include "engine/render/Bitmap.h"
#include "engine/render/OffscreenGlContext.h"
#include "engine/render/RenderServer.h"
#include "engine/render/Renderer.h"

namespace {

engine::RenderServer* Server() {
    static engine::OffscreenGlContext context;
    static engine::RenderServer server;
    static bool ready = context.Create() && server.Initialize();
    return ready ? &server : nullptr;
}

struct Difference {
    int over = 0;      // pixels with a channel more than the tolerance off
    int largest = 0;   // the largest channel difference, 0..255
};

Difference Compare(const engine::Bitmap& a, const engine::Bitmap& b, int tolerance) {
    Difference d;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        d.largest = std::max(d.largest, worst);
        if (worst > tolerance) ++d.over;
    }
    return d;
}

class RenderComparison : public ::testing::TestWithParam<bool> {};

TEST_P(RenderComparison, ShortcutsKeepTheHousesFrame) {
    engine::RenderServer* server = Server();
    if (!server) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    const bool dark = GetParam();
    contenttest::LevelHost level("render", "scenes/level.json",
                                 [dark](contenttest::LevelHost& l) { l.difficulty->SetDarkMode(dark); });
    ASSERT_TRUE(level.loaded);
    level.Frame(30);
    engine::Renderer& renderer = level.host.Renderer();
    engine::RenderFrame frame;
    renderer.BuildFrame(frame);
    ASSERT_GT(frame.instances.size(), 100u);
    constexpr int W = 1280, H = 720;
    const engine::RenderPipelineSettings fast = renderer.CurrentPipeline();
    server->Render(frame, {}, W, H, fast.WithoutShortcuts());
    const engine::Bitmap reference = server->ReadPixels();
    ASSERT_EQ(reference.rgba.size(), size_t{W} * H * 4);
    // The default pipeline, and it with static geometry merged (a shortcut
    // that is off by default; drawn twice, as the second frame checks the
    // merges the first one made).
    engine::RenderPipelineSettings merged = fast;
    merged.SetMergeStatic(true);
    const std::string mode = dark ? "dark" : "normal";
    for (const auto& [name, pipeline, times] :
         {std::tuple{"shortcuts", fast, 1}, std::tuple{"merged", merged, 2}}) {
        SCOPED_TRACE(name);
        for (int i = 0; i < times; ++i) server->Render(frame, {}, W, H, pipeline);
        const engine::Bitmap image = server->ReadPixels();
        ASSERT_EQ(image.rgba.size(), reference.rgba.size());
        // Within 2 levels of 255 everywhere but 0.2% of the pixels, and nowhere
        // more than 16 off.
        const Difference d = Compare(image, reference, 2);
        EXPECT_LE(d.over, W * H / 500) << "largest difference " << d.largest;
        EXPECT_LE(d.largest, 16) << d.over << " pixels over 2 levels";
        if (HasFailure()) {
            reference.WritePng(::testing::TempDir() + "house_" + mode + "_reference.png");
            image.WritePng(::testing::TempDir() + "house_" + mode + "_" + name + ".png");
        }
    }
    EXPECT_LT(server->LastStats().drawCalls, static_cast<int>(server->LastStats().instancesDrawn))
        << "static geometry was merged";
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderComparison, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "dark" : "normal"; });

}  // namespace
