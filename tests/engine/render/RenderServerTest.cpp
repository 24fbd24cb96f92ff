/*
 * Draws small scenes through a RenderServer, reads the picture back and compares chosen pixels,
 * sizes, log lines and draw statistics with values worked out by hand. Tests that need GL share
 * one server and context, so textures they create are destroyed at the end, and each builds its
 * own RenderFrame from a blue-clearing camera and boxes. The frame only points at its materials,
 * which therefore live in the test beside it. Pixels are read after Render and show the last frame
 * drawn. The two headless tests at the end need no context and check how the server behaves
 * without one.
 */
#include "engine/render/RenderServer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/DemoRoom.h"
#include "engine/render/Font.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Mesh.h"
#include "GlTestContext.h"
#include "tests/support/ScratchDir.h"

namespace engine {
namespace {

using test::B;
using test::G;
using test::Luma;
using test::R;

// The window size for nearly every test. Bitmap row 0 is the top, while overlay coordinates count
// up from the bottom, hence the many H - y below.
constexpr int W = 160, H = 120;

// A camera at the origin looking +Z, clearing to blue.
CameraView BlueCamera() {
    // Pure blue marks a pixel no surface has covered: red and green are 0 there, so red, green or
    // grey boxes are easily told from it.
    CameraView c;
    c.clear = CameraClear::SolidColor;
    c.background = Color{0, 0, 1, 1};
    c.farClip = 100.0f;
    return c;
}

// The box is a unit cube scaled by size, so its front face lies at p.z - size / 2: a box of size 6
// at z = 20 starts at z = 17. The material is borrowed and must outlive the render.
MeshInstance BoxAt(const Vec3& p, const Material* m, int layer = 0, float size = 1.0f) {
    MeshInstance i;
    i.mesh = Mesh::Primitive("Box");
    i.localToWorld = math::TRS(p, math::Identity(), Vec3(size));
    i.material = m;
    i.layer = layer;
    return i;
}

// Renders one frame and returns it at window size, whatever the scale. The pipeline settings start
// from their defaults on each call, so tests that set a light limit or static merging call Render
// themselves.
Bitmap Draw(RenderServer& server, const RenderFrame& frame, float scale = 1.0f, const OverlayList& overlay = {}) {
    RenderPipelineSettings pipeline;
    pipeline.SetRenderScale(scale);
    server.Render(frame, overlay, W, H, pipeline);
    return server.ReadPixels();
}

TEST(RenderServerTest, RedBoxInFrontOfBlueClearColour) {
    SHUTIN_REQUIRE_GL();
    Material red{Color{1, 0, 0, 1}};
    // Unlit keeps ambient and lights out of the result, so the centre can be compared with exactly
    // 255 and 0.
    red.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    frame.instances.push_back(BoxAt({0, 0, 4}, &red));
    Bitmap image = Draw(*server, frame);
    ASSERT_EQ(image.width, W);
    ASSERT_EQ(image.height, H);
    EXPECT_FALSE(image.IsUniform());
    EXPECT_EQ(R(image, W / 2, H / 2), 255);
    EXPECT_EQ(B(image, W / 2, H / 2), 0);
    EXPECT_EQ(B(image, 2, 2), 255);
    EXPECT_EQ(R(image, 2, 2), 0);
    EXPECT_EQ(B(image, W - 3, H - 3), 255);
}

// Each box is off the centre along one axis only. With an axis flipped or swapped, the sampled
// pixel would show the blue background, whose red and green are both 0.
TEST(RenderServerTest, RightOfTheCameraIsRightOnScreenAndUpIsUp) {
    SHUTIN_REQUIRE_GL();
    Material red{Color{1, 0, 0, 1}}, green{Color{0, 1, 0, 1}};
    red.unlit = green.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    frame.instances.push_back(BoxAt({1.2f, 0, 5}, &red, 0, 0.5f));
    frame.instances.push_back(BoxAt({0, 1.2f, 5}, &green, 0, 0.5f));
    Bitmap image = Draw(*server, frame);
    EXPECT_GT(R(image, W / 2 + 30, H / 2), 200);  // +X is right
    EXPECT_GT(G(image, W / 2, H / 2 - 30), 200);  // +Y is up (image rows count down)
}

TEST(RenderServerTest, RenderScaleSetsTheOffscreenTargetSize) {
    SHUTIN_REQUIRE_GL();
    struct Case {
        float scale;
        int width, height;
    };
    // Sizes are the window times the clamped scale: 0.45 gives 160 * 0.45 = 72 by 120 * 0.45 = 54,
    // and 0.01 is raised to 0.1, giving 16 by 12.
    const Case cases[] = {{1.0f, 160, 120}, {0.5f, 80, 60}, {0.45f, 72, 54}, {2.0f, 320, 240},
                          {5.0f, 320, 240} /* clamped to 2 */, {0.01f, 16, 12} /* clamped to 0.1 */};
    Material red{Color{1, 0, 0, 1}};
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    frame.instances.push_back(BoxAt({0, 0, 4}, &red));
    for (const Case& c : cases) {
        Bitmap image = Draw(*server, frame, c.scale);
        EXPECT_EQ(server->SceneTargetWidth(), c.width) << "scale " << c.scale;
        EXPECT_EQ(server->SceneTargetHeight(), c.height) << "scale " << c.scale;
        EXPECT_EQ(image.width, W) << "the output keeps the window size";
        EXPECT_EQ(B(image, 3, 3), 255) << "scale " << c.scale;
    }
}

TEST(RenderServerTest, LowRenderScaleBlursEdges) {
    SHUTIN_REQUIRE_GL();
    Material red{Color{1, 0, 0, 1}};
    red.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    frame.instances.push_back(BoxAt({0.13f, 0.07f, 4}, &red));
    // Counts pixels holding both red and blue. Box and background are each pure in one of them, so
    // a mixture can only come from blending across the box's edge. At scale 0.25 the target is 40
    // x 30, and each of its pixels is spread over 4 x 4 of the window.
    auto mixedPixels = [](const Bitmap& im) {
        int n = 0;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                if (R(im, x, y) > 10 && B(im, x, y) > 10) ++n;
        return n;
    };
    EXPECT_GT(mixedPixels(Draw(*server, frame, 0.25f)), mixedPixels(Draw(*server, frame, 1.0f)));
}

TEST(RenderServerTest, FogPullsDistantSurfacesToTheFogColour) {
    SHUTIN_REQUIRE_GL();
    Material white{Color{1, 1, 1, 1}};
    white.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    frame.instances.push_back(BoxAt({0, 0, 20}, &white, 0, 6.0f));
    Bitmap clear = Draw(*server, frame);
    // The surface and the fog both have full green, so green stays 255 at any mixture and only red
    // shows how much of the surface is left.
    frame.settings.fog = true;
    frame.settings.fogColor = Color{0, 1, 0, 1};
    frame.settings.fogDensity = 0.1f;
    Bitmap fogged = Draw(*server, frame);
    EXPECT_EQ(G(clear, W / 2, H / 2), 255);
    EXPECT_EQ(R(clear, W / 2, H / 2), 255);
    // The front face is 17 away: exp(-1.7) is about 0.18, and 0.18 * 255 is about 47, under the
    // limit of 60.
    EXPECT_LT(R(fogged, W / 2, H / 2), 60) << "exp(-0.1 * 17) leaves about 18% of the surface";
    EXPECT_EQ(G(fogged, W / 2, H / 2), 255);
    frame.settings.fogMode = FogMode::ExponentialSquared;
    Bitmap squared = Draw(*server, frame);
    // With the squared mode the exponent is 1.7 * 1.7 = 2.89, leaving about 6% of the surface.
    // Squaring darkens red here only because density times distance is above 1; nearer than 10
    // units it would thin the fog instead.
    EXPECT_LT(R(squared, W / 2, H / 2), R(fogged, W / 2, H / 2));
}

TEST(RenderServerTest, FlashlightLightsWhatItPointsAt) {
    SHUTIN_REQUIRE_GL();
    Material wall{Color{0.8f, 0.8f, 0.8f, 1}};
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    // The same colour for sky, equator and ground makes the ambient light independent of which way
    // a face looks.
    frame.settings.ambientSkyColor = frame.settings.ambientEquatorColor = frame.settings.ambientGroundColor =
        Color{0.05f, 0.05f, 0.05f, 1};
    frame.instances.push_back(BoxAt({0, 0, 6}, &wall, 0, 8.0f));
    // The wall's front face is at z = 2. This picture without lights is the baseline for both
    // later ones.
    Bitmap dark = Draw(*server, frame);
    LightData spot;
    spot.type = LightType::Spot;
    spot.direction = {0, 0, 1};
    spot.range = 10.0f;
    spot.spotAngle = 30.0f;
    spot.intensity = 2.0f;
    frame.lights.push_back(spot);
    Bitmap lit = Draw(*server, frame);
    EXPECT_GT(Luma(lit, W / 2, H / 2), Luma(dark, W / 2, H / 2) + 0.3f);
    EXPECT_NEAR(Luma(lit, 4, 4), Luma(dark, 4, 4), 0.02f) << "outside the cone stays dark";
    // A range of 1 ends before the wall at z = 2, so the centre must fall back to the ambient-only
    // value.
    frame.lights[0].range = 1.0f;  // the wall is out of reach
    Bitmap shortRange = Draw(*server, frame);
    EXPECT_NEAR(Luma(shortRange, W / 2, H / 2), Luma(dark, W / 2, H / 2), 0.02f);
}

TEST(RenderServerTest, PointAndDirectionalLightsBrightenAndLightCountIsBounded) {
    SHUTIN_REQUIRE_GL();
    Material grey{Color{0.5f, 0.5f, 0.5f, 1}};
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    // Black ambient means that with no light allowed the wall must come out black, so any
    // brightness below is from the lights alone.
    frame.settings.ambientSkyColor = frame.settings.ambientEquatorColor = frame.settings.ambientGroundColor =
        Color{0, 0, 0, 1};
    frame.instances.push_back(BoxAt({0, 0, 5}, &grey, 0, 4.0f));
    LightData sun;
    sun.type = LightType::Directional;
    sun.direction = {0, 0, 1};
    sun.intensity = 1.0f;
    frame.lights.push_back(sun);
    LightData bulb;
    bulb.position = {0, 0, 1};
    bulb.range = 5.0f;
    bulb.intensity = 1.0f;
    frame.lights.push_back(bulb);
    RenderPipelineSettings pipeline;
    // The same two lights are in the frame for each call; only the limit changes. A limit of 1
    // leaves the sun, as directional lights are chosen first, and 2 adds the bulb, which is 2
    // units from the wall's front face.
    auto lumaWith = [&](int maxLights) {
        pipeline.SetMaxLightsPerObject(maxLights);
        server->Render(frame, {}, W, H, pipeline);
        Bitmap im = server->ReadPixels();
        return Luma(im, W / 2, H / 2);
    };
    float none = lumaWith(0), one = lumaWith(1), two = lumaWith(2);
    EXPECT_LT(none, 0.02f);
    EXPECT_GT(one, none + 0.3f);
    EXPECT_GT(two, one + 0.05f);
}

// A draw's program may have more point-light slots than the draw has point
// lights (see LitVariant::PointSlots); the unused ones, between its point
// and spot lights, must add nothing and leave the spot lights where the
// program reads them: the lights' pictures add up as light does.
TEST(RenderServerTest, LightsAddUpWhateverSlotsTheirProgramHas) {
    SHUTIN_REQUIRE_GL();
    Material wall{Color{0.6f, 0.6f, 0.6f, 1}};
    wall.smoothness = 0.5f;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    frame.settings.ambientSkyColor = frame.settings.ambientEquatorColor = frame.settings.ambientGroundColor =
        Color{0.05f, 0.05f, 0.05f, 1};
    frame.instances.push_back(BoxAt({0, 0, 6}, &wall, 0, 8.0f));
    LightData bulb;
    bulb.position = {-0.8f, 0.3f, 1.0f};
    bulb.range = 6.0f;
    // Both lights are dim on purpose of the sum: a channel that reached 255 would be clamped, and
    // the pictures would no longer add up.
    bulb.intensity = 0.25f;
    LightData spot;
    spot.type = LightType::Spot;
    spot.position = {0.8f, 0.0f, 0.0f};
    spot.direction = {0, 0, 1};
    spot.range = 10.0f;
    spot.spotAngle = 50.0f;
    spot.intensity = 0.35f;
    RenderPipelineSettings pipeline;
    pipeline.SetMaxLightsPerObject(8);
    // Replaces only the frame's lights, so wall, camera, ambient and light limit are the same in
    // all four pictures.
    auto drawWith = [&](std::vector<LightData> lights) {
        frame.lights = std::move(lights);
        server->Render(frame, {}, W, H, pipeline);
        return server->ReadPixels();
    };
    const Bitmap none = drawWith({}), bulbOnly = drawWith({bulb}), spotOnly = drawWith({spot});
    // The spot is submitted first although point lights come before spots in the program's slots,
    // so the regrouping by type is exercised too.
    const Bitmap both = drawWith({spot, bulb});
    // The spot lights the right of the view, the bulb the left.
    ASSERT_GT(Luma(spotOnly, W * 3 / 4, H / 2), Luma(none, W * 3 / 4, H / 2) + 0.1f);
    // Without these two checks a light that did nothing would satisfy the sum below just as well.
    ASSERT_GT(Luma(bulbOnly, W / 4, H / 2), Luma(none, W / 4, H / 2) + 0.1f);
    int wrong = 0;
    // Samples a grid of 20 by 15 points in three channels, 900 comparisons in all.
    for (int y = 4; y < H; y += 8) {
        for (int x = 4; x < W; x += 8) {
            for (auto channel : {R, G, B}) {
                // Both single-light pictures contain the ambient light, so it is taken off once:
                // with 8 for none, 60 for the bulb and 40 for the spot, both together should give
                // 92. The four values are each rounded to whole steps, which can add up to an
                // error of 2, so 3 is allowed.
                const int expected = channel(bulbOnly, x, y) + channel(spotOnly, x, y) - channel(none, x, y);
                wrong += std::abs(channel(both, x, y) - expected) > 3;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Programs kept between runs: a second server on the same folder draws from
// the kept programs what the first compiled, and a file the driver refuses
// (damaged here) is said once by name, compiled again and written anew; a
// link or a folder in a file's place is neither read nor written through.
TEST(RenderServerTest, KeptProgramsDrawTheSamePictureAndADamagedOneIsRebuilt) {
    SHUTIN_REQUIRE_GL();
    const ScratchDir scratch("program-cache");
    const std::filesystem::path folder = scratch.Path() / "programs";
    Material wood{Color{0.6f, 0.45f, 0.3f, 1}};
    wood.pattern = MaterialPattern::Wood;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    frame.instances.push_back(BoxAt({0, 0, 6}, &wood, 0, 8.0f));
    LightData bulb;
    bulb.position = {0, 0.3f, 1};
    bulb.range = 6.0f;
    frame.lights.push_back(bulb);
    // Each call is a new run: a fresh server on the same folder, drawn once and shut down. The
    // folder is set before Initialize. The check inside is an EXPECT because gtest's ASSERT macros
    // return nothing and cannot be used in a lambda that returns a picture.
    auto drawWithCache = [&] {
        RenderServer cached;
        cached.SetProgramCacheFolder(folder.string());
        EXPECT_TRUE(cached.Initialize());
        const Bitmap im = Draw(cached, frame);
        cached.Shutdown();
        return im;
    };
    // The shared server's picture is the reference for all cached runs, compared byte for byte.
    const Bitmap compiled = Draw(*server, frame);
    const Bitmap first = drawWithCache();
    std::vector<std::filesystem::path> files;
    // Listed after the first cached run, which fills the folder. The order of a directory listing
    // is unspecified, so files[0] and files[1] may be any of the programs.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    ASSERT_GE(files.size(), 4u) << "the depth, sky, overlay and lit programs are kept";
    const Bitmap loaded = drawWithCache();
    EXPECT_EQ(loaded.rgba, compiled.rgba);
    EXPECT_EQ(first.rgba, compiled.rgba);
    // Truncates each file to these 13 bytes. The size check of more than 100 bytes further down
    // can then pass only if the file was written again.
    for (const auto& file : files) std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a program";
    // Capturing starts after the earlier runs, so the lines searched here belong to the rebuild
    // alone.
    LogCapture log;
    const Bitmap rebuilt = drawWithCache();
    EXPECT_EQ(rebuilt.rgba, compiled.rgba);
    EXPECT_TRUE(log.Contains("'" + files[0].string() + "'"));
    EXPECT_FALSE(log.ContainsError("Renderer:"));
    for (const auto& file : files) EXPECT_GT(std::filesystem::file_size(file), 100u) << file << " is written anew";

    const std::filesystem::path outside = scratch.Path() / "not-a-cache-file";
    std::ofstream(outside) << "keep";
    // The name has to be free first: create_symlink fails when something already exists at that
    // path.
    std::filesystem::remove(files[0]);
    std::filesystem::create_symlink(outside, files[0]);
    std::filesystem::remove(files[1]);
    std::filesystem::create_directory(files[1]);
    EXPECT_EQ(drawWithCache().rgba, compiled.rgba);
    std::ifstream kept(outside);
    // Had the server written through the link, this text would have been replaced by a program.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    for (const auto& file : {files[0], files[1]}) {
        // symlink_status looks at the entry itself. Following the link instead would report its
        // target, a regular file, and a link left in place would go unnoticed.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) << file;
        EXPECT_GT(std::filesystem::file_size(file), 100u) << file << " is written anew";
    }
}

TEST(RenderServerTest, AmbientTrilightDependsOnTheSurfaceFacing) {
    SHUTIN_REQUIRE_GL();
    Material white{Color{1, 1, 1, 1}};
    RenderFrame frame;
    CameraView cam = BlueCamera();
    cam.position = {0, 3, 0};
    // From (0, 3, 0) the centre ray goes down and forward equally and meets y = 1, z = 2, the
    // upper front edge of the box. Rows above the centre therefore show the top face and rows
    // below it the front face.
    cam.rotation = math::FromEuler({45, 0, 0});  // looking down at the top of the box
    frame.cameras.push_back(cam);
    frame.settings.ambientSkyColor = Color{1, 0, 0, 1};
    frame.settings.ambientEquatorColor = Color{0, 1, 0, 1};
    frame.settings.ambientGroundColor = Color{0, 0, 0, 1};
    frame.instances.push_back(BoxAt({0, 0, 3}, &white, 0, 2.0f));
    Bitmap im = Draw(*server, frame);
    // The top face (normal up) shows the sky colour, the front face the equator colour.
    EXPECT_GT(R(im, W / 2, H / 2 - 10), 200);
    EXPECT_LT(G(im, W / 2, H / 2 - 10), 40);
    EXPECT_GT(G(im, W / 2, H - 30), 200);
}

TEST(RenderServerTest, CullingMaskHidesALayer) {
    SHUTIN_REQUIRE_GL();
    Material red{Color{1, 0, 0, 1}};
    red.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    frame.instances.push_back(BoxAt({0, 0, 4}, &red, 8));
    EXPECT_EQ(R(Draw(*server, frame), W / 2, H / 2), 255);
    // Only the bit of the box's layer is cleared. The statistics read below describe this last
    // render, in which the box counts as one culled instance.
    frame.cameras[0].cullingMask = ~(1u << 8);
    Bitmap hidden = Draw(*server, frame);
    EXPECT_EQ(R(hidden, W / 2, H / 2), 0);
    EXPECT_EQ(B(hidden, W / 2, H / 2), 255);
    EXPECT_EQ(server->LastStats().instancesCulled, 1);
}

TEST(RenderServerTest, HandCameraDrawsItsLayerOverTheWorld) {
    SHUTIN_REQUIRE_GL();
    constexpr int HandLayer = 9;
    Material red{Color{1, 0, 0, 1}}, green{Color{0, 1, 0, 1}};
    red.unlit = green.unlit = true;
    RenderFrame frame;
    CameraView world = BlueCamera();
    world.cullingMask = ~(1u << HandLayer);
    CameraView hand = BlueCamera();
    hand.clear = CameraClear::DepthOnly;
    hand.cullingMask = 1u << HandLayer;
    hand.depth = 1.0f;
    // The hand camera has the higher depth and must come second. Were it drawn first, the world
    // camera's colour clear and wall would cover its box.
    frame.cameras = {hand, world};  // drawn by depth, not list order
    frame.instances.push_back(BoxAt({0, 0, 2}, &red, 0, 2.0f));           // a wall right in front
    frame.instances.push_back(BoxAt({0, 0, 6}, &green, HandLayer, 0.5f));  // behind it, on the hand layer
    Bitmap im = Draw(*server, frame);
    EXPECT_GT(G(im, W / 2, H / 2), 200) << "the hand camera cleared depth, so its layer shows over the wall";
    // The wall still shows to the left of the hand's box, so the second camera cleared depth but
    // kept the colours.
    EXPECT_GT(R(im, W / 2 - 40, H / 2), 200);
}

TEST(RenderServerTest, ClosedPortalHidesTheRoomBehindIt) {
    SHUTIN_REQUIRE_GL();
    Material red{Color{1, 0, 0, 1}};
    red.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    MeshInstance box = BoxAt({0, 0, 6}, &red);
    // Portals name what they hide by id, so this must match the entry in the portal's list.
    box.id = 42;
    frame.instances.push_back(box);
    OcclusionPortalData portal;
    portal.position = {0, 0, 3};
    portal.normal = {0, 0, 1};  // the hidden room is beyond z = 3
    portal.open = false;
    portal.hides = {42};
    frame.portals.push_back(portal);
    EXPECT_EQ(R(Draw(*server, frame), W / 2, H / 2), 0);
    // Same frame, same camera: opening the portal alone brings the box back.
    frame.portals[0].open = true;
    EXPECT_EQ(R(Draw(*server, frame), W / 2, H / 2), 255);
}

// Static boxes drawn as one merged mesh; a box taken away or moved shows so
// in the very next frame, and the merge's buffers are let go.
TEST(RenderServerTest, MergedStaticBoxesFollowEveryChangeAtOnce) {
    SHUTIN_REQUIRE_GL();
    Material red{Color{1, 0, 0, 1}};
    red.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    // Boxes 1, 2 and 3 stand at x = -1.5, 0 and 1.5 and share one material; all are marked static.
    for (int i = 0; i < 3; ++i) {
        MeshInstance box = BoxAt({1.5f * static_cast<float>(i - 1), 0, 6}, &red);
        box.id = static_cast<uint64_t>(i + 1);
        box.isStatic = true;
        frame.instances.push_back(box);
    }
    RenderPipelineSettings merging;
    merging.SetMergeStatic(true);
    // Sample columns 54 and 106 fall on the outer boxes, and row 34 on the place where the right
    // one is lifted to.
    constexpr int left = W / 2 - 26, right = W / 2 + 26, up = H / 2 - 26;
    auto draw = [&] {
        server->Render(frame, {}, W, H, merging);
        return server->ReadPixels();
    };
    Bitmap image = draw();
    // One draw call for three instances shows that the boxes really were merged, so the change
    // below starts from a merge.
    EXPECT_EQ(server->LastStats().drawCalls, 1);
    EXPECT_EQ(server->LastStats().instancesDrawn, 3);
    EXPECT_EQ(R(image, left, H / 2), 255);
    EXPECT_EQ(R(image, right, H / 2), 255);

    frame.instances.erase(frame.instances.begin());  // the left one smashed
    // After the erase, index 0 is the middle box and index 1 is the former third, so the order of
    // these two lines matters.
    frame.instances[1].localToWorld = math::TRS({1.5f, 1.5f, 6}, math::Identity(), Vec3(1.0f));  // the right one lifted
    image = draw();
    EXPECT_EQ(R(image, left, H / 2), 0);
    EXPECT_EQ(B(image, left, H / 2), 255);
    EXPECT_EQ(R(image, W / 2, H / 2), 255);
    EXPECT_EQ(R(image, right, H / 2), 0);
    EXPECT_EQ(R(image, right, up), 255);
    // The two remaining boxes now take a draw call each.
    EXPECT_EQ(server->LastStats().drawCalls, 2);
}

TEST(RenderServerTest, SkyboxClearShowsTheGradient) {
    SHUTIN_REQUIRE_GL();
    RenderFrame frame;
    CameraView cam = BlueCamera();
    cam.clear = CameraClear::Skybox;
    frame.cameras.push_back(cam);
    frame.settings.skyTopColor = Color{1, 0, 0, 1};
    frame.settings.skyHorizonColor = Color{0, 1, 0, 1};
    frame.settings.skyBottomColor = Color{0, 0, 1, 1};
    Bitmap im = Draw(*server, frame);
    // The camera looks level, so the middle row is the horizon, green here. Rows above lean to red
    // and rows below to blue.
    EXPECT_GT(G(im, W / 2, H / 2), 200) << "the horizon is in the middle";
    EXPECT_GT(R(im, W / 2, 0), G(im, W / 2, 0) / 2) << "redder towards the top";
    EXPECT_GT(B(im, W / 2, H - 1), 60) << "bluer towards the bottom";
    frame.settings.fog = true;
    frame.settings.fogColor = Color{1, 1, 1, 1};
    Bitmap fogged = Draw(*server, frame);
    // The horizon colour has no red and the fog is white, so high red at the middle can only come
    // from the fog.
    EXPECT_GT(R(fogged, W / 2, H / 2), 200) << "the horizon fades to the fog colour";
}

TEST(RenderServerTest, BillboardParticlesAreDrawnAndBlended) {
    SHUTIN_REQUIRE_GL();
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    ParticleBillboard p;
    p.position = {0, 0, 3};
    p.size = 1.0f;
    p.color = Color{1, 1, 0, 1};
    frame.particles.push_back(p);
    Bitmap im = Draw(*server, frame);
    EXPECT_GT(R(im, W / 2, H / 2), 200);
    EXPECT_GT(G(im, W / 2, H / 2), 200);
    // The corner lies outside the billboard and must keep the clear colour.
    EXPECT_EQ(B(im, 2, 2), 255);
}

TEST(RenderServerTest, TransparentSurfacesBlendWithWhatIsBehind) {
    SHUTIN_REQUIRE_GL();
    Material glass{Color{1, 0, 0, 0.5f}};
    glass.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    frame.instances.push_back(BoxAt({0, 0, 4}, &glass));
    Bitmap im = Draw(*server, frame);
    // Half red over blue gives 0.5 * 255 = 127.5 in both channels. One layer of glass is blended:
    // if the back of the box were blended as well, blue would drop to about 64.
    EXPECT_NEAR(R(im, W / 2, H / 2), 128, 3);
    EXPECT_NEAR(B(im, W / 2, H / 2), 127, 3);
}

TEST(RenderServerTest, ProceduralPatternsVaryOverTheSurface) {
    SHUTIN_REQUIRE_GL();
    for (MaterialPattern pattern : {MaterialPattern::Wood, MaterialPattern::Wallpaper, MaterialPattern::Tiles,
                                    MaterialPattern::Metal}) {
        Material m{Color{0.8f, 0.8f, 0.8f, 1}};
        m.pattern = pattern;
        // Without lighting or shading the base colour is even, so a brightness difference has to
        // come from the pattern.
        m.unlit = true;
        RenderFrame frame;
        frame.cameras.push_back(BlueCamera());
        frame.instances.push_back(BoxAt({0, 0, 4}, &m, 0, 3.0f));
        Bitmap im = Draw(*server, frame);
        // The bounds start crossed, lo at 1 and hi at 0, so that the first pixel sets both.
        float lo = 1, hi = 0;
        for (int x = W / 2 - 40; x < W / 2 + 40; ++x)
            for (int y = H / 2 - 30; y < H / 2 + 30; ++y) lo = std::min(lo, Luma(im, x, y)), hi = std::max(hi, Luma(im, x, y));
        EXPECT_GT(hi - lo, 0.05f) << "pattern " << static_cast<int>(pattern);
    }
}

TEST(RenderServerTest, TexturedMaterialShowsTheTexture) {
    SHUTIN_REQUIRE_GL();
    // 2 x 1: left half red, right half green.
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    TextureId texture = server->CreateTexture(2, 1, pixels, false);
    // CreateTexture returns 0 on failure; stopping here keeps the test from drawing with no
    // texture at all.
    ASSERT_NE(texture, 0u);
    Material m;
    m.texture = texture;
    m.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    MeshInstance quad;
    quad.mesh = Mesh::Primitive("Quad");
    quad.localToWorld = math::TRS({0, 0, 2}, math::Identity(), Vec3(2.0f));
    quad.material = &m;
    frame.instances.push_back(quad);
    Bitmap im = Draw(*server, frame);
    EXPECT_GT(R(im, W / 2 - 20, H / 2), 200);
    EXPECT_GT(G(im, W / 2 + 20, H / 2), 200);
    // Destroyed after the last draw that uses it, because the server outlives this test.
    server->DestroyTexture(texture);
}

// The depth pass skips back faces; what only shows its back still draws.
TEST(RenderServerTest, InsideAClosedBoxAndBehindAQuadTheSurfacesStillShow) {
    SHUTIN_REQUIRE_GL();
    Material grey{Color{0.5f, 0.5f, 0.5f, 1}};
    grey.unlit = true;
    RenderFrame inside;
    inside.cameras.push_back(BlueCamera());
    // The walls are 1.5 away on each side and the camera sees only their inner faces.
    inside.instances.push_back(BoxAt({0, 0, 0}, &grey, 0, 3.0f));  // the camera is in it, as in a wardrobe
    Bitmap im = Draw(*server, inside);
    int clear = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) clear += B(im, x, y) == 255 && R(im, x, y) == 0;
    EXPECT_EQ(clear, 0) << "the walls around the camera";

    // A quad facing away (+Z) in front of a red box: the quad hides the box.
    Material red{Color{1, 0, 0, 1}};
    red.unlit = true;
    RenderFrame behind;
    behind.cameras.push_back(BlueCamera());
    behind.instances.push_back(BoxAt({0, 0, 6}, &red));
    MeshInstance quad;
    quad.mesh = Mesh::Primitive("Quad");
    // The half turn about the up axis shows the camera the quad's back.
    quad.localToWorld = math::TRS({0, 0, 3}, math::AngleAxis(180.0f, math::Up), Vec3(2.0f));
    quad.material = &grey;
    behind.instances.push_back(quad);
    im = Draw(*server, behind);
    EXPECT_NEAR(R(im, W / 2, H / 2), 128, 2);
    // Green tells the quad apart from everything else in view, as both the red box and the blue
    // background have none.
    EXPECT_NEAR(G(im, W / 2, H / 2), 128, 2);
}

// The shading pass also skips back faces of closed meshes seen from outside.
// Where the camera's near plane cuts into a box, or a negative scale turns its
// winding over, the box must still fill the pixels it covers.
TEST(RenderServerTest, ClosedMeshesShowWhereTheNearPlaneCutsInOrAMirrorTurnsThem) {
    SHUTIN_REQUIRE_GL();
    Material grey{Color{0.5f, 0.5f, 0.5f, 1}};
    grey.unlit = true;
    // Taken from the camera rather than written out, so the cases below keep cutting into the box
    // if the default near distance changes.
    const float nearClip = BlueCamera().nearClip;
    // The first two cases put the near plane inside the box; the last two use negative scales. One
    // negative axis turns the winding over (-3 * 3 * 3 is negative), while two cancel out (-3 * -3
    // * 3 is positive), so a test for any negative scale would get the last case wrong.
    struct Case {
        const char* name;
        Vec3 position, scale;
        Quat rotation;
    } cases[] = {
        // The front face 0.4 x the near distance ahead: clipped away, the
        // inside of the far faces shows.
        {"near plane inside the front face", {0, 0, 1.5f + 0.4f * nearClip}, Vec3(3.0f), math::Identity()},
        // Turned 45 degrees: its front edge 0.5 x the near distance ahead.
        {"near plane cutting an edge", {0, 0, 1.5f * std::sqrt(2.0f) + 0.5f * nearClip}, Vec3(3.0f),
         math::AngleAxis(45.0f, math::Up)},
        {"mirrored", {0, 0, 4}, {-3.0f, 3.0f, 3.0f}, math::Identity()},
        {"mirrored twice, turned", {0, 0, 4}, {-3.0f, -3.0f, 3.0f}, math::AngleAxis(30.0f, math::Up)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame frame;
        frame.cameras.push_back(BlueCamera());
        MeshInstance box = BoxAt({0, 0, 0}, &grey);
        box.localToWorld = math::TRS(c.position, c.rotation, c.scale);
        frame.instances.push_back(box);
        const Bitmap im = Draw(*server, frame);
        EXPECT_NEAR(R(im, W / 2, H / 2), 128, 2);
        // Blue near 128 also rules out a hole, where the background would read 255.
        EXPECT_NEAR(B(im, W / 2, H / 2), 128, 2);
    }
    // Lit by a light at the camera, a mirrored box shows the same near face
    // as the plain one (not its far face, which is further from the light).
    Material lit{Color{0.8f, 0.8f, 0.8f, 1}};
    LightData light;
    light.type = LightType::Point;
    light.position = {0, 0, 0};
    light.range = 8.0f;
    light.intensity = 1.0f;
    // The near face is 2.5 from the light and the far face 5.5. Both are within the range of 8, so
    // a draw showing the wrong face would not be black, only dimmer, and the comparison by
    // brightness finds it.
    auto litBox = [&](const Vec3& scale) {
        RenderFrame frame;
        frame.cameras.push_back(BlueCamera());
        frame.lights.push_back(light);
        MeshInstance box = BoxAt({0, 0, 0}, &lit);
        box.localToWorld = math::TRS({0, 0, 4}, math::Identity(), scale);
        frame.instances.push_back(box);
        return Luma(Draw(*server, frame), W / 2, H / 2);
    };
    const float plain = litBox(Vec3(3.0f));
    // Makes sure the light shows at all; otherwise black would match black in the next two checks.
    EXPECT_GT(plain, 0.15f);
    EXPECT_NEAR(litBox({-3.0f, 3.0f, 3.0f}), plain, 0.01f);
    EXPECT_NEAR(litBox({3.0f, -3.0f, -3.0f}), plain, 0.01f);
}

// The lit shader is built per combination of material and lights. Every
// combination must compile, and the depth pass must agree with the lit pass
// on every pixel: a wall filling the view shows no clear-colour pixel.
TEST(RenderServerTest, EveryMaterialAndLightMixDrawsEveryPixel) {
    SHUTIN_REQUIRE_GL();
    const uint8_t texel[] = {200, 180, 160, 255};
    const TextureId texture = server->CreateTexture(1, 1, texel, false);
    // Lights are typed by index: for 2, 3 and 3 the first two are directional, 2 to 4 are points
    // and 5 to 7 are spots. Their x positions run from -1.0 to 1.1 in steps of 0.3.
    auto lightsOf = [](int directional, int point, int spot) {
        std::vector<LightData> lights;
        for (int i = 0; i < directional + point + spot; ++i) {
            LightData l;
            l.type = i < directional ? LightType::Directional : i < directional + point ? LightType::Point : LightType::Spot;
            l.position = {0.3f * static_cast<float>(i) - 1.0f, 0.2f, 1.0f};
            l.direction = {0, 0, 1};
            l.range = 12.0f;
            l.spotAngle = 60.0f;
            l.intensity = 0.3f;
            lights.push_back(l);
        }
        return lights;
    };
    struct Mix {
        int directional, point, spot;
    };
    const Mix mixes[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 3, 3}};
    const FogMode fogs[] = {FogMode::Exponential, FogMode::ExponentialSquared};
    LogCapture log;
    RenderPipelineSettings pipeline;
    // The largest mix has 2 + 3 + 3 = 8 lights, so this limit drops none and the full mix is
    // drawn.
    pipeline.SetMaxLightsPerObject(8);
    for (const Mix& mix : mixes) {
        // Metal is the upper bound of the loop, so a pattern added after it in the enum is not
        // covered until the bound moves.
        for (int pattern = 0; pattern <= static_cast<int>(MaterialPattern::Metal); ++pattern) {
            for (int style = 0; style < 4; ++style) {  // lit, unlit, textured, fog
                Material m{Color{0.6f, 0.6f, 0.6f, 1}};
                m.pattern = static_cast<MaterialPattern>(pattern);
                m.smoothness = 0.5f;
                m.unlit = style == 1;
                if (style == 2) m.texture = texture;
                RenderFrame frame;
                frame.cameras.push_back(BlueCamera());
                frame.settings.fog = style == 3;
                // Even pattern numbers use the plain exponential mode and odd ones the squared
                // mode; the setting matters only for style 3, where fog is on.
                frame.settings.fogMode = fogs[pattern % 2];
                frame.settings.fogDensity = 0.05f;
                frame.lights = lightsOf(mix.directional, mix.point, mix.spot);
                // The front face is at z = 1.5 and 9 units wide, so it covers the whole view and
                // no pixel may keep the clear colour.
                frame.instances.push_back(BoxAt({0, 0, 6}, &m, 0, 9.0f));
                server->Render(frame, {}, W, H, pipeline);
                const Bitmap im = server->ReadPixels();
                int clear = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) clear += R(im, x, y) == 0 && G(im, x, y) == 0 && B(im, x, y) == 255;
                EXPECT_EQ(clear, 0) << "lights " << mix.directional << "/" << mix.point << "/" << mix.spot
                                    << ", pattern " << pattern << ", style " << style;
            }
        }
    }
    // Checked once after all mixes: an error the renderer logged for any of them fails the test,
    // even if its picture looked right.
    EXPECT_FALSE(log.ContainsError("Renderer:"));
    server->DestroyTexture(texture);
}

TEST(RenderServerTest, OverlayDrawsBySortOrderThenSubmission) {
    SHUTIN_REQUIRE_GL();
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    OverlayList overlay;
    // Quads are given as x, y, width and height. This one comes first but must end on top, so
    // submission order counts only between equal sort orders.
    overlay.AddQuad(5, {{10, 10, 50, 50}, Color{0, 1, 0, 1}});   // on top: higher sort order
    overlay.AddQuad(0, {{10, 10, 50, 50}, Color{1, 0, 0, 1}});
    overlay.AddQuad(0, {{100, 10, 20, 20}, Color{1, 1, 1, 0.5f}});  // half transparent
    overlay.AddQuad(0, {{130, 80, 20, 20}, Color{1, 1, 0, 1}});
    overlay.AddQuad(0, {{130, 80, 20, 20}, Color{1, 0, 1, 1}});   // same order: later on top
    // The view is drawn at half scale, yet the overlay coordinates still count window pixels.
    Bitmap im = Draw(*server, frame, 0.5f, overlay);
    EXPECT_GT(G(im, 30, H - 30), 200);
    EXPECT_EQ(R(im, 30, H - 30), 0);
    // Half white over blue raises red to 128 and leaves blue at 255.
    EXPECT_NEAR(R(im, 110, H - 20), 128, 3);
    EXPECT_NEAR(B(im, 110, H - 20), 255, 1);
    EXPECT_EQ(G(im, 140, H - 90), 0) << "bottom-left origin: y = 80 is 80 px above the bottom";
    // Magenta over yellow: green 0 and red 255 mean the later quad covered the earlier one
    // completely.
    EXPECT_EQ(R(im, 140, H - 90), 255);
}

// Each frame starts from whatever program the last one left bound (the
// overlay's, the exposure's): the first surface of the next frame, of the
// same shader as the last one drawn, must still be drawn with its own.
TEST(RenderServerTest, TheFrameAfterAnOverlayDrawsItsSurfacesAgain) {
    SHUTIN_REQUIRE_GL();
    Material red{Color{1, 0, 0, 1}};
    red.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    frame.instances.push_back(BoxAt({0, 0, 4}, &red));
    OverlayList overlay;
    overlay.AddQuad(0, {{2, 2, 8, 8}, Color{0, 1, 0, 1}});
    // An exposure of 1.5 would lift red beyond 1, where it is clamped, and leaves blue at 0, so
    // both settings expect the same box pixels.
    for (float exposure : {1.0f, 1.5f}) {
        SCOPED_TRACE(testing::Message() << "exposure " << exposure);
        frame.exposure = exposure;
        // The later rounds matter most: they begin with the state left by a frame that ended with
        // the same overlay.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            const Bitmap im = Draw(*server, frame, 1.0f, overlay);
            EXPECT_EQ(R(im, W / 2, H / 2), 255);
            EXPECT_EQ(B(im, W / 2, H / 2), 0);
            EXPECT_GT(G(im, 5, H - 5), 200);
        }
    }
}

// The player's brightness multiplies the 3D view (at either render scale)
// and leaves the overlay drawn over it as it is.
TEST(RenderServerTest, ExposureScalesTheViewsPixelsButNotTheOverlay) {
    SHUTIN_REQUIRE_GL();
    struct Case {
        float exposure;
        float scale;
        int grey;  // the view's grey, from 0.25 (64)
    };
    // The expected grey is 0.25 * exposure * 255, rounded: 1.5 gives 95.6, so 96, and 0.5 gives
    // 31.9, so 32.
    for (const Case c : {Case{1.0f, 1.0f, 64}, Case{2.0f, 1.0f, 128}, Case{0.5f, 1.0f, 32}, Case{1.5f, 0.5f, 96},
                         Case{2.0f, 0.5f, 128}}) {
        SCOPED_TRACE(testing::Message() << "exposure " << c.exposure << ", scale " << c.scale);
        RenderFrame frame;
        CameraView camera = BlueCamera();
        camera.background = Color{0.25f, 0.25f, 0.25f, 1};
        frame.cameras.push_back(camera);
        frame.exposure = c.exposure;
        OverlayList overlay;
        overlay.AddQuad(0, {{10, 10, 20, 20}, Color{0.5f, 0.25f, 1, 1}});
        const Bitmap im = Draw(*server, frame, c.scale, overlay);
        EXPECT_NEAR(R(im, W / 2, H / 2), c.grey, 2);
        EXPECT_NEAR(B(im, W / 2, H / 2), c.grey, 2);
        // The quad keeps 0.5, 0.25 and 1 as 128, 64 and 255 at every exposure; scaled by 2, its
        // red would read 255.
        EXPECT_NEAR(R(im, 20, H - 20), 128, 1);
        EXPECT_NEAR(G(im, 20, H - 20), 64, 1);
        EXPECT_EQ(B(im, 20, H - 20), 255);
    }
}

TEST(RenderServerTest, TextRendersPixelsInsideItsBox) {
    SHUTIN_REQUIRE_GL();
    if (!server->DefaultFont().IsLoaded()) GTEST_SKIP() << "no UI font is installed";
    RenderFrame frame;
    CameraView cam = BlueCamera();
    // On black, any pixel above 128 belongs to the text.
    cam.background = Color{0, 0, 0, 1};
    frame.cameras.push_back(cam);
    OverlayList overlay;
    OverlayText text;
    text.text = "Shut In";
    text.box = {10, 60, 140, 40};
    text.style.fontSize = 28;
    text.color = Color{1, 1, 1, 1};
    overlay.AddText(0, text);
    Bitmap im = Draw(*server, frame, 1.0f, overlay);
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            bool lit = R(im, x, y) > 128;
            // H - 1 - y turns the image row into a height above the bottom: row 20 gives 99, still
            // inside, and row 19 gives 100, outside. The lower bound of 55 allows 5 pixels below
            // the box, which starts at 60.
            bool inBox = x >= 10 && x < 150 && (H - 1 - y) >= 55 && (H - 1 - y) < 100;
            (inBox ? inside : outside) += lit ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST(RenderServerTest, FontsByNameAndTheirFallback) {
    SHUTIN_REQUIRE_GL();
    if (!server->DefaultFont().IsLoaded()) GTEST_SKIP() << "no UI font is installed";
    LogCapture log;
    FontLibrary& fonts = server->Fonts();
    const FontStack& bold = fonts.Stack("DejaVuSans-Bold");
    EXPECT_NE(&bold.Primary(), &server->DefaultFont());
    EXPECT_TRUE(bold.Primary().IsLoaded());
    // Asking twice for the same name must give the same object, not an equal copy.
    EXPECT_EQ(&fonts.Stack(""), &fonts.Stack(""));
    EXPECT_EQ(&fonts.Stack("NoSuchFace").Primary(), &server->DefaultFont());
    // The repeated request is deliberate: the fallback must work again, but the log line below may
    // appear only once.
    EXPECT_EQ(&fonts.Stack("NoSuchFace").Primary(), &server->DefaultFont());
    EXPECT_EQ(log.Count("Fonts: no font 'NoSuchFace'; using the UI font"), 1);

    // Bold text covers more pixels than regular text of the same string.
    auto litPixels = [&](const std::string& font) {
        RenderFrame frame;
        CameraView cam = BlueCamera();
        cam.background = Color{0, 0, 0, 1};
        frame.cameras.push_back(cam);
        OverlayList overlay;
        OverlayText text;
        text.text = "Shut In";
        text.font = font;
        text.box = {0, 40, W, 40};
        text.style.fontSize = 30;
        overlay.AddText(0, text);
        Bitmap im = Draw(*server, frame, 1.0f, overlay);
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += R(im, x, y) > 128 ? 1 : 0;
        return n;
    };
    // Bold has to cover over 10% more pixels. The product is formed before the division, as 11 /
    // 10 on its own is 1 in integers: 505 pixels give 5555 / 10 = 555.
    EXPECT_GT(litPixels("DejaVuSans-Bold"), litPixels("") * 11 / 10);
}

TEST(RenderServerTest, ScreenshotWritesAPngOfTheLastFrame) {
    SHUTIN_REQUIRE_GL();
    Material red{Color{1, 0, 0, 1}};
    red.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    frame.instances.push_back(BoxAt({0, 0, 4}, &red));
    Draw(*server, frame);
    const std::string path = (std::filesystem::temp_directory_path() / "shutin_render_test.png").string();
    ASSERT_TRUE(server->Screenshot(path));
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the PNG holds, which the offsets below
    // rely on.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    // Row 60, column 80: (60 * 160 + 80) * 4 = byte 38720, the red of the centre pixel.
    const unsigned char* centre = png + ((H / 2) * W + W / 2) * 4;
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(png[2], 255) << "top-left corner is the blue background";
    // stbi_load allocated the pixels, and they must go back through its own release function.
    stbi_image_free(png);
    std::remove(path.c_str());
}

TEST(RenderServerTest, DemoRoomRendersALitFoggedRoom) {
    SHUTIN_REQUIRE_GL();
    DemoRoom room;
    RenderPipelineSettings pipeline;
    pipeline.SetMaxLightsPerObject(4);
    server->Render(room.Frame(), {}, 320, 180, pipeline);
    Bitmap im = server->ReadPixels();
    EXPECT_FALSE(im.IsUniform());
    float lo = 1, hi = 0;
    // Every fourth pixel each way, 80 by 45 samples, is enough to find the brightness spread of
    // the room.
    for (int y = 0; y < im.height; y += 4)
        for (int x = 0; x < im.width; x += 4) lo = std::min(lo, Luma(im, x, y)), hi = std::max(hi, Luma(im, x, y));
    EXPECT_GT(hi - lo, 0.3f);
    // Only when the variable is set: draws the room larger and writes it to that path for a person
    // to look at. Nothing about that picture is checked.
    if (const char* out = std::getenv("SHUTIN_RENDER_TEST_SCREENSHOT")) {
        server->Render(room.Frame(), {}, 1280, 720, pipeline);
        server->Screenshot(out);
    }
}

TEST(RenderServerHeadlessTest, WithoutGlNothingDrawsButSizesAreKnown) {
    LogCapture log;
    RenderServer headless;  // never initialised
    RenderFrame frame;
    frame.cameras.push_back(BlueCamera());
    RenderPipelineSettings pipeline;
    pipeline.SetRenderScale(0.5f);
    // The target size is worked out even with no context: 200 x 100 at scale 0.5 gives 100 x 50.
    // Reading, saving and creating textures then report failure through their return values
    // instead of touching GL.
    headless.Render(frame, {}, 200, 100, pipeline);
    EXPECT_FALSE(headless.IsReady());
    EXPECT_EQ(headless.SceneTargetWidth(), 100);
    EXPECT_EQ(headless.SceneTargetHeight(), 50);
    EXPECT_TRUE(headless.ReadPixels().Empty());
    EXPECT_FALSE(headless.Screenshot("/tmp/never.png"));
    EXPECT_TRUE(log.ContainsError("nothing to write"));
    EXPECT_EQ(headless.CreateTexture(1, 1, nullptr), 0u);
}

TEST(RenderServerHeadlessTest, InitializeWithoutAContextFailsWithALogLine) {
    LogCapture log;
    RenderServer server;
    // The shared test context may be current on this thread; release is not
    // possible through the public API, so only check the no-context path in
    // a fresh thread, where no context is ever current.
    bool ok = true;
    // A GL context is current per thread, so the new thread starts with none. The join comes
    // before ok is read, and it also keeps the captured locals alive while the thread uses them.
    // As ok starts out true, the check fails unless Initialize really returned false.
    std::thread([&] { ok = server.Initialize(); }).join();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains("no OpenGL 3.3 context"));
}

}  // namespace
}  // namespace engine
