// Static geometry merged by the front end, without GL: which renderers count
// as static, what merges with what, and that a member that changes is drawn
// as it is now in that very frame.
#include "engine/render/StaticBatches.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// A behaviour of the game's kind: the engine cannot know what it does.
class Hinge : public Component {
public:
    const char* TypeName() const override { return "Hinge"; }
};

// The table covers the object itself, its parent and its grandparent. Colliders leave a renderer
// static, while a rigidbody, a light or an unknown behaviour anywhere in the tested chain makes it
// non-static.
TEST(StaticBatchesTest, StaticByTheComponentsOnTheObjectAndAbove) {
    enum class Extra { None, Collider, ParentMeshCollider, Rigidbody, GrandparentRigidbody, ParentLight, ParentBehaviour };
    const std::pair<Extra, bool> cases[] = {
        {Extra::None, true},
        {Extra::Collider, true},
        {Extra::ParentMeshCollider, true},
        {Extra::Rigidbody, false},
        {Extra::GrandparentRigidbody, false},
        {Extra::ParentLight, false},
        {Extra::ParentBehaviour, false},
    };
    for (const auto& [extra, expected] : cases) {
        // A fresh runtime for each case keeps components of earlier cases out of the hierarchy.
        Runtime runtime;
        Renderer* renderer = runtime.AddModule<Renderer>(runtime);
        SceneObject* grandparent = runtime.CreateObject("House");
        SceneObject* parent = runtime.CreateObject("Room", grandparent);
        SceneObject* box = runtime.CreateObject("Box", parent);
        box->AddComponent<MeshRenderer>();
        switch (extra) {
            case Extra::None: break;
            case Extra::Collider: box->AddComponent<BoxCollider>(); break;
            case Extra::ParentMeshCollider: parent->AddComponent<MeshCollider>(); break;
            case Extra::Rigidbody: box->AddComponent<Rigidbody>(); break;
            case Extra::GrandparentRigidbody: grandparent->AddComponent<Rigidbody>(); break;
            case Extra::ParentLight: parent->AddComponent<Light>(); break;
            case Extra::ParentBehaviour: parent->AddComponent<Hinge>(); break;
        }
        RenderFrame frame;
        renderer->BuildFrame(frame);
        // Only the box has a MeshRenderer, so one instance is expected. The assert also guards the
        // index on the next line.
        ASSERT_EQ(frame.instances.size(), 1u);
        EXPECT_EQ(frame.instances[0].isStatic, expected) << "case " << static_cast<int>(extra);
    }
}

// A camera at the origin looking along +Z.
CameraView Forward() {
    CameraView c;
    // Far enough for the most distant boxes in these tests, at z 30.
    c.farClip = 100.0f;
    return c;
}

// The instance keeps the material pointer without owning it, so the material has to outlive each
// frame that uses it. The id is what a portal's hides list refers to.
MeshInstance StaticBox(const Vec3& p, const Material* m, uint64_t id, Vec3 scale = Vec3(1.0f)) {
    MeshInstance i;
    i.mesh = Mesh::Primitive("Box");
    i.localToWorld = math::TRS(p, math::Identity(), scale);
    i.material = m;
    i.id = id;
    i.isStatic = true;
    return i;
}

RenderPipelineSettings Merging() {
    RenderPipelineSettings p;
    p.SetMergeStatic(true);
    return p;
}

// The view's opaque draws as the number of instances each stands for,
// sorted, and whether every instance of the frame was drawn or culled once.
std::vector<int> DrawSizes(const DrawView& view) {
    std::vector<int> sizes;
    for (const DrawItem& d : view.opaque) sizes.push_back(d.instances);
    // Sorting makes the expected lists independent of the order in which the view draws.
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// Matches by address and not by id, so a copy of an instance is not found. This lets a test tell
// that a draw refers to the current frame's own object. The result points into the view and must
// not be used after the next Build.
const DrawItem* DrawOf(const DrawView& view, const MeshInstance& inst) {
    for (const DrawItem& d : view.opaque)
        if (d.instance == &inst) return &d;
    return nullptr;
}

TEST(StaticBatchesTest, MergesByMaterialLayerAndOcclusionCellOnly) {
    const Material wood{Color{0.6f, 0.4f, 0.2f, 1}}, paint{Color{0.8f, 0.8f, 0.8f, 1}}, glass{Color{1, 1, 1, 0.5f}};
    RenderFrame frame;
    frame.cameras.push_back(Forward());
    frame.instances = {StaticBox({0, 0, 5}, &wood, 1), StaticBox({1, 0, 5}, &wood, 2), StaticBox({2, 0, 5}, &wood, 3),
                       StaticBox({0, 1, 5}, &paint, 4),              // another material
                       StaticBox({-1, 0, 5}, &wood, 5),              // not static
                       StaticBox({-2, 0, 5}, &wood, 6),              // another layer
                       StaticBox({0, 2, 5}, &glass, 7),              // transparent
                       StaticBox({-3, 0, 5}, &glass, 8),             // transparent
                       StaticBox({0, 0, 12}, &wood, 9), StaticBox({1, 0, 12}, &wood, 10)};  // behind a door
    // Instance 4 is the box with id 5 and instance 5 the one with id 6: ids start at 1, indices at
    // 0.
    frame.instances[4].isStatic = false;
    frame.instances[5].layer = 4;
    OcclusionPortalData door;
    door.position = {0, 0, 10};
    door.normal = {0, 0, 1};
    door.open = true;
    // Ids 9 and 10 have the same wood as the first three boxes. Only the door separates them, and
    // it does so even while open.
    door.hides = {9, 10};
    frame.portals.push_back(door);

    DrawList list;
    list.Build(frame, Merging(), 1.0f);
    // The two merges are ids 1 to 3 and ids 9 and 10.
    EXPECT_EQ(list.Batches().BatchCount(), 2u);
    // Ids 4, 5 and 6 are drawn alone, the room behind the door is the 2 and the front row the 3.
    // The two glass boxes go to the transparent list and stay unmerged.
    EXPECT_EQ(DrawSizes(list.Views()[0]), (std::vector<int>{1, 1, 1, 2, 3}));
    EXPECT_EQ(list.Views()[0].transparent.size(), 2u);
    EXPECT_EQ(DrawOf(list.Views()[0], frame.instances[3])->instances, 1);

    // The door shut: its room's merge is hidden as its members were.
    frame.portals[0].open = false;
    list.Build(frame, Merging(), 1.0f);
    EXPECT_EQ(DrawSizes(list.Views()[0]), (std::vector<int>{1, 1, 1, 3}));
    // Culling counts members, not draws: the one hidden merge adds 2.
    EXPECT_EQ(list.Views()[0].culled, 2);
    EXPECT_TRUE(list.RetiredMeshes().empty()) << "the door is no change to the merge";

    // Without merging, each instance is its own draw again.
    list.Build(frame, RenderPipelineSettings{}, 1.0f);
    // The door is still shut, so six of the eight opaque boxes remain.
    EXPECT_EQ(DrawSizes(list.Views()[0]), (std::vector<int>{1, 1, 1, 1, 1, 1}));
}

TEST(StaticBatchesTest, AMemberThatChangesIsDrawnAsItIsNowAndAloneFromThenOn) {
    const Material wood{Color{0.6f, 0.4f, 0.2f, 1}}, red{Color{1, 0, 0, 1}};
    enum class Change { Moved, Recoloured, OnAnotherLayer, Gone, BehindADoor };
    // Each kind of change gets its own DrawList, because the list remembers between builds which
    // members have changed.
    for (const Change change : {Change::Moved, Change::Recoloured, Change::OnAnotherLayer, Change::Gone,
                                Change::BehindADoor}) {
        SCOPED_TRACE(static_cast<int>(change));
        RenderFrame frame;
        frame.cameras.push_back(Forward());
        // Ids run from 1 to 4, at x 0 to 3.
        for (uint64_t i = 0; i < 4; ++i) frame.instances.push_back(StaticBox({float(i), 0, 5}, &wood, i + 1));
        DrawList list;
        list.Build(frame, Merging(), 1.0f);
        ASSERT_EQ(DrawSizes(list.Views()[0]), (std::vector<int>{4}));
        list.Build(frame, Merging(), 1.0f);
        EXPECT_TRUE(list.RetiredMeshes().empty()) << "an unchanged frame keeps its merge";

        // A full copy, put back further down to see what the list does when the change is undone.
        const RenderFrame before = frame;
        // This is the box with id 2. After the Gone case erases it, the reference no longer means
        // that box, so it is not used past the switch.
        MeshInstance& wall = frame.instances[1];
        switch (change) {
            case Change::Moved: wall.localToWorld = math::TRS({1, 3, 5}, math::Identity(), Vec3(1.0f)); break;
            case Change::Recoloured: wall.material = &red; break;
            case Change::OnAnotherLayer: wall.layer = 2; break;
            case Change::Gone: frame.instances.erase(frame.instances.begin() + 1); break;
            // Only id 2 is behind this door, so it no longer shares an occlusion cell with the
            // other three and has to leave the merge, though it is still drawn.
            case Change::BehindADoor: {
                OcclusionPortalData door;
                door.position = {0, 0, 4};
                door.hides = {2};
                frame.portals.push_back(door);
                break;
            }
        }
        list.Build(frame, Merging(), 1.0f);
        // RetiredMeshes tells what the latest Build let go of: here the one mesh of the four-box
        // merge.
        EXPECT_EQ(list.RetiredMeshes().size(), 1u) << "the broken merge's mesh is let go";
        const DrawView& view = list.Views()[0];
        if (change == Change::Gone) {
            // The three boxes left merge anew in the same build, and there is no fourth to draw
            // alone.
            EXPECT_EQ(DrawSizes(view), (std::vector<int>{3}));
        } else {
            EXPECT_EQ(DrawSizes(view), (std::vector<int>{1, 3}));
            const DrawItem* alone = DrawOf(view, frame.instances[1]);
            ASSERT_NE(alone, nullptr) << "drawn from this frame's instance";
            EXPECT_EQ(alone->instances, 1);
        }

        // Put back as it was, it stays on its own: it has shown it changes.
        frame = before;
        list.Build(frame, Merging(), 1.0f);
        EXPECT_EQ(DrawSizes(list.Views()[0]), (std::vector<int>{1, 3}));
        // One more build with the same frame shows that the new grouping has settled and is not
        // made again each frame.
        list.Build(frame, Merging(), 1.0f);
        EXPECT_TRUE(list.RetiredMeshes().empty());
    }
}

TEST(StaticBatchesTest, MergedGeometryIsWhereTheMembersWereAndWoundTheSameWay) {
    const Material wood{Color{0.6f, 0.4f, 0.2f, 1}};
    RenderFrame frame;
    frame.cameras.push_back(Forward());
    // The first box is 2 m wide and spans x -1 to 1. The second is mirrored by its scale of -1 and
    // spans 2.5 to 3.5. Together they run from -1 to 3.5, whose middle is 1.25.
    frame.instances = {StaticBox({0, 0, 5}, &wood, 1, Vec3(2, 1, 1)), StaticBox({3, 0, 5}, &wood, 2, Vec3(-1, 1, 1))};
    DrawList list;
    list.Build(frame, Merging(), 1.0f);
    ASSERT_EQ(list.Batches().Drawn().size(), 1u);
    const MeshInstance& merged = list.Batches().Drawn()[0]->instance;
    const Mesh& mesh = *merged.mesh;
    ASSERT_EQ(mesh.vertices.size(), 2 * Mesh::Primitive("Box")->vertices.size());
    EXPECT_TRUE(mesh.closed);
    // Column 3 of a glm transform is its translation. The merged vertices are stored relative to
    // this point, so adding it back below gives world positions.
    const Vec3 centre(merged.localToWorld[3]);
    EXPECT_NEAR(glm::length(centre - Vec3(1.25f, 0, 5)), 0.0f, 1e-5f) << "the middle of the two boxes";
    // Every triangle faces away from its own box's centre, the mirrored one's too.
    const size_t half = mesh.indices.size() / 2;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[t]].position + centre, b = mesh.vertices[mesh.indices[t + 1]].position + centre,
                   c = mesh.vertices[mesh.indices[t + 2]].position + centre;
        const Vec3 boxCentre = t < half ? Vec3(0, 0, 5) : Vec3(3, 0, 5);
        // The cross product is the normal given by the winding, and the second vector runs from
        // the box's centre to the middle of the triangle. A positive dot product means the face
        // looks outward. A mirroring scale turns the winding round, so the merge has to swap it
        // back for the second box.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - boxCentre), 0.0f) << "triangle " << t / 3;
    }
}

TEST(StaticBatchesTest, MergesKeepEachMembersLightsAndSizeToARoom) {
    const Material wood{Color{0.6f, 0.4f, 0.2f, 1}};
    LightData lamp;
    lamp.position = {0, 2, 15};
    // A lamp at height 2 is 1.5 m above the box tops, within its range of 2.5. The nearest box
    // under the other lamp starts 5 m away sideways, out of reach.
    lamp.range = 2.5f;
    LightData other = lamp;
    other.position = {6, 2, 15};
    RenderFrame frame;
    frame.cameras.push_back(Forward());
    frame.lights = {lamp, other};
    // Two under each lamp, out of the other's reach.
    frame.instances = {StaticBox({-0.5f, 0, 15}, &wood, 1), StaticBox({0.5f, 0, 15}, &wood, 2),
                       StaticBox({5.5f, 0, 15}, &wood, 3), StaticBox({6.5f, 0, 15}, &wood, 4)};
    DrawList list;
    list.Build(frame, Merging(), 1.0f);
    // All four boxes share material, layer and cell, so the lamps alone split them into two pairs.
    EXPECT_EQ(DrawSizes(list.Views()[0]), (std::vector<int>{2, 2}));
    for (const DrawItem& d : list.Views()[0].opaque) EXPECT_EQ(d.LightCount(), 1);

    // A lamp moved over to reach one box of the other merge: that merge draws
    // its members again (each with its own lights) until the lamp goes back.
    frame.lights[0].position = {4, 2, 15};
    // The box with id 3 starts at x 5, 1 m across and 1.5 m down from the lamp at x 4, so about
    // 1.8 m away and in range. The box with id 2 ends at x 1 and is now out of reach, so the first
    // pair loses its light as a whole and stays merged.
    list.Build(frame, Merging(), 1.0f);
    EXPECT_EQ(DrawSizes(list.Views()[0]), (std::vector<int>{1, 1, 2}));
    frame.lights[0].position = {0, 2, 15};
    list.Build(frame, Merging(), 1.0f);
    EXPECT_EQ(DrawSizes(list.Views()[0]), (std::vector<int>{2, 2}));
    // The split pair came back without its mesh being given up: a change of lights, unlike a
    // change of a member, does not break a merge for good.
    EXPECT_TRUE(list.RetiredMeshes().empty());

    // Without lights, a row of boxes 20 m long merges in parts of a room's size.
    RenderFrame row;
    row.cameras.push_back(Forward());
    // Centres run from x -10 to 9, so the row spans -10.5 to 9.5.
    for (uint64_t i = 0; i < 20; ++i) row.instances.push_back(StaticBox({float(i) - 10.0f, 0, 30}, &wood, i + 1));
    DrawList rowList;
    rowList.Build(row, Merging(), 1.0f);
    ASSERT_GE(rowList.Batches().Drawn().size(), 3u);
    for (const StaticBatches::Batch* b : rowList.Batches().Drawn()) {
        // Start values turned inside out, so that the first member's bounds replace them.
        Vec3 lo(1e9f), hi(-1e9f);
        // memberMin and memberMax run in parallel, one entry for each member.
        for (size_t i = 0; i < b->memberMin.size(); ++i) {
            lo = glm::min(lo, b->memberMin[i]);
            hi = glm::max(hi, b->memberMax[i]);
        }
        // Only x is measured because the row runs along it. In the other directions the boxes are
        // 1 m in size and in line.
        EXPECT_LE(hi.x - lo.x, StaticBatches::MaxExtent);
    }
}

}  // namespace
}  // namespace engine
