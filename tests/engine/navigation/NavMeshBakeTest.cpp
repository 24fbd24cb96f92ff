// Baking and the mesh queries: paths, nearest points, raycasts, bake errors, cache.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "NavTestLevels.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace engine {
namespace {

// EXPECT is used because ASSERT needs a function that returns void, so a failed bake is recorded
// here and a null mesh still goes back to the caller. Going through BakeUncached gives each test
// its own mesh, independent of any builder's cache.
std::shared_ptr<NavMesh> Bake(const NavMeshGeometry& g, const NavMeshBuildSettings& s = {}) {
    auto mesh = NavMeshBuilder::BakeUncached(g, s);
    EXPECT_TRUE(mesh) << "bake failed";
    return mesh;
}

// Points every 2 cm along the path (xz only).
std::vector<Vec2> Trace(const NavMeshPath& path) {
    std::vector<Vec2> out;
    // Starts at 1 to pair each corner with the one before it; a path with fewer than two corners
    // gives an empty trace.
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vec3 a = path.corners[i - 1], b = path.corners[i];
        // At least one step, so that coincident corners don't lead to a division by zero below.
        // The count is rounded down, so steps can be a little over 2 cm: a 5 cm segment gets n = 2
        // and 2.5 cm steps.
        const int n = std::max(1, int(glm::length(b - a) / 0.02f));
        // Both ends are included, so an inner corner appears twice in the trace, which does no
        // harm to checks made point by point.
        for (int k = 0; k <= n; ++k) {
            const Vec3 p = math::Lerp(a, b, float(k) / float(n));
            // World z is stored in the Vec2's y, so p.y in the tests that use this is a z
            // coordinate.
            out.push_back({p.x, p.z});
        }
    }
    return out;
}

TEST(NavMeshPath, GoesThroughTheDoorGap) {
    auto mesh = Bake(navtest::TwoRooms());
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-3.0f, 0.0f, 2.0f}, {3.0f, 0.0f, 2.0f}, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would go through the wall";
    EXPECT_NEAR(path.corners.front().x, -3.0f, 0.01f);
    EXPECT_NEAR(path.corners.back().x, 3.0f, 0.01f);
    EXPECT_NEAR(path.corners.back().z, 2.0f, 0.01f);
    // Wherever the path is inside the middle wall's thickness, it is within the gap,
    // kept off its jambs by the agent radius.
    for (const Vec2& p : Trace(path)) {
        // 0.1 is half the thickness of the 0.2 m middle wall, which is centred on x = 0.
        if (std::fabs(p.x) <= 0.1f) {
            // The jambs are at z = -0.6 and 0.6. With the default radius of 0.3 the path should
            // keep to about 0.3 either side of the centre; subtracting 0.25 instead allows 0.35,
            // half a 0.1 m cell of slack for the rasterised edge.
            EXPECT_LT(std::fabs(p.y), 0.6f - 0.25f) << "at x " << p.x << " z " << p.y;
        }
    }
    EXPECT_GT(path.Length(), 6.0f);
    // The upper bound rules out a wandering path. Turning near z = 0.3 at both wall faces takes
    // about 3.4 + 0.2 + 3.4 = 7 m, comfortably between the straight 6 m and this 8 m.
    EXPECT_LT(path.Length(), 6.0f + 2.0f * 1.0f);
}

TEST(NavMeshPath, GoesAroundAnObstacle) {
    // The pillar ends at z = 1.5 and the outer wall's face is at 2.4. Taking the 0.3 m radius off
    // both sides of that 0.9 m passage leaves a strip about 0.3 m wide, so a clearly larger
    // default radius would close both ways round.
    auto mesh = Bake(navtest::RoomWithPillar());
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    for (const Vec2& p : Trace(path)) {
        // The pillar's half sizes are 0.5 and 1.5. They are grown by 0.25 rather than the full 0.3
        // radius, so a mesh edge that lies part of a cell closer does not fail the test.
        const bool insidePillarPlusRadius = std::fabs(p.x) < 0.5f + 0.25f && std::fabs(p.y) < 1.5f + 0.25f;
        EXPECT_FALSE(insidePillarPlusRadius) << "at x " << p.x << " z " << p.y;
    }
    // Around a 3 m long pillar from 3 m either side: well over the straight 6 m.
    EXPECT_GT(path.Length(), 6.5f);
}

TEST(NavMeshPath, AgentSettingsDecideWhatFitsThroughTheDoor) {
    struct Case {
        const char* what;
        float radius, height, climb;
        float sillHeight;  // a block across the 1.2 m door gap, 0.4 m deep (0: none)
        float lintel;      // underside of a beam over the gap (0: none)
        bool through;
    };
    // Each row differs from the default agent and open door in one or two values, and sits on one
    // side of a limit. The gap leaves 1.2 - 2 * radius to walk on: 0.4 m for radius 0.4, nothing
    // for radius 0.6. A sill passes when it is no higher than the climb (0.3 against 0.35, 0.5
    // against 0.55), a beam when its underside is above the agent's height (1.6 against 1.5).
    const Case cases[] = {
        {"default agent, open door", 0.3f, 2.0f, 0.35f, 0.0f, 0.0f, true},
        {"radius 0.4 still fits the 1.2 m gap", 0.4f, 2.0f, 0.35f, 0.0f, 0.0f, true},
        {"radius 0.6 is too wide", 0.6f, 2.0f, 0.35f, 0.0f, 0.0f, false},
        {"a 0.3 m sill is climbed", 0.3f, 2.0f, 0.35f, 0.3f, 0.0f, true},
        {"a 0.5 m sill is not", 0.3f, 2.0f, 0.35f, 0.5f, 0.0f, false},
        {"a 0.5 m sill with climb 0.55", 0.3f, 2.0f, 0.55f, 0.5f, 0.0f, true},
        {"a beam at 1.6 m stops a 2 m agent", 0.3f, 2.0f, 0.35f, 0.0f, 1.6f, false},
        {"and lets a 1.5 m agent under", 0.3f, 1.5f, 0.35f, 0.0f, 1.6f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshGeometry g = navtest::TwoRooms();
        // AddBox takes a centre and half sizes, so centring the sill at half its height puts its
        // base on the floor and its top at sillHeight. The half width of 0.6 fills the gap from
        // jamb to jamb, leaving no way around it.
        if (c.sillHeight > 0.0f) g.AddBox({0.0f, c.sillHeight * 0.5f, 0.0f}, {0.2f, c.sillHeight * 0.5f, 0.6f});
        // The beam is 0.4 m thick and its centre is 0.2 above the lintel height, which puts the
        // underside exactly at c.lintel. It also spans the full width of the gap.
        if (c.lintel > 0.0f) g.AddBox({0.0f, c.lintel + 0.2f, 0.0f}, {0.3f, 0.2f, 0.6f}, math::Identity(), false);
        NavMeshBuildSettings s;
        s.agentRadius = c.radius;
        s.agentHeight = c.height;
        s.maxClimb = c.climb;
        auto mesh = Bake(g, s);
        ASSERT_TRUE(mesh);
        NavMeshPath path;
        // This returns true for a partial path as well, since both ends are on the mesh in either
        // room. Whether the door lets the agent through shows only in the status.
        ASSERT_TRUE(mesh->CalculatePath({-3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, &path));
        EXPECT_EQ(path.status, c.through ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial);
    }
}

TEST(NavMeshPath, UnreachableEndGivesPartialPathToTheNearestReachablePoint) {
    auto mesh = Bake(navtest::SealedRooms());
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-3.0f, 0.0f, 1.0f}, {3.0f, 0.0f, 1.0f}, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    const Vec3 end = path.corners.back();
    // The sealed wall's face is at x = -0.1; the mesh stops a radius short of it.
    EXPECT_NEAR(end.x, -0.4f, 0.11f);
    // The nearest reachable point to the goal is straight across the wall from it, so the end
    // keeps the goal's z of 1.
    EXPECT_NEAR(end.z, 1.0f, 0.11f);
}

TEST(NavMeshPath, EndOffTheMeshSnapsToTheNearestMeshPoint) {
    auto mesh = Bake(navtest::TwoRooms());
    NavMeshPath path;
    // Outside the north wall (z = 2.5) and 1.5 m up.
    ASSERT_TRUE(mesh->CalculatePath({-3.0f, 0.0f, 0.0f}, {-2.0f, 1.5f, 4.0f}, &path));
    // Complete although the requested end is off the mesh: the end is snapped first, and the
    // status tells whether the snapped point was reached.
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    const Vec3 end = path.corners.back();
    EXPECT_NEAR(end.x, -2.0f, 0.01f);
    EXPECT_NEAR(end.y, 0.0f, 0.01f);
    // The wall's centre line, less half its thickness, less the agent radius: 2.1. The tolerance
    // is one 0.1 m cell and a little more, because the mesh edge follows the grid.
    EXPECT_NEAR(end.z, 2.5f - 0.1f - 0.3f, 0.11f);
}

TEST(NavMeshPath, NoMeshNearAnEndIsInvalid) {
    auto mesh = Bake(navtest::TwoRooms());
    NavMeshPath path;
    EXPECT_FALSE(mesh->CalculatePath({-3.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
    // A failed query leaves no corners, so callers must not read front() or back() without looking
    // at the result.
    EXPECT_TRUE(path.corners.empty());
    // The same rule for the start: here the end is fine and the start is 20 m above the floor.
    EXPECT_FALSE(mesh->CalculatePath({-3.0f, 20.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, &path));
}

TEST(NavMeshPath, ClimbsARampToTheUpperFloor) {
    auto mesh = Bake(navtest::RampToUpperFloor());
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-4.0f, 0.0f, 0.0f}, {10.0f, 3.0f, 0.0f}, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_NEAR(path.corners.back().y, 3.0f, 0.05f);
    // Corners mark turns in the ground plane only: a straight climb has none in between.
    EXPECT_EQ(path.corners.size(), 2u);
}

TEST(NavMeshSample, NearestPointWithinTheRadius) {
    NavMeshGeometry g = navtest::TwoRooms();
    // A second floor slab over the east room at y = 3 (separate storey).
    navtest::AddFloor(g, 1.0f, 4.0f, -2.0f, 2.0f, 3.0f);
    // The slab's underside is at y = 2.8, which leaves more than the 2 m agent height over the
    // ground floor, so both storeys stay walkable at the same x and z. That is what the two
    // "between storeys" cases rely on.
    auto mesh = Bake(g);
    struct Case {
        const char* what;
        Vec3 point;
        float radius;
        bool found;
        Vec3 expected;  // when found
        float tolerance;
    };
    // The east wall's inner face is at x = 4.9, so its mesh edge is at x = 4.6.
    const Case cases[] = {
        {"on the floor", {-2.0f, 0.0f, 1.0f}, 0.1f, true, {-2.0f, 0.0f, 1.0f}, 0.01f},
        {"0.5 above the floor, radius 1", {-2.0f, 0.5f, 1.0f}, 1.0f, true, {-2.0f, 0.0f, 1.0f}, 0.01f},
        {"0.5 above the floor, radius 0.4", {-2.0f, 0.5f, 1.0f}, 0.4f, false, {}, 0.0f},
        {"inside a wall, 0.6 from the edge", {-5.2f, 0.0f, 0.0f}, 1.0f, true, {-4.6f, 0.0f, 0.0f}, 0.11f},
        {"beside the edge, radius too small", {-5.2f, 0.0f, 0.0f}, 0.4f, false, {}, 0.0f},
        // Inside the 0.7 search cube but 0.85 away in 3D.
        {"cube corner, not in the sphere", {-5.2f, 0.6f, 0.0f}, 0.7f, false, {}, 0.0f},
        {"between storeys, nearer the upper", {2.5f, 2.4f, 0.0f}, 1.0f, true, {2.5f, 3.0f, 0.0f}, 0.01f},
        {"between storeys, nearer the lower", {2.5f, 0.6f, 0.0f}, 1.0f, true, {2.5f, 0.0f, 0.0f}, 0.01f},
        {"far away", {30.0f, 0.0f, 0.0f}, 1.5f, false, {}, 0.0f},
        {"zero radius on the floor", {-2.0f, 0.0f, 1.0f}, 0.0f, true, {-2.0f, 0.0f, 1.0f}, 0.01f},
        {"negative radius", {-2.0f, 0.0f, 1.0f}, -1.0f, false, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        EXPECT_EQ(mesh->SamplePosition(c.point, c.radius, &hit), c.found);
        // The return value and the hit flag must agree, for a miss as well as for a find.
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_NEAR(hit.position.x, c.expected.x, c.tolerance);
            EXPECT_NEAR(hit.position.y, c.expected.y, c.tolerance);
            EXPECT_NEAR(hit.position.z, c.expected.z, c.tolerance);
            // The distance is the full 3D one from the query point, height included, not the
            // distance in the ground plane.
            EXPECT_NEAR(hit.distance, glm::length(hit.position - c.point), 1e-4f);
            // The tolerance matters for the zero radius case, where the mesh point may differ from
            // the floor by a tiny amount and must still count as found.
            EXPECT_LE(hit.distance, c.radius + NavMesh::kSampleTolerance);
        } else {
            // On a miss the position is the query point itself, so it must not be taken for a
            // point on the mesh.
            EXPECT_EQ(hit.position, c.point);
        }
    }
}

TEST(NavMeshSample, FloorsAtRoundHeightsSampleExactlyOthersWithinOneCell) {
    for (float top : {0.0f, 3.0f, -1.5f, 1.23f, 2.71f}) {
        SCOPED_TRACE(top);
        NavMeshGeometry g;
        navtest::AddFloor(g, -3.0f, 3.0f, -3.0f, 3.0f, top);
        auto mesh = Bake(g);
        NavMeshHit hit;
        ASSERT_TRUE(mesh->SamplePosition({0.5f, top, 0.5f}, 0.5f, &hit));
        // Heights are stored in steps of 0.05 m, 20 to the metre, and this is how far the floor is
        // from a whole step. 3.0 gives 60 steps and 0, while 1.23 gives 24.6 steps and 0.4. The
        // 1e-3 limit below absorbs float error, so round heights get the 2 mm tolerance and the
        // others one whole step.
        const float roundness = std::fabs(top * 20.0f - std::round(top * 20.0f));
        EXPECT_NEAR(hit.position.y, top, roundness < 1e-3f ? 0.002f : 0.05f);
    }
}

TEST(NavMeshSample, SlopesSteeperThanTheLimitAreNotWalkable) {
    struct Case {
        float degrees;
        bool walkable;
    };
    for (const Case c : {Case{20.0f, true}, Case{40.0f, true}, Case{50.0f, false}, Case{70.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        NavMeshGeometry g;
        // The ramp runs 4 m along x, from -2 to 2, so its height at the far end is 4 * tan(angle):
        // about 1.46 m at 20 degrees and 4.77 m at 50.
        const float rise = 4.0f * std::tan(c.degrees * math::Deg2Rad);
        // The vertex order of both triangles gives a normal that points up.
        g.AddTriangle({-2.0f, 0.0f, -2.0f}, {-2.0f, 0.0f, 2.0f}, {2.0f, rise, 2.0f});
        g.AddTriangle({-2.0f, 0.0f, -2.0f}, {2.0f, rise, 2.0f}, {2.0f, rise, -2.0f});
        navtest::AddFloor(g, -8.0f, -4.0f, -2.0f, 2.0f);  // something walkable, so the bake succeeds
        auto mesh = Bake(g);
        // The query point is the middle of the ramp, where x = 0 and the height is half the rise.
        // The extra floor ends at x = -4, far outside the 0.2 radius, so it cannot be found in
        // place of the ramp.
        EXPECT_EQ(mesh->SamplePosition({0.0f, rise * 0.5f, 0.0f}, 0.2f, nullptr), c.walkable);
    }
}

TEST(NavMeshRaycast, StopsAtWallsAndPassesThroughTheDoor) {
    auto mesh = Bake(navtest::TwoRooms());
    NavMeshHit hit;
    // True means the ray was blocked. It stops at the mesh edge, a radius before the wall's face
    // (-0.1 - 0.3 = -0.4), so it has travelled 2.6 m from x = -3. The normal points back towards
    // the start.
    EXPECT_TRUE(mesh->Raycast({-3.0f, 0.0f, 2.0f}, {3.0f, 0.0f, 2.0f}, &hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, -0.4f, 0.11f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.01f);
    EXPECT_NEAR(hit.distance, 2.6f, 0.11f);

    // False with the position at the requested end means the way is clear.
    EXPECT_FALSE(mesh->Raycast({-3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, &hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.x, 3.0f, 0.01f);

    // No mesh under the start: nothing to walk.
    EXPECT_FALSE(mesh->Raycast({-3.0f, 5.0f, 0.0f}, {3.0f, 5.0f, 0.0f}, &hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_EQ(hit.position, Vec3(-3.0f, 5.0f, 0.0f));
}

TEST(NavMeshBake, RefusesBadInputWithAnError) {
    NavMeshGeometry walls;
    walls.AddBox({0.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.1f}, math::Identity(), false);
    // Changes one field of otherwise default settings, so each case can be refused for that field
    // alone.
    auto settings = [](const std::function<void(NavMeshBuildSettings&)>& change) {
        NavMeshBuildSettings s;
        change(s);
        return s;
    };
    struct Case {
        const char* what;
        NavMeshGeometry geometry;
        NavMeshBuildSettings settings;
        const char* error;
    };
    // For the last case, the rooms are about 10.2 x 5.2 m with their outer walls, so 1 mm cells
    // would need a grid of some 10200 x 5200.
    const Case cases[] = {
        {"no triangles", NavMeshGeometry{}, {}, "no triangles"},
        {"nothing walkable", walls, {}, "nothing walkable"},
        {"zero cell size", navtest::TwoRooms(), settings([](auto& s) { s.cellSize = 0.0f; }), "cell size"},
        {"vertical slope", navtest::TwoRooms(), settings([](auto& s) { s.maxSlope = 90.0f; }), "max slope"},
        {"negative radius", navtest::TwoRooms(), settings([](auto& s) { s.agentRadius = -1.0f; }), "radius"},
        {"grid too large", navtest::TwoRooms(), settings([](auto& s) { s.cellSize = 0.001f; }), "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so a message logged by an earlier case cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(NavMeshBuilder::BakeUncached(c.geometry, c.settings), nullptr);
        EXPECT_TRUE(log.ContainsError(c.error));
    }
}

TEST(NavMeshBake, BadIndicesAreSkippedWithAnError) {
    NavMeshGeometry g;
    LogCapture log;
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range. The next call has
    // valid indices but one too few for a triangle. Neither may add anything, as Empty() confirms.
    g.AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
    g.AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
    EXPECT_TRUE(g.Empty());
    EXPECT_TRUE(log.ContainsError("index 3 outside 3 vertices"));
    EXPECT_TRUE(log.ContainsError("not a multiple of 3"));
}

TEST(NavMeshBake, CacheReusesTheSameInputAndRebakesChangedInput) {
    NavMeshBuilder builder;
    const NavMeshGeometry rooms = navtest::TwoRooms();
    auto first = builder.Bake(rooms);
    ASSERT_TRUE(first);
    EXPECT_FALSE(builder.LastBakeWasCached());
    // Compares the pointers: a cache hit hands out the very same mesh, not an equal one.
    EXPECT_EQ(builder.Bake(rooms), first);
    EXPECT_TRUE(builder.LastBakeWasCached());

    NavMeshBuildSettings wider;
    wider.agentRadius = 0.5f;
    // The settings are part of what is compared, so the same geometry with another radius is a new
    // bake.
    auto other = builder.Bake(rooms, wider);
    EXPECT_NE(other, first);
    EXPECT_FALSE(builder.LastBakeWasCached());

    NavMeshGeometry moved = rooms;
    navtest::AddFloor(moved, 10.0f, 12.0f, 0.0f, 2.0f);
    EXPECT_NE(builder.Bake(moved), first);
    EXPECT_FALSE(builder.LastBakeWasCached());
    // One entry each for the rooms, the rooms with the wider agent, and the rooms with the extra
    // floor; the repeated bake added none.
    EXPECT_EQ(builder.CacheSize(), 3);

    // A failed bake is not cached, and the cache keeps only the newest entries.
    EXPECT_EQ(builder.Bake(NavMeshGeometry{}), nullptr);
    for (int i = 0; i < NavMeshBuilder::kCacheCapacity; ++i) {
        NavMeshGeometry g;
        // Each floor has a different width, so none of these bakes is a cache hit. Together they
        // fill the whole capacity and push out all three earlier entries.
        navtest::AddFloor(g, 0.0f, 2.0f + float(i), 0.0f, 2.0f);
        builder.Bake(g);
    }
    EXPECT_EQ(builder.CacheSize(), NavMeshBuilder::kCacheCapacity);
    builder.Bake(rooms);
    EXPECT_FALSE(builder.LastBakeWasCached()) << "the oldest bake was dropped";
}

TEST(NavMeshBake, DataRoundTripsThroughFromData) {
    auto mesh = Bake(navtest::TwoRooms());
    auto copy = NavMesh::FromData(mesh->Data(), mesh->Settings());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->PolygonCount(), mesh->PolygonCount());
    NavMeshPath a, b;
    mesh->CalculatePath({-3, 0, 2}, {3, 0, 2}, &a);
    copy->CalculatePath({-3, 0, 2}, {3, 0, 2}, &b);
    // Exact equality is meant: both meshes hold the same data, so the same query must give
    // identical corners.
    EXPECT_EQ(a.corners, b.corners);

    LogCapture log;
    EXPECT_EQ(NavMesh::FromData({}, {}), nullptr);
    EXPECT_EQ(NavMesh::FromData(std::vector<uint8_t>(64, 7), {}), nullptr);
    EXPECT_TRUE(log.ContainsError("not a valid navmesh"));
}

// A grid bigger than soloCells is baked in tiles on worker threads and the
// tiles are joined. The fixture: the two rooms, a gate in their door, split
// into 2.4 m tiles (5 x 3), so the door, the gate and both paths cross seams.
struct TiledRooms {
    NavMeshGeometry geometry = navtest::TwoRooms();
    TiledRooms() { geometry.AddGateBox({0.0f, 1.0f, 0.0f}, {0.6f, 1.0f, 0.7f}); }
    std::shared_ptr<NavMesh> Bake(int threads) const {
        // With soloCells at 0 even this small level counts as too big for one piece. With 0.1 m
        // cells it is about 102 x 52 cells, which at 24 cells a tile makes the 5 x 3 tiles.
        return NavMeshBuilder::BakeUncached(geometry, {}, {.soloCells = 0, .tileCells = 24, .threads = threads});
    }
};

TEST(NavMeshTiledBake, TheSameMeshOnAnyNumberOfThreads) {
    const TiledRooms rooms;
    const auto one = rooms.Bake(1);
    ASSERT_TRUE(one);
    // 40 is more threads than there are tiles (15), so some have nothing to do.
    for (int threads : {2, 3, 8, 40}) {
        const auto many = rooms.Bake(threads);
        ASSERT_TRUE(many) << threads << " threads";
        // Compares the serialised bytes, so the result must not depend on the order in which
        // threads finish their tiles.
        EXPECT_TRUE(many->Data() == one->Data()) << threads << " threads give another mesh";
    }
}

TEST(NavMeshTiledBake, TilesJoinIntoTheSameWalkableFloorAsOnePiece) {
    const TiledRooms rooms;
    const auto tiled = rooms.Bake(4);
    const auto whole = NavMeshBuilder::BakeUncached(rooms.geometry);
    ASSERT_TRUE(tiled && whole);
    // Tile borders cut polygons that the single bake keeps whole, so a higher count shows that
    // tiling really took place.
    EXPECT_GT(tiled->PolygonCount(), whole->PolygonCount()) << "the fixture was not split";
    const struct {
        Vec3 from, to;
    } walks[] = {{{-3.0f, 0.0f, 2.0f}, {3.0f, 0.0f, 2.0f}}, {{-4.5f, 0.0f, -2.0f}, {4.5f, 0.0f, 2.0f}},
                 {{-4.5f, 0.0f, 0.0f}, {-4.5f, 0.0f, 2.0f}}};
    for (const auto& w : walks) {
        NavMeshPath a, b;
        ASSERT_TRUE(tiled->CalculatePath(w.from, w.to, &a));
        ASSERT_TRUE(whole->CalculatePath(w.from, w.to, &b));
        EXPECT_EQ(a.status, NavMeshPathStatus::Complete) << "a seam is not joined";
        // Corners may shift slightly where tiles meet, so lengths agree within 3 percent rather
        // than exactly: 6 cm on the 2 m walk.
        EXPECT_NEAR(a.Length(), b.Length(), 0.03f * b.Length());
    }
    // The gate's floor lies in several tiles; shut, it still closes the door.
    ASSERT_EQ(tiled->GateCount(), 1);
    ASSERT_TRUE(tiled->SetGateOpen(0, false));
    NavMeshPath shut;
    tiled->CalculatePath({-3.0f, 0.0f, 2.0f}, {3.0f, 0.0f, 2.0f}, &shut);
    EXPECT_NE(shut.status, NavMeshPathStatus::Complete);
}

}  // namespace
}  // namespace engine
