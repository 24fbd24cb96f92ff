/*
 * Runs small scenes through whole runtime frames and checks single pixels of the picture that
 * comes back. The fixture sets up the scene, a test changes a component or setting, and Frame()
 * steps the runtime and reads the pixels, so a change shows from the next Frame() on. Strong,
 * saturated colours let one or two channels tell which object covers a pixel. The last test uses
 * no graphics context and inspects the collected frame data instead.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PortalOcclusion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "GlTestContext.h"

namespace engine {
namespace {

using test::B;
using test::G;
using test::Luma;
using test::R;

constexpr int W = 160, H = 120;

// A runtime with a renderer drawing through the shared test context, a
// camera at the origin looking +Z clearing to blue and a red unlit box 4 m
// ahead.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once and the test body does not run, so no test has to
        // check for a null renderer or camera itself.
        if (!test::SharedRenderServer()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        renderer = runtime.AddModule<Renderer>(runtime);
        ASSERT_TRUE(renderer->InitializeGl());
        renderer->SetOutputSize(W, H);
        cameraObject = runtime.CreateObject("Camera");
        camera = cameraObject->AddComponent<Camera>();
        camera->clearFlags = CameraClear::SolidColor;
        camera->backgroundColor = Color{0, 0, 1, 1};
        SceneObject* boxObject = runtime.CreateObject("Box");
        boxObject->Transform().SetPosition({0, 0, 4});
        box = boxObject->AddComponent<MeshRenderer>();
        box->color = Color{1, 0, 0, 1};
        box->unlit = true;
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skip as well, when renderer is still null. The GL side
        // is shut down here, before the runtime member is destroyed.
        if (renderer) renderer->ShutdownGl();
    }
    // Each call advances the scene by one step of 1/60 s, so calling it twice in a test also moves
    // time on.
    Bitmap Frame() {
        runtime.Frame(1.0f / 60.0f);
        return renderer->Server().ReadPixels();
    }

    Runtime runtime;
    Renderer* renderer = nullptr;
    SceneObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* box = nullptr;
};

TEST_F(RendererTest, DrawsLiveComponentsEachFrame) {
    Bitmap image = Frame();
    EXPECT_EQ(R(image, W / 2, H / 2), 255);
    // A corner pixel lies outside the box, so it shows the blue clear colour.
    EXPECT_EQ(B(image, 2, 2), 255);
    EXPECT_EQ(renderer->FramesDrawn(), 1);
    EXPECT_EQ(renderer->MainCamera(), camera);
}

TEST_F(RendererTest, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
    box->SetEnabled(false);
    // The blue background has no red, so red 0 at the centre means the box is missing from the
    // picture.
    EXPECT_EQ(R(Frame(), W / 2, H / 2), 0);
    box->SetEnabled(true);
    box->Owner().SetActive(false);
    EXPECT_EQ(R(Frame(), W / 2, H / 2), 0);
    box->Owner().SetActive(true);
    EXPECT_EQ(R(Frame(), W / 2, H / 2), 255);
    box->mesh = "NoSuchMesh";
    EXPECT_EQ(R(Frame(), W / 2, H / 2), 0) << "an unknown mesh draws nothing";
}

TEST_F(RendererTest, CameraLayerMaskAndObjectLayer) {
    box->Owner().SetLayer(8);
    // The mask has every bit set except bit 8, the layer the box was just put on.
    camera->cullingMask = LayerMask{~(1u << 8)};
    EXPECT_EQ(R(Frame(), W / 2, H / 2), 0);
    camera->cullingMask = LayerMask::Everything();
    EXPECT_EQ(R(Frame(), W / 2, H / 2), 255);
}

TEST_F(RendererTest, FlashlightParentedToTheCameraFollowsIt) {
    box->unlit = false;
    box->color = Color{1, 1, 1, 1};
    // The box becomes a wall 20 m wide, so it still fills the middle of the view after the camera
    // turns: at 4 m, 20 degrees shifts the aim by only about 1.5 m.
    box->Transform().SetLocalScale({20, 20, 1});
    // With all three ambient colours black, the flashlight is the only source of light and unlit
    // parts of the wall can be tested as dark.
    renderer->Settings().ambientSkyColor = renderer->Settings().ambientEquatorColor =
        renderer->Settings().ambientGroundColor = Color{0, 0, 0, 1};
    SceneObject* flashlight = runtime.CreateObject("Flashlight", cameraObject);
    Light* light = flashlight->AddComponent<Light>();
    light->type = LightType::Spot;
    light->spotAngle = 20.0f;
    light->range = 20.0f;
    light->intensity = 2.0f;
    Bitmap ahead = Frame();
    EXPECT_GT(Luma(ahead, W / 2, H / 2), 0.5f);
    cameraObject->Transform().SetRotation(math::FromEuler({0, 20, 0}));  // turn right: the spot moves with the view
    Bitmap turned = Frame();
    EXPECT_GT(Luma(turned, W / 2, H / 2), 0.5f) << "still lit where the camera looks";
    EXPECT_LT(Luma(turned, W / 2 - 50, H / 2), 0.05f) << "where it looked before, left of the view, is dark now";
    light->SetEnabled(false);
    EXPECT_LT(Luma(Frame(), W / 2, H / 2), 0.02f);
}

TEST_F(RendererTest, QualityLevelChoosesThePipelineRenderScale) {
    renderer->Quality().SetQualityLevel(0, true);
    // The target size is read after a frame has run with the new level. Level 0 gives 128 of 160
    // pixels, a scale of 0.8.
    Frame();
    EXPECT_EQ(renderer->Server().SceneTargetWidth(), 128);
    // This changes the pipeline of the current level only: 0.5 gives 80 by 60, yet level 2 below
    // draws at the full 160 again.
    renderer->CurrentPipeline().SetRenderScale(0.5f);
    Frame();
    EXPECT_EQ(renderer->Server().SceneTargetWidth(), 80);
    EXPECT_EQ(renderer->Server().SceneTargetHeight(), 60);
    renderer->Quality().SetQualityLevel(2, true);
    Frame();
    EXPECT_EQ(renderer->Server().SceneTargetWidth(), 160);
}

TEST_F(RendererTest, SettingsFogAndFarClipChangeTheImage) {
    // White gives the box a green channel, which the blue background lacks, so green measures how
    // much of the box is seen.
    box->color = Color{1, 1, 1, 1};
    EXPECT_EQ(G(Frame(), W / 2, H / 2), 255);
    renderer->Settings().fog = true;
    renderer->Settings().fogColor = Color{0, 0, 0, 1};
    renderer->Settings().fogDensity = 0.3f;
    EXPECT_LT(G(Frame(), W / 2, H / 2), 100);
    // Fog goes off first, so that the green lost next can come only from the clip plane at 2 m, in
    // front of the box at 4 m.
    renderer->Settings().fog = false;
    camera->farClipPlane = 2.0f;
    EXPECT_EQ(G(Frame(), W / 2, H / 2), 0) << "beyond the far clip plane";
}

TEST_F(RendererTest, ClosedPortalHidesItsRoomFromOutside) {
    SceneObject* door = runtime.CreateObject("Door");
    door->Transform().SetPosition({0, 0, 2});  // forward +Z: the room is beyond it
    OcclusionPortal* portal = door->AddComponent<OcclusionPortal>();
    PortalOcclusion* occlusion = door->AddComponent<PortalOcclusion>();
    occlusion->hides = {Ref<SceneObject>(&box->Owner())};
    portal->SetOpen(false);
    EXPECT_EQ(R(Frame(), W / 2, H / 2), 0);
    // The portal stays closed. The camera at z 2.5 is past the door at z 2, so the box shows again
    // because of the side the camera is on.
    cameraObject->Transform().SetPosition({0, 0, 2.5f});  // step into the room
    EXPECT_EQ(R(Frame(), W / 2, H / 2), 255);
    cameraObject->Transform().SetPosition({0, 0, 0});
    portal->SetOpen(true);
    EXPECT_EQ(R(Frame(), W / 2, H / 2), 255);
    // The portal is closed again from the outside, the state that hid the box at first, so only
    // the disabled component can explain why it is drawn.
    portal->SetOpen(false);
    occlusion->SetEnabled(false);
    EXPECT_EQ(R(Frame(), W / 2, H / 2), 255) << "without its PortalOcclusion a portal hides nothing";
}

TEST_F(RendererTest, ParticleEffectBillboardsAreDrawn) {
    // The red box stands behind the dust and would add red to the centre pixel.
    box->SetEnabled(false);
    SceneObject* dust = runtime.CreateObject("Dust");
    dust->Transform().SetPosition({0, 0, 3});
    ParticleEffect* effect = dust->AddComponent<ParticleEffect>();
    // One burst particle with no speed and no further emission stays at the centre of the view.
    // Equal start and end values make its size and colour independent of its age.
    effect->startSpeed = 0.0f;
    effect->burstCount = 1;
    effect->emissionRate = 0.0f;
    effect->startSize = effect->endSize = 1.0f;
    effect->startColor = effect->endColor = Color{1, 1, 0, 1};
    effect->Play();
    Bitmap image = Frame();
    EXPECT_GT(R(image, W / 2, H / 2), 200);
    EXPECT_GT(G(image, W / 2, H / 2), 200);
}

TEST_F(RendererTest, UiCanvasIsDrawnOverTheWorldBySortOrder) {
    UiSystem* ui = runtime.AddModule<UiSystem>(runtime);
    // Same size as the render output, so panel sizes in canvas units can be compared with pixels.
    ui->SetScreenSize({W, H});
    // Each panel gets a canvas of its own, because the sort order is set on the canvas. The Image
    // is returned so that the test can switch it off later.
    auto addPanel = [&](const char* name, int sortOrder, Color color, Vec2 size) {
        SceneObject* canvasObject = runtime.CreateObject(name);
        Canvas* canvas = canvasObject->AddComponent<Canvas>();
        canvas->sortOrder = sortOrder;
        canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
        canvasObject->AddComponent<RectTransform>();
        SceneObject* panel = runtime.CreateObject(std::string(name) + "Panel", canvasObject);
        RectTransform* rt = panel->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        Image* image = panel->AddComponent<Image>();
        image->color = color;
        return image;
    };
    // The top canvas is created first, so creation order alone would put it underneath.
    addPanel("Top", 5, Color{0, 1, 0, 1}, {40, 40});
    Image* below = addPanel("Below", 0, Color{1, 1, 1, 1}, {100, 80});
    Bitmap image = Frame();
    EXPECT_EQ(G(image, W / 2, H / 2), 255);
    EXPECT_EQ(R(image, W / 2, H / 2), 0) << "the canvas with the higher sort order is on top";
    // 35 pixels from the centre is outside the green panel (half width 20) but inside the white
    // one (half width 50).
    EXPECT_EQ(B(image, W / 2 + 35, H / 2), 255);
    EXPECT_EQ(R(image, W / 2 + 35, H / 2), 255) << "the white panel covers the red box";
    below->SetEnabled(false);
    EXPECT_EQ(R(Frame(), W / 2 + 35, H / 2), 0) << "a hidden image is not drawn";
}

TEST_F(RendererTest, ScreenshotRequestWritesTheNextFrame) {
    const std::string path = ::testing::TempDir() + "renderer_request.png";
    // A file left by an earlier run would let the check below pass without any screenshot.
    std::remove(path.c_str());
    renderer->RequestScreenshot(path);
    Frame();
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::remove(path.c_str());
}

TEST(RendererHeadlessTest, CollectsButDoesNotDrawWithoutGl) {
    Runtime runtime;
    Renderer* renderer = runtime.AddModule<Renderer>(runtime);
    renderer->SetOutputSize(200, 100);
    SceneObject* o = runtime.CreateObject("Cam");
    o->AddComponent<Camera>();
    // A texture that was never loaded does not keep the renderer out of the frame.
    o->AddComponent<MeshRenderer>()->texture = "never_loaded";
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(renderer->FramesDrawn(), 1);
    EXPECT_EQ(renderer->Server().SceneTargetWidth(), 200) << "sizes follow the current level (Medium, scale 1)";
    RenderFrame frame;
    // BuildFrame collects from the live components into the caller's frame, so its contents can be
    // checked without drawing.
    renderer->BuildFrame(frame);
    EXPECT_EQ(frame.cameras.size(), 1u);
    EXPECT_EQ(frame.instances.size(), 1u);
    EXPECT_FALSE(renderer->Screenshot("/tmp/headless.png"));
}

}  // namespace
}  // namespace engine
