// NavMeshGate: doorway floor baked as its own area and shut while the gate is closed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshGate.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

// Seconds per step, so 50 steps make one second: Run(25) is half a second and Run(400) is 8
// seconds.
constexpr float kStep = 0.02f;

// `size` is the full size of the box, unlike NavMeshGeometry::AddBox, which takes half extents.
void AddBox(Runtime& rt, const char* name, const Vec3& center, const Vec3& size) {
    SceneObject* o = rt.CreateObject(name);
    o->Transform().SetPosition(center);
    o->AddComponent<BoxCollider>()->size = size;
}

// Two 5 x 5 m rooms (x < 0 and x > 0) joined by doorways in the middle wall
// at x = 0: one 1.2 m doorway at z in [-0.6, 0.6], or with `twoDoors` two,
// at z in [-1.9, -0.7] and [0.7, 1.9].
void BuildRooms(Runtime& rt, bool twoDoors = false) {
    // With its centre at -0.1 and a thickness of 0.2 the floor's top is at y = 0, the height used
    // by the path points in these tests.
    AddBox(rt, "Floor", {0.0f, -0.1f, 0.0f}, {10.0f, 0.2f, 5.0f});
    AddBox(rt, "WallS", {0.0f, 1.25f, -2.5f}, {10.0f, 2.5f, 0.2f});
    AddBox(rt, "WallN", {0.0f, 1.25f, 2.5f}, {10.0f, 2.5f, 0.2f});
    AddBox(rt, "WallW", {-5.0f, 1.25f, 0.0f}, {0.2f, 2.5f, 5.0f});
    AddBox(rt, "WallE", {5.0f, 1.25f, 0.0f}, {0.2f, 2.5f, 5.0f});
    // The wall pieces leave the doorways open between them: MidS covers z from -2.5 to -1.9 and
    // Mid from -0.7 to 0.7, so the south doorway is -1.9 to -0.7. In the other branch MidS ends at
    // -1.55 + 0.95 = -0.6.
    if (twoDoors) {
        AddBox(rt, "MidS", {0.0f, 1.25f, -2.2f}, {0.2f, 2.5f, 0.6f});
        AddBox(rt, "Mid", {0.0f, 1.25f, 0.0f}, {0.2f, 2.5f, 1.4f});
        AddBox(rt, "MidN", {0.0f, 1.25f, 2.2f}, {0.2f, 2.5f, 0.6f});
    } else {
        AddBox(rt, "MidS", {0.0f, 1.25f, -1.55f}, {0.2f, 2.5f, 1.9f});
        AddBox(rt, "MidN", {0.0f, 1.25f, 1.55f}, {0.2f, 2.5f, 1.9f});
    }
}

// A gate over the doorway centred at z: the wall's thickness plus 0.2 m each
// side, wider than the doorway, from below the floor to 1.2 m.
NavMeshGate* AddGate(Runtime& rt, float z = 0.0f, const char* name = "Gate") {
    SceneObject* o = rt.CreateObject(name);
    o->Transform().SetPosition({0.0f, 0.5f, z});
    auto* gate = o->AddComponent<NavMeshGate>();
    // Around the centre at y = 0.5 this spans y from -0.2 to 1.2, x from -0.3 to 0.3 and 0.8 m to
    // each side of z. It has to be set before the bake, which is when the doorway floor becomes
    // the gate's own area.
    gate->size = {0.6f, 1.4f, 1.6f};
    return gate;
}

// Holds one runtime with the level, its navigation world and at most one tracked agent. The
// constructor builds the rooms but doesn't bake, so that a test can add its gates first; Bake()
// must then succeed before PathStatus() is used, and AddAgent() must come before Run() or
// AgentPosition().
struct GateWorld {
    explicit GateWorld(bool twoDoors = false) {
        world = rt.AddModule<NavigationWorld>();
        BuildRooms(rt, twoDoors);
    }
    bool Bake() { return world->BakeFromScene(rt, LayerMask::Of(0)); }
    // Folds the failed return into the Invalid status, so that tests compare a single value.
    // Without `out` the corners go into a local path and are dropped.
    NavMeshPathStatus PathStatus(const Vec3& from, const Vec3& to, NavMeshPath* out = nullptr) {
        NavMeshPath path;
        NavMeshPath& p = out ? *out : path;
        if (!world->Mesh()->CalculatePath(from, to, &p)) return NavMeshPathStatus::Invalid;
        return p.status;
    }
    NavMeshAgent* AddAgent(const Vec3& at) {
        SceneObject* o = rt.CreateObject("Agent");
        o->Transform().SetPosition(at);
        // Run() and AgentPosition() follow this object, so a second agent would take the place of
        // the first one here.
        agentObject = o;
        return o->AddComponent<NavMeshAgent>();
    }
    // Runs up to `steps` physics steps; returns the largest x the agent reached.
    float Run(int steps) {
        // Starting from the current position makes the result right even for zero steps. The
        // largest x is kept because an agent that entered the doorway and came back would not show
        // it in its final position.
        float maxX = agentObject->Transform().Position().x;
        for (int i = 0; i < steps; ++i) {
            rt.Frame(kStep);
            maxX = std::max(maxX, agentObject->Transform().Position().x);
        }
        return maxX;
    }
    Vec3 AgentPosition() const { return agentObject->Transform().Position(); }

    Runtime rt;
    NavigationWorld* world = nullptr;
    SceneObject* agentObject = nullptr;
};

// Both points lie on the axis of the single doorway, so the straight line between them passes
// through the gate.
const Vec3 kWest{-3.0f, 0.0f, 0.0f};
const Vec3 kEast{3.0f, 0.0f, 0.0f};

TEST(NavMeshGate, QueriesLeaveOutTheDoorwayWhileClosed) {
    GateWorld w;
    NavMeshGate* gate = AddGate(w.rt);
    ASSERT_TRUE(w.Bake());
    ASSERT_TRUE(gate->IsBaked());
    ASSERT_GT(w.world->Mesh()->GatePolygonCount(w.world->GateNumber(gate->Owner())), 0);
    EXPECT_EQ(w.PathStatus(kWest, kEast), NavMeshPathStatus::Complete);

    // No frame runs between this call and the queries below, so the change has to reach the mesh
    // at once.
    gate->SetOpen(false);
    NavMeshPath path;
    EXPECT_EQ(w.PathStatus(kWest, kEast, &path), NavMeshPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_LT(path.corners.back().x, -0.2f) << "the path ends in front of the gate";
    // The gate's box reaches 0.3 m to each side of the wall's centre, so a 0.05 m search from the
    // middle can't find the floor beyond it. The next query, at -0.6, is outside the box and must
    // still find floor.
    EXPECT_FALSE(w.world->SamplePosition({0.0f, 0.0f, 0.0f}, 0.05f, nullptr)) << "no floor in the doorway";
    EXPECT_TRUE(w.world->SamplePosition({-0.6f, 0.0f, 0.0f}, 0.05f, nullptr)) << "floor outside the box stays";
    NavMeshHit hit;
    // A ray is stopped by the closed gate as it would be by the edge of the mesh at a wall.
    EXPECT_TRUE(w.world->Mesh()->Raycast(kWest, kEast, &hit));
    EXPECT_LT(hit.position.x, -0.2f);

    // A rebake of the same scene (the cached mesh) keeps the live gate's state.
    ASSERT_TRUE(w.Bake());
    EXPECT_TRUE(w.world->Builder().LastBakeWasCached());
    EXPECT_EQ(w.PathStatus(kWest, kEast), NavMeshPathStatus::Partial);

    gate->SetOpen(true);
    EXPECT_EQ(w.PathStatus(kWest, kEast), NavMeshPathStatus::Complete);
    EXPECT_TRUE(w.world->SamplePosition({0.0f, 0.0f, 0.0f}, 0.05f, nullptr));
}

TEST(NavMeshGate, OnlyALiveClosedGateBlocks) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*change)(NavMeshGate&);
        NavMeshPathStatus status;  // after one physics step
    };
    const Case cases[] = {
        {"closed by SetOpen", [](NavMeshGate& g) { g.SetOpen(false); }, NavMeshPathStatus::Partial},
        {"closed by the field, applied on the next step", [](NavMeshGate& g) { g.open = false; },
         NavMeshPathStatus::Partial},
        {"closed, then disabled",
         [](NavMeshGate& g) {
             // Closing comes first, so that the gate is blocking when it is disabled. A Complete
             // path then shows that disabling released the doorway; the deactivated and destroyed
             // rows work the same way.
             g.SetOpen(false);
             g.SetEnabled(false);
         },
         NavMeshPathStatus::Complete},
        {"closed, then its object deactivated",
         [](NavMeshGate& g) {
             g.SetOpen(false);
             g.Owner().SetActive(false);
         },
         NavMeshPathStatus::Complete},
        {"closed, then destroyed",
         [](NavMeshGate& g) {
             g.SetOpen(false);
             g.GetRuntime().Destroy(&g);
         },
         NavMeshPathStatus::Complete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a world of its own, since a row may disable or destroy its gate.
        GateWorld w;
        NavMeshGate* gate = AddGate(w.rt);
        ASSERT_TRUE(w.Bake());
        c.change(*gate);
        // A direct write to the `open` field takes effect only with a step, so the row that uses
        // it depends on this frame.
        w.rt.Frame(kStep);
        EXPECT_EQ(w.PathStatus(kWest, kEast), c.status);
    }
}

TEST(NavMeshGate, AGateClosedBeforeTheBakeBlocksFromTheStart) {
    GateWorld w;
    NavMeshGate* gate = AddGate(w.rt);
    gate->SetOpen(false);
    ASSERT_TRUE(w.Bake());
    EXPECT_EQ(w.PathStatus(kWest, kEast), NavMeshPathStatus::Partial);
    // A disabled gate is baked too and blocks once enabled.
    GateWorld v;
    NavMeshGate* later = AddGate(v.rt);
    later->open = false;
    later->SetEnabled(false);
    ASSERT_TRUE(v.Bake());
    // The gate's `open` field is false, but while the component is disabled the doorway stays
    // passable.
    EXPECT_EQ(v.PathStatus(kWest, kEast), NavMeshPathStatus::Complete);
    // Enabling alone makes it block; no frame runs before the next query.
    later->SetEnabled(true);
    EXPECT_EQ(v.PathStatus(kWest, kEast), NavMeshPathStatus::Partial);
}

TEST(NavMeshGate, AClosedGateIsWalkedRoundThroughAnotherDoorway) {
    GateWorld w(/*twoDoors=*/true);
    // At z = 1.3 the gate's box covers 0.5 to 2.1. That takes in the north doorway, 0.7 to 1.9,
    // and leaves the south one free.
    NavMeshGate* north = AddGate(w.rt, 1.3f, "North");
    ASSERT_TRUE(w.Bake());
    const Vec3 from{-3.0f, 0.0f, 1.3f}, to{3.0f, 0.0f, 1.3f};
    NavMeshPath open, closed;
    ASSERT_EQ(w.PathStatus(from, to, &open), NavMeshPathStatus::Complete);
    north->SetOpen(false);
    ASSERT_EQ(w.PathStatus(from, to, &closed), NavMeshPathStatus::Complete);
    // With the gate open the way is the straight 6 m. Going by the south doorway means dropping to
    // about z = -1 and coming back, close to 7.7 m, so a margin of 1 m is met without tying the
    // test to exact corners.
    EXPECT_GT(closed.Length(), open.Length() + 1.0f) << "the way round is longer";
    int byTheWall = 0;
    for (const Vec3& c : closed.corners) {
        // Corners further from the wall say nothing about which doorway was used.
        if (std::fabs(c.x) >= 0.5f) continue;
        ++byTheWall;
        EXPECT_LT(c.z, -0.6f) << "by the south doorway";
    }
    // Without this the loop would pass even if no corner lay near the wall.
    EXPECT_GT(byTheWall, 0);
}

TEST(NavMeshGate, AnAgentSentAcrossAClosedGateStopsInFrontAndCrossesOnceItOpens) {
    GateWorld w;
    NavMeshGate* gate = AddGate(w.rt);
    ASSERT_TRUE(w.Bake());
    gate->SetOpen(false);
    NavMeshAgent* agent = w.AddAgent(kWest);
    // A destination behind the closed gate is still accepted; the agent gets a partial path and
    // walks as far as that leads.
    ASSERT_TRUE(agent->SetDestination(kEast));
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Partial);
    EXPECT_LT(w.Run(400), -0.2f) << "never into the doorway";
    // The 8 seconds are ample for the walk of less than 3 m, so by now the agent must be standing
    // still and not pushing against the gate.
    EXPECT_EQ(agent->Velocity(), Vec3(0.0f));

    gate->SetOpen(true);
    // Checked before the next step: opening the gate itself renews the plan, and SetDestination
    // isn't called again.
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Complete) << "a partial path plans again when a gate opens";
    w.Run(400);
    EXPECT_NEAR(glm::length(w.AgentPosition() - kEast), 0.0f, 0.01f);
}

TEST(NavMeshGate, AnAgentOnItsWayReplansWhenTheGateClosesAhead) {
    GateWorld w;
    NavMeshGate* gate = AddGate(w.rt);
    ASSERT_TRUE(w.Bake());
    NavMeshAgent* agent = w.AddAgent(kWest);
    ASSERT_TRUE(agent->SetDestination(kEast));
    ASSERT_EQ(agent->PathStatus(), NavMeshPathStatus::Complete);
    w.Run(25);  // half a second: under way, still well west of the door
    // Makes sure that the gate closes ahead of the agent. If it were already at the doorway, the
    // checks below would test something else.
    ASSERT_LT(w.AgentPosition().x, -1.0f);
    gate->SetOpen(false);
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Partial);
    // The maximum also covers the moments just after the replan, when the agent is still moving
    // towards the door.
    EXPECT_LT(w.Run(400), -0.2f);

    // Reopened while standing at the gate: the next path goes through.
    gate->SetOpen(true);
    // Drops the partial plan, so that the path checked below comes from the new SetDestination
    // call, made from where the agent stands.
    agent->ResetPath();
    ASSERT_TRUE(agent->SetDestination(kEast));
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Complete);
    EXPECT_GT(w.Run(400), 2.9f);
}

TEST(NavMeshGate, AGateOverNoFloorIsHarmless) {
    struct Case {
        const char* what;
        Vec3 at, size;
    };
    // Each box misses the walkable floor in its own way. The first is 0.1 m thick inside a 0.2 m
    // wall, and the third spans y from 1.8 to 2.2 while the floor is at 0.
    const Case cases[] = {
        {"inside the wall beside the doorway", {0.0f, 1.25f, -1.55f}, {0.1f, 2.0f, 1.0f}},
        {"outside the level", {0.0f, 0.5f, 20.0f}, {2.0f, 1.4f, 2.0f}},
        {"above the floor's reach", {0.0f, 2.0f, 0.0f}, {0.6f, 0.4f, 1.6f}},
        {"no size", {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GateWorld w;
        SceneObject* o = w.rt.CreateObject("Gate");
        o->Transform().SetPosition(c.at);
        auto* gate = o->AddComponent<NavMeshGate>();
        gate->size = c.size;
        ASSERT_TRUE(w.Bake());
        // The bake itself succeeds; a gate that got no floor is only reported as not baked, and
        // closing it must change nothing.
        EXPECT_FALSE(gate->IsBaked());
        gate->SetOpen(false);
        w.rt.Frame(kStep);
        EXPECT_EQ(w.PathStatus(kWest, kEast), NavMeshPathStatus::Complete);
    }
    // A gate that came after the bake has no floor either.
    GateWorld w;
    ASSERT_TRUE(w.Bake());
    // The mesh was built before this gate existed, so none of its floor belongs to the gate,
    // though the box lies right over the doorway.
    NavMeshGate* late = AddGate(w.rt);
    late->SetOpen(false);
    EXPECT_FALSE(late->IsBaked());
    EXPECT_EQ(w.PathStatus(kWest, kEast), NavMeshPathStatus::Complete);
}

TEST(NavMeshGate, GatesKeyTheBakeCacheAndHaveALimit) {
    NavMeshGeometry plain, gated;
    plain.AddBox({0.0f, -0.1f, 0.0f}, {5.0f, 0.1f, 2.5f});
    gated = plain;
    // Gates are numbered from 0 in the order they are added. The values are half extents, the same
    // box that AddGate() describes by its full size.
    EXPECT_EQ(gated.AddGateBox({0.0f, 0.5f, 0.0f}, {0.3f, 0.7f, 0.8f}), 0);
    EXPECT_NE(NavMeshBuilder::Key(plain, {}), NavMeshBuilder::Key(gated, {}))
        << "a cached bake without the gate must not serve the gated level";

    LogCapture log;
    // Number 0 is taken by the box above, so the loop starts at 1 and fills the list up to its
    // last free number.
    for (int i = 1; i < NavMeshGeometry::kMaxGates; ++i) EXPECT_EQ(gated.AddGate({Vec3(float(i), 0.0f, 0.0f)}), i);
    // A full list answers -1, logs an error and doesn't grow, as the two checks below confirm.
    EXPECT_EQ(gated.AddGate({Vec3(0.0f)}), -1);
    EXPECT_TRUE(log.ContainsError("gates in one bake"));
    EXPECT_EQ(int(gated.Gates().size()), NavMeshGeometry::kMaxGates);
}

TEST(NavMeshGate, SetNavMeshOpensTheGatesOfAMeshFromElsewhere) {
    GateWorld w;
    NavMeshGate* gate = AddGate(w.rt);
    ASSERT_TRUE(w.Bake());
    gate->SetOpen(false);
    // Holding a reference here keeps the mesh alive while the world has none. The open state is
    // stored in the mesh, so it would still be shut when installed again if SetNavMesh didn't open
    // it.
    std::shared_ptr<NavMesh> mesh = w.world->SharedMesh();
    ASSERT_FALSE(mesh->IsGateOpen(0));
    // Installed by hand, the mesh's gates belong to no component: all open.
    w.world->SetNavMesh(nullptr);
    w.world->SetNavMesh(mesh);
    EXPECT_TRUE(mesh->IsGateOpen(0));
    // The component is still there and closed, but it no longer has a number in this mesh, so its
    // state can't shut the doorway.
    EXPECT_EQ(w.world->GateNumber(gate->Owner()), -1);
    EXPECT_EQ(w.PathStatus(kWest, kEast), NavMeshPathStatus::Complete);
}

}  // namespace
}  // namespace engine
