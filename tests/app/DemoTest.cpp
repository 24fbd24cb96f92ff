/*
 * Loads the demo scene through a real GameHost and checks it from three sides: input moving the
 * player and switching the flashlight, the label texts, and the rendered pixels. The first two
 * tests share a headless fixture and step the runtime by hand, so game time depends on frame
 * counts alone. The last builds its own host with a hidden window. In both setups the demo's
 * component types are registered after Start and before LoadScene.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DemoLabel.h"
#include "app/DemoWalker.h"
#include "app/GameHost.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"

namespace {

// The demo room, headless, driven through the platform's input like a player.
struct DemoFixture {
    app::GameHost host;
    // The process id keeps test processes running at the same time out of each other's directory.
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("shutin-demo-" + std::to_string(::getpid()));

    DemoFixture() {
        app::HostSettings s;
        s.headless = true;
        s.dataDirectory = data;
        s.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
        s.buildTable = {"scenes/demo.json"};
        EXPECT_TRUE(host.Start(s));
        host.Types().Register<app::DemoWalker>("DemoWalker");
        host.Types().Register<app::DemoLookField>("DemoLookField");
        host.Types().Register<app::DemoLabel>("DemoLabel");
        EXPECT_TRUE(host.LoadScene(0));
        Frames(30);  // settle on the floor
    }
    ~DemoFixture() { std::filesystem::remove_all(data); }
    void Frames(int n) {
        // Fixed steps: 60 frames make one second of game time however fast the machine is.
        for (int i = 0; i < n; ++i) host.Runtime().Frame(1.0f / 60.0f);
    }
    // The id must be in the loaded scene, since the result is dereferenced at once.
    engine::SceneObject& Find(const char* id) { return *host.Scenes().FindById(id); }
};

}  // namespace

TEST(Demo, WalksForwardWithTheKeyboardAndTogglesTheFlashlightWithE) {
    DemoFixture f;
    engine::SceneObject& player = f.Find("player");
    const engine::Vec3 start = player.Transform().Position();
    EXPECT_NEAR(start.y, 0.0f, 0.1f) << "stands on the floor";
    // The key stays down until KeyUp, so all 60 frames see it held: 60 × 1/60 s × 3 units/s gives
    // the 3.0 expected below.
    f.host.Platform().GetInput().KeyDown(engine::Key::W);
    f.Frames(60);
    f.host.Platform().GetInput().KeyUp(engine::Key::W);
    const engine::Vec3 end = player.Transform().Position();
    EXPECT_NEAR(end.z - start.z, 3.0f, 0.3f) << "one second at 3 units/s along +z";

    engine::SceneObject& flashlight = f.Find("flashlight");
    // Must start lit, or the final check would pass without any toggle.
    ASSERT_TRUE(flashlight.ActiveSelf());
    f.host.Platform().GetInput().KeyDown(engine::Key::E);
    f.Frames(1);
    f.host.Platform().GetInput().KeyUp(engine::Key::E);
    f.Frames(1);
    EXPECT_FALSE(flashlight.ActiveSelf());
}

TEST(Demo, LabelsShowBothScripts) {
    DemoFixture f;
    EXPECT_EQ(f.Find("title").GetComponent<engine::Text>()->text, "Shut In");
    const std::string arabic = f.Find("titleAr").GetComponent<engine::Text>()->text;
    EXPECT_FALSE(arabic.empty());
    EXPECT_NE(arabic, "demo_title") << "translated, not the term";
}

TEST(Demo, RendersInAWindow) {
    const auto data = std::filesystem::temp_directory_path() / ("shutin-demo-gl-" + std::to_string(::getpid()));
    {
        app::GameHost host;
        app::HostSettings s;
        s.headless = false;
        s.hiddenWindow = true;
        s.width = 640;
        s.height = 360;
        s.dataDirectory = data;
        s.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
        s.buildTable = {"scenes/demo.json"};
        ASSERT_TRUE(host.Start(s));
        // A window was asked for, but the host can still end up headless; that skips the test
        // instead of failing it.
        if (host.IsHeadless() || !host.Renderer().HasGl()) GTEST_SKIP() << "no display or no GL 3.3";
        host.Types().Register<app::DemoWalker>("DemoWalker");
        host.Types().Register<app::DemoLookField>("DemoLookField");
        host.Types().Register<app::DemoLabel>("DemoLabel");
        ASSERT_TRUE(host.LoadScene(0));
        const std::string shot = (data / "demo.png").string();
        ASSERT_TRUE(host.Run(5, shot));
        EXPECT_TRUE(std::filesystem::exists(shot));
        const engine::Bitmap pixels = host.Renderer().Server().ReadPixels();
        ASSERT_FALSE(pixels.Empty());
        // A single flat colour would mean the scene was not drawn.
        EXPECT_FALSE(pixels.IsUniform());
        // Fog off brightens the far wall: the fog really reaches the image.
        const engine::Color foggy = pixels.Pixel(320, 200);
        host.Renderer().Settings().fog = false;
        // One more frame has to be drawn before the changed setting shows in the pixels read back.
        host.Run(1);
        const engine::Color clear = host.Renderer().Server().ReadPixels().Pixel(320, 200);
        EXPECT_NE(foggy, clear);
    }
    std::filesystem::remove_all(data);
}
