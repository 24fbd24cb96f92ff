// The renderer's front end on small frames, without GL: what each camera
// draws, in which order, with which lights and per-draw flags.
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

// A camera at the origin looking along +Z.
CameraView Forward(float depth = 0.0f) {
    // The camera's position, rotation, field of view and mask stay at their defaults. Only the far
    // plane is fixed here, and depth decides the drawing order among cameras.
    CameraView c;
    c.farClip = 100.0f;
    c.depth = depth;
    return c;
}

// The instance keeps only a pointer to the material, so the caller's Material must outlive each
// Build that uses it. Callers tell boxes apart by id, and a null material counts as opaque.
MeshInstance BoxAt(const Vec3& p, const Material* m = nullptr, uint64_t id = 0, Vec3 scale = Vec3(1.0f),
                   const char* mesh = "Box") {
    MeshInstance i;
    i.mesh = Mesh::Primitive(mesh);
    i.localToWorld = math::TRS(p, math::Identity(), scale);
    i.material = m;
    i.id = id;
    return i;
}

// Reads each id through the item's pointer to its instance, so the frame has to be alive and its
// instance list unchanged since Build.
std::vector<uint64_t> Ids(const std::vector<DrawItem>& items) {
    std::vector<uint64_t> ids;
    for (const DrawItem& d : items) ids.push_back(d.instance->id);
    return ids;
}

TEST(DrawListTest, CullsByLayerPortalAndViewAndSortsEachList) {
    const Material glass{Color{1, 1, 1, 0.5f}};
    RenderFrame frame;
    frame.cameras.push_back(Forward());
    // The two glass boxes go to the transparent list by their alpha of 0.5. The others have no
    // material and would all be opaque if none were culled.
    frame.instances = {BoxAt({0, 0, 8}, nullptr, 1), BoxAt({0, 0, 4}, nullptr, 2),
                       BoxAt({0, 0, -5}, nullptr, 3),  // behind the camera
                       BoxAt({1, 0, 6}, &glass, 4),    BoxAt({-1, 0, 9}, &glass, 5),
                       BoxAt({0, 0, 4}, nullptr, 6),   // as near as 2: after it, in the frame's order
                       BoxAt({0, 0, 5}, nullptr, 7),   // on a layer the camera leaves out
                       BoxAt({0, 0, 6}, nullptr, 8),   // behind a closed door
                       BoxAt({40, 0, 5}, nullptr, 9)}; // far off to the side
    // Index 6 holds id 7, and the mask with bit 5 cleared drops it.
    frame.instances[6].layer = 5;
    frame.cameras[0].cullingMask = ~(1u << 5);
    // The camera at z = 0 is on the near side of the closed door at z = 5.5, whose normal points
    // to +Z. Only ids in the list are hidden: box 1 at z = 8 is also beyond the door and is still
    // drawn.
    OcclusionPortalData door;
    door.position = {0, 0, 5.5f};
    door.normal = {0, 0, 1};
    door.open = false;
    door.hides = {8};
    frame.portals.push_back(door);
    frame.instances.push_back({});  // no mesh: nothing to draw, nothing culled

    DrawList list;
    list.Build(frame, RenderPipelineSettings{}, 16.0f / 9.0f);
    ASSERT_EQ(list.Views().size(), 1u);
    const DrawView& view = list.Views()[0];
    // Opaque boxes run near to far: z = 4, 4, 8. Boxes 2 and 6 tie, so the sort must keep the
    // frame's order for equal distances.
    EXPECT_EQ(Ids(view.opaque), (std::vector<uint64_t>{2, 6, 1}));
    // Transparent boxes run far to near, z = 9 before z = 6, so that each blends over what lies
    // behind it.
    EXPECT_EQ(Ids(view.transparent), (std::vector<uint64_t>{5, 4}));
    // The four culled are ids 3 (behind), 7 (layer), 8 (door) and 9 (to the side). The instance
    // without a mesh is not counted.
    EXPECT_EQ(view.culled, 4);
}

TEST(DrawListTest, CamerasInAscendingDepthEachWithItsOwnDraws) {
    RenderFrame frame;
    frame.cameras = {Forward(5), Forward(-1), Forward(2)};
    frame.cameras[0].cullingMask = 1u << 3;  // the hand camera: layer 3 only
    frame.instances = {BoxAt({0, 0, 4}, nullptr, 1), BoxAt({0, 0, 2}, nullptr, 2)};
    frame.instances[1].layer = 3;
    DrawList list;
    list.Build(frame, RenderPipelineSettings{}, 1.0f);
    ASSERT_EQ(list.Views().size(), 3u);
    // Depths 5, -1, 2 sort to -1, 2, 5, which are frame cameras 1, 2, 0. Views point at the
    // frame's own cameras, so the camera list must not be reallocated while the views are in use.
    EXPECT_EQ(list.Views()[0].camera, &frame.cameras[1]);
    EXPECT_EQ(list.Views()[1].camera, &frame.cameras[2]);
    EXPECT_EQ(list.Views()[2].camera, &frame.cameras[0]);
    EXPECT_EQ(Ids(list.Views()[0].opaque), (std::vector<uint64_t>{2, 1}));
    EXPECT_EQ(Ids(list.Views()[2].opaque), (std::vector<uint64_t>{2}));
}

// Checks the flags for five shapes under each prepass mode. The outside and mirrored flags come
// from geometry alone and must not change with the mode; only the prepass flag does.
TEST(DrawListTest, BackFacesMirroringAndThePrepassPerDraw) {
    RenderFrame frame;
    frame.cameras.push_back(Forward());
    frame.instances = {
        BoxAt({0, 0, 5}, nullptr, 1),                          // a closed box seen from outside
        BoxAt({0, 0, 0}, nullptr, 2, Vec3(10.0f)),             // a room-sized box around the camera
        BoxAt({0, 0, 0.5f}, nullptr, 3, Vec3(0.4f)),           // outside, but within the near plane's reach
        BoxAt({2, 0, 6}, nullptr, 4, Vec3(-1, 1, 1)),          // mirrored
        BoxAt({0, -1, 5}, nullptr, 5, Vec3(1.0f), "Plane"),    // open: both faces may show
    };
    // Box 3 is 0.4 deep around z = 0.5, so its front face is at z = 0.3, right at this near
    // distance. The camera is outside the box, yet the box must not be flagged as outside.
    frame.cameras[0].nearClip = 0.3f;
    // What each box should report. The occluder column says whether the box joins the depth
    // prepass when the mode is Occluders; in this table it is the opposite of outside.
    struct Expected {
        uint64_t id;
        bool outside, mirrored, occluder;
    };
    const Expected expected[] = {
        {1, true, false, false}, {2, false, false, true}, {3, false, false, true},
        {4, true, true, false},  {5, false, false, true},
    };
    for (const DepthPrepass mode : {DepthPrepass::None, DepthPrepass::Occluders, DepthPrepass::All}) {
        RenderPipelineSettings pipeline;
        pipeline.SetPrepass(mode);
        DrawList list;
        list.Build(frame, pipeline, 1.0f);
        const std::vector<DrawItem>& opaque = list.Views()[0].opaque;
        ASSERT_EQ(opaque.size(), 5u);
        for (const Expected& e : expected) {
            // Looked up by id because the opaque list is sorted by distance, not in the order of
            // the table.
            const auto it = std::find_if(opaque.begin(), opaque.end(),
                                         [&](const DrawItem& d) { return d.instance->id == e.id; });
            ASSERT_NE(it, opaque.end()) << e.id;
            EXPECT_EQ(it->outside, e.outside) << e.id;
            EXPECT_EQ(it->mirrored, e.mirrored) << e.id;
            // Box 1 shows the rule: no prepass under None, none under Occluders since it is not an
            // occluder, and a prepass under All.
            const bool prepass = mode == DepthPrepass::All || (mode == DepthPrepass::Occluders && e.occluder);
            EXPECT_EQ(it->prepass, prepass) << e.id << " mode " << static_cast<int>(mode);
        }
    }
}

TEST(DrawListTest, LightsRegroupedByTypeWithinTheLimitAndNoneWhenUnlit) {
    LightData spot;
    spot.type = LightType::Spot;
    spot.position = {0, 2, 5};
    spot.direction = {0, -1, 0};
    // No type is set, so this one relies on the default being a point light.
    LightData point;
    point.position = {1, 0, 5};
    LightData sun;
    sun.type = LightType::Directional;
    LightData far = point;
    far.position = {0, 0, 60};
    Material screen;
    screen.unlit = true;
    RenderFrame frame;
    frame.cameras.push_back(Forward());
    // The expected lists hold indices into this vector: 0 is the spot, 1 the far point, 2 the near
    // point, 3 the sun.
    frame.lights = {spot, far, point, sun};
    frame.instances = {BoxAt({0, 0, 5}, nullptr, 1), BoxAt({0, 0, 6}, &screen, 2)};

    struct Case {
        int maxLights;
        std::vector<int> lights;
        int directional, point, spot;
    };
    // Indices come out grouped as directional, point, spot. With a limit of 2 the sun takes the
    // first place and the point light, 1 m from the box, beats the spot 2 m above it.
    const Case cases[] = {
        {4, {3, 2, 0}, 1, 1, 1},  // the far point light does not reach
        {2, {3, 2}, 1, 1, 0},     // the sun, then the nearest
        {0, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Both ways of choosing lights must agree on this simple scene.
        for (const bool byBox : {true, false}) {
            RenderPipelineSettings pipeline;
            pipeline.SetMaxLightsPerObject(c.maxLights);
            pipeline.SetLightsByContribution(byBox);
            DrawList list;
            list.Build(frame, pipeline, 1.0f);
            const std::vector<DrawItem>& opaque = list.Views()[0].opaque;
            ASSERT_EQ(opaque.size(), 2u);
            // The lit box at z = 5 sorts before the unlit one at z = 6, so the fixed indices 0 and
            // 1 are sound here.
            const DrawItem& lit = opaque[0];
            EXPECT_EQ(std::vector<int>(lit.lights, lit.lights + lit.LightCount()), c.lights) << c.maxLights;
            EXPECT_EQ(lit.directional, c.directional);
            EXPECT_EQ(lit.point, c.point);
            EXPECT_EQ(lit.spot, c.spot);
            EXPECT_EQ(opaque[1].LightCount(), 0) << "unlit";
        }
    }
}

TEST(DrawListTest, ParticlesByLayerAndView) {
    RenderFrame frame;
    frame.cameras.push_back(Forward());
    frame.cameras[0].cullingMask = ~(1u << 2);
    ParticleBillboard seen, behind, hiddenLayer;
    seen.position = {0, 0, 3};
    behind.position = {0, 0, -3};
    // Same place as the visible particle, so only its layer can account for its absence.
    hiddenLayer.position = {0, 0, 3};
    hiddenLayer.layer = 2;
    frame.particles = {seen, behind, hiddenLayer};
    DrawList list;
    list.Build(frame, RenderPipelineSettings{}, 1.0f);
    ASSERT_EQ(list.Views()[0].particles.size(), 1u);
    EXPECT_EQ(list.Views()[0].particles[0], &frame.particles[0]);
}

}  // namespace
}  // namespace engine
