// NavMeshAgent driven through a Runtime: one frame of 0.02 s is one physics step.
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestLevels.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

// Equal to the runtime's fixed step, so one frame at normal time scale runs one physics step and
// step counts convert directly to seconds: 50 steps are one second.
constexpr float kStep = 0.02f;

// A runtime with a baked level and one agent standing on it. The runtime owns the module, object
// and component; the raw pointers are shortcuts that are valid only while those exist, so a test
// that destroys the object must not use object or agent afterwards.
struct AgentWorld {
    explicit AgentWorld(const NavMeshGeometry& level, const Vec3& start = {-3.0f, 0.0f, 0.0f}) {
        // Levels repeat across cases: bake each once for the whole run.
        static NavMeshBuilder bakes;
        // The mesh goes in before the agent, and the start position is set before the component is
        // added, because an agent places itself on the mesh when it becomes enabled.
        world = rt.AddModule<NavigationWorld>();
        world->SetNavMesh(bakes.Bake(level));
        EXPECT_TRUE(world->Mesh());
        object = rt.CreateObject("Enemy");
        object->Transform().SetPosition(start);
        agent = object->AddComponent<NavMeshAgent>();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(kStep);
    }
    // Runs until the agent is at rest with its path walked, or `seconds` pass; returns the steps run.
    int RunToRest(float seconds = 20.0f) {
        int steps = 0;
        for (; steps < int(seconds / kStep); ++steps) {
            rt.Frame(kStep);
            // Both conditions are needed. An agent that has yet to speed up or is held still has
            // no velocity but distance left, and one that has just arrived may still report the
            // velocity of its last step.
            if (glm::length(agent->Velocity()) == 0.0f && agent->RemainingDistance() <= agent->StoppingDistance())
                break;
        }
        return steps;
    }
    Vec3 Position() const { return object->Transform().Position(); }
    float Yaw() const { return object->Transform().EulerAngles().y; }

    Runtime rt;
    NavigationWorld* world = nullptr;
    SceneObject* object = nullptr;
    NavMeshAgent* agent = nullptr;
};

TEST(NavMeshAgent, WalksThroughTheDoorToItsDestination) {
    AgentWorld w(navtest::TwoRooms(), {-3.0f, 0.0f, 2.0f});
    ASSERT_TRUE(w.agent->SetDestination({3.0f, 0.0f, 2.0f}));
    EXPECT_TRUE(w.agent->HasPath());
    EXPECT_FALSE(w.agent->PathPending());
    EXPECT_EQ(w.agent->PathStatus(), NavMeshPathStatus::Complete);
    // The straight line is exactly 6 m long; the way through the door bends towards z = 0 and must
    // be longer.
    EXPECT_GT(w.agent->RemainingDistance(), 6.0f);
    bool crossedInGap = false;
    for (int i = 0; i < 1000 && w.agent->RemainingDistance() > 0.0f; ++i) {
        const Vec3 before = w.Position();
        w.Steps(1);
        const Vec3 after = w.Position();
        // A change of sign in x means this step crossed the dividing wall at x = 0, and the
        // crossing must lie within 0.6 m of the middle of the door.
        if ((before.x < 0.0f) != (after.x < 0.0f)) crossedInGap = std::fabs(after.z) < 0.6f;
        EXPECT_NEAR(after.y, 0.0f, 0.01f);
    }
    EXPECT_TRUE(crossedInGap);
    EXPECT_NEAR(glm::length(w.Position() - Vec3(3.0f, 0.0f, 2.0f)), 0.0f, 0.01f);
    // The velocity describes the last step, which still moved the agent, so it takes one more step
    // to read zero.
    w.Steps(1);
    EXPECT_EQ(w.agent->Velocity(), Vec3(0.0f));
    EXPECT_TRUE(w.agent->HasPath()) << "arriving keeps the path; ResetPath drops it";
    w.agent->ResetPath();
    EXPECT_FALSE(w.agent->HasPath());
    EXPECT_EQ(w.agent->RemainingDistance(), 0.0f);
}

// Expects a linear rise: after k steps the speed is acceleration times 0.02 times k, capped at the
// top speed. With 3.5 and 8 it grows by 0.16 a step and reaches the cap in step 22. With 2 and 100
// the first step is already at the cap, and with 5 and 2 it gets to 4.0 after 100 steps, short of
// the cap.
TEST(NavMeshAgent, SpeedRisesAtTheAccelerationAndNeverExceedsTheTopSpeed) {
    struct Case {
        float speed, acceleration;
    };
    for (const Case c : {Case{3.5f, 8.0f}, Case{2.0f, 100.0f}, Case{5.0f, 2.0f}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " acceleration " << c.acceleration);
        AgentWorld w(navtest::OpenFloor(), {-18.0f, 0.0f, 0.0f});
        w.agent->SetSpeed(c.speed);
        w.agent->SetAcceleration(c.acceleration);
        // The goal is 36 m away and 100 steps cover less than 10 m, so braking for the end does
        // not disturb the measured speeds.
        ASSERT_TRUE(w.agent->SetDestination({18.0f, 0.0f, 0.0f}));
        for (int k = 1; k <= 100; ++k) {
            w.Steps(1);
            const float expected = std::min(c.speed, c.acceleration * kStep * float(k));
            ASSERT_NEAR(glm::length(w.agent->Velocity()), expected, 1e-3f) << "step " << k;
            ASSERT_NEAR(w.agent->Velocity().z, 0.0f, 1e-4f);
        }
    }
}

TEST(NavMeshAgent, TurnsTowardsItsTravelAtTheAngularSpeed) {
    struct Case {
        float angularSpeed;
        float startYaw;  // degrees; the travel is along +X (yaw 90)
    };
    for (const Case c : {Case{120.0f, 180.0f}, Case{120.0f, 0.0f}, Case{360.0f, 270.0f}, Case{45.0f, 90.0f}}) {
        SCOPED_TRACE(testing::Message() << "angular speed " << c.angularSpeed << " from yaw " << c.startYaw);
        AgentWorld w(navtest::OpenFloor(), {-18.0f, 0.0f, 0.0f});
        w.object->Transform().SetEulerAngles({0.0f, c.startYaw, 0.0f});
        w.agent->SetAngularSpeed(c.angularSpeed);
        ASSERT_TRUE(w.agent->SetDestination({18.0f, 0.0f, 0.0f}));
        const float toTurn = std::fabs(math::DeltaAngle(c.startYaw, 90.0f));
        // At 120 degrees a second a step turns 2.4 degrees, so 90 degrees take 37.5, rounded up to
        // 38 steps. The small subtraction keeps an exact quotient, such as 180 / 7.2 = 25, from
        // being rounded up to 26 by float error.
        const int stepsNeeded = int(std::ceil(toTurn / (c.angularSpeed * kStep) - 1e-3f));
        // Five extra steps show that the yaw stays on target without swinging past it. They are
        // also the whole test for the case that starts at yaw 90 with nothing to turn.
        for (int k = 1; k <= stepsNeeded + 5; ++k) {
            w.Steps(1);
            const float left = std::fabs(math::DeltaAngle(w.Yaw(), 90.0f));
            ASSERT_NEAR(left, std::max(0.0f, toTurn - c.angularSpeed * kStep * float(k)), 0.05f) << "step " << k;
            EXPECT_NEAR(w.object->Transform().Up().y, 1.0f, 1e-4f) << "turns about the vertical only";
        }
    }
}

TEST(NavMeshAgent, ComesToRestAtTheStoppingDistance) {
    struct Case {
        float stoppingDistance;
        bool autoBraking;
    };
    for (const Case c : {Case{0.0f, true}, Case{0.0f, false}, Case{0.5f, true}, Case{2.0f, true}, Case{2.0f, false},
                         Case{20.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "stopping distance " << c.stoppingDistance << " braking " << c.autoBraking);
        AgentWorld w(navtest::OpenFloor(), {-5.0f, 0.0f, 0.0f});
        w.agent->SetStoppingDistance(c.stoppingDistance);
        w.agent->SetAutoBraking(c.autoBraking);
        const Vec3 goal{5.0f, 0.0f, 0.0f};
        ASSERT_TRUE(w.agent->SetDestination(goal));
        // Keeps the speeds of the last two moving steps. The checks use the earlier one, since the
        // very last step can be cut short to end on the stopping point.
        float lastMovingSpeed = 0.0f, previousSpeed = 0.0f;
        for (int i = 0; i < 500; ++i) {
            w.Steps(1);
            const float speed = glm::length(w.agent->Velocity());
            if (speed == 0.0f) break;
            previousSpeed = lastMovingSpeed;
            lastMovingSpeed = speed;
        }
        // The trip is 10 m long. A stopping distance of 20 m is already met at the start, so the
        // agent stays put and the gap remains 10 m.
        const float expectedGap = std::min(c.stoppingDistance, 10.0f);
        EXPECT_LE(glm::length(goal - w.Position()), c.stoppingDistance + 1e-4f);
        EXPECT_NEAR(glm::length(goal - w.Position()), expectedGap, 0.002f);
        EXPECT_NEAR(w.agent->RemainingDistance(), expectedGap, 0.002f);
        w.Steps(10);
        EXPECT_EQ(w.agent->Velocity(), Vec3(0.0f)) << "stays at rest";
        // No step moved the agent, so previousSpeed is still 0 and says nothing about braking.
        if (c.stoppingDistance >= 10.0f) continue;  // never moved
        if (c.autoBraking) {
            EXPECT_LT(previousSpeed, 0.5f) << "brakes before the end";
        } else {
            EXPECT_NEAR(previousSpeed, 3.5f, 1e-3f) << "full speed up to the end";
        }
    }
}

TEST(NavMeshAgent, DestinationAtItsOwnPositionStopsItAtOnce) {
    AgentWorld w(navtest::OpenFloor(), {-5.0f, 0.0f, 0.0f});
    ASSERT_TRUE(w.agent->SetDestination({5.0f, 0.0f, 0.0f}));
    // Long enough to reach the top speed of 3.5, which takes 22 steps, yet still well short of the
    // goal.
    w.Steps(50);
    ASSERT_GT(glm::length(w.agent->Velocity()), 3.0f);
    const Vec3 here = w.Position();
    ASSERT_TRUE(w.agent->SetDestination(here));
    w.Steps(1);
    // A normal stop would take over twenty steps at 0.16 a step; a goal at the agent's own
    // position drops the speed to zero in one.
    EXPECT_EQ(w.agent->Velocity(), Vec3(0.0f));
    EXPECT_NEAR(glm::length(w.Position() - here), 0.0f, 1e-4f);
}

TEST(NavMeshAgent, RepathsWhenTheDestinationChanges) {
    AgentWorld w(navtest::TwoRooms(), {-3.0f, 0.0f, 0.0f});
    ASSERT_TRUE(w.agent->SetDestination({-4.0f, 0.0f, -2.0f}));
    w.Steps(20);
    // Given while the agent is still busy with the first goal in its own room; the second lies
    // through the door, so the old path cannot simply be extended or kept.
    ASSERT_TRUE(w.agent->SetDestination({3.0f, 0.0f, 1.5f}));
    w.RunToRest();
    EXPECT_NEAR(glm::length(w.Position() - Vec3(3.0f, 0.0f, 1.5f)), 0.0f, 0.01f);
}

TEST(NavMeshAgent, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    AgentWorld w(navtest::SealedRooms(), {-3.0f, 0.0f, 1.0f});
    ASSERT_TRUE(w.agent->SetDestination({3.0f, 0.0f, 1.0f}));
    EXPECT_EQ(w.agent->PathStatus(), NavMeshPathStatus::Partial);
    // SetDestination succeeds but stores the point it can reach, next to the wall at x = -0.4, and
    // not the requested x = 3. Callers that compare Destination() with their request must allow
    // for this.
    EXPECT_NEAR(w.agent->Destination().x, -0.4f, 0.11f);
    w.RunToRest();
    EXPECT_NEAR(w.Position().x, -0.4f, 0.11f);
    EXPECT_NEAR(w.Position().z, 1.0f, 0.11f);
    // Nothing near at all: refused, and the old path stays.
    EXPECT_FALSE(w.agent->SetDestination({60.0f, 0.0f, 0.0f}));
    // A refused request returns false without clearing anything, so the agent keeps its earlier
    // partial path.
    EXPECT_EQ(w.agent->PathStatus(), NavMeshPathStatus::Partial);
}

TEST(NavMeshAgent, KeepsItsFeetOnTheFloorUpARamp) {
    AgentWorld w(navtest::RampToUpperFloor(), {-4.0f, 0.0f, 0.0f});
    ASSERT_TRUE(w.agent->SetDestination({10.0f, 3.0f, 0.0f}));
    for (int i = 0; i < 400; ++i) {
        w.Steps(1);
        const Vec3 p = w.Position();
        // The ramp rises 3 m over the 6 m from x = 0 to x = 6, so the floor at x = 4 is 2.0; on
        // either side it is level at 0 or 3.
        const float floor = p.x <= 0.0f ? 0.0f : p.x >= 6.0f ? 3.0f : p.x * 0.5f;
        // Flat floor: within a cell height; on the ramp the voxels add its rise over a cell.
        const bool flat = p.x < -0.1f || p.x > 6.1f;
        ASSERT_NEAR(p.y, floor, flat ? 0.06f : 0.11f) << "at x " << p.x;
    }
    EXPECT_NEAR(w.Position().x, 10.0f, 0.01f);
    EXPECT_NEAR(w.Position().y, 3.0f, 0.06f);
    EXPECT_NEAR(w.Position().z, 0.0f, 0.01f);
}

TEST(NavMeshAgent, DisabledAgentIgnoresDestinationsAndWarps) {
    AgentWorld w(navtest::TwoRooms());
    ASSERT_TRUE(w.agent->SetDestination({3.0f, 0.0f, 0.0f}));
    w.Steps(20);
    ASSERT_GT(glm::length(w.agent->Velocity()), 0.0f);
    // Disabling takes effect inside the call: velocity and path are gone before another step runs,
    // and the agent has left the world's count.
    w.agent->SetEnabled(false);
    EXPECT_EQ(w.agent->Velocity(), Vec3(0.0f));
    EXPECT_FALSE(w.agent->HasPath()) << "disabling drops the path";
    const Vec3 stoppedAt = w.Position();
    {
        // Captures just these refused calls. Both must return false and log an error rather than
        // store a goal for later.
        LogCapture log;
        EXPECT_FALSE(w.agent->SetDestination({-3.0f, 0.0f, 0.0f}));
        EXPECT_FALSE(w.agent->Warp({-3.0f, 0.0f, 0.0f}));
        EXPECT_TRUE(log.ContainsError("SetDestination on an agent that is not enabled"));
        EXPECT_TRUE(log.ContainsError("Warp on an agent that is not enabled"));
    }
    EXPECT_FALSE(w.agent->HasPath());
    w.Steps(50);
    // Exact equality is right here, because a disabled agent must not be written to at all in
    // those 50 steps.
    EXPECT_EQ(w.Position(), stoppedAt);
    EXPECT_EQ(w.world->AgentCount(), 0);
    // Re-enabled: at rest where it was, until told otherwise.
    w.agent->SetEnabled(true);
    w.Steps(10);
    EXPECT_NEAR(glm::length(w.Position() - stoppedAt), 0.0f, 1e-3f);
    EXPECT_EQ(w.agent->Velocity(), Vec3(0.0f));
}

TEST(NavMeshAgent, EnablingSnapsToTheMeshUnderItsTransform) {
    struct Case {
        const char* what;
        std::function<void(AgentWorld&)> disable, enable;
    };
    // Disabling the component and deactivating its object must both take the agent off the mesh
    // and place it again on return. Each way is tried with each spot, which makes six separate
    // worlds.
    const Case ways[] = {
        {"component", [](AgentWorld& w) { w.agent->SetEnabled(false); },
         [](AgentWorld& w) { w.agent->SetEnabled(true); }},
        {"object (respawn)", [](AgentWorld& w) { w.object->SetActive(false); },
         [](AgentWorld& w) { w.object->SetActive(true); }},
    };
    struct Spot {
        Vec3 moveTo, expected;
    };
    const Spot spots[] = {
        {{2.0f, 1.2f, -1.0f}, {2.0f, 0.0f, -1.0f}},    // above the floor
        {{2.0f, -0.5f, -1.0f}, {2.0f, 0.0f, -1.0f}},   // below it
        {{5.5f, 0.0f, -1.0f}, {4.6f, 0.0f, -1.0f}},    // outside the east wall
    };
    for (const Case& way : ways) {
        for (const Spot& spot : spots) {
            SCOPED_TRACE(testing::Message() << way.what << " to " << spot.moveTo.x << ", " << spot.moveTo.y);
            AgentWorld w(navtest::TwoRooms());
            way.disable(w);
            // Moved while the agent is off, so the placement checked below comes from enabling and
            // not from a physics step.
            w.object->Transform().SetPosition(spot.moveTo);
            way.enable(w);
            EXPECT_TRUE(w.agent->IsOnNavMesh());
            // The wider tolerance is for the spot beyond the east wall, which is pulled back to
            // the edge of the mesh at about x = 4.6; height and z must match within a centimetre.
            EXPECT_NEAR(w.Position().x, spot.expected.x, 0.11f);
            EXPECT_NEAR(w.Position().y, spot.expected.y, 0.01f);
            EXPECT_NEAR(w.Position().z, spot.expected.z, 0.01f);
            // Walking back through the door shows that the agent is properly attached to the mesh
            // and not merely moved to the right coordinates.
            ASSERT_TRUE(w.agent->SetDestination({-3.0f, 0.0f, 0.0f}));
            w.RunToRest();
            EXPECT_NEAR(glm::length(w.Position() - Vec3(-3.0f, 0.0f, 0.0f)), 0.0f, 0.01f);
        }
    }
}

TEST(NavMeshAgent, WarpAndOutsideMovesPlaceItOnTheMesh) {
    AgentWorld w(navtest::TwoRooms());
    ASSERT_TRUE(w.agent->SetDestination({-3.0f, 0.0f, 2.0f}));
    w.Steps(5);
    ASSERT_TRUE(w.agent->Warp({3.0f, 0.8f, -1.0f}));
    // Warp places the agent at once, without a step, and puts it on the floor: the requested
    // height of 0.8 becomes 0. It also drops the path and the velocity, so a caller has to set the
    // destination again.
    EXPECT_NEAR(glm::length(w.Position() - Vec3(3.0f, 0.0f, -1.0f)), 0.0f, 0.01f);
    EXPECT_FALSE(w.agent->HasPath());
    EXPECT_EQ(w.agent->Velocity(), Vec3(0.0f));
    EXPECT_FALSE(w.agent->Warp({60.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(glm::length(w.Position() - Vec3(3.0f, 0.0f, -1.0f)), 0.0f, 0.01f) << "a failed warp keeps it";

    // Someone else moves the object while the agent walks: it carries on from there.
    ASSERT_TRUE(w.agent->SetDestination({3.0f, 0.0f, 2.0f}));
    w.Steps(5);
    // The object lands in the other room with its goal unchanged. The old path does not lead from
    // there, so the agent must find a new way through the door.
    w.object->Transform().SetPosition({-3.0f, 0.0f, -2.0f});
    w.RunToRest();
    EXPECT_NEAR(glm::length(w.Position() - Vec3(3.0f, 0.0f, 2.0f)), 0.0f, 0.01f);
}

TEST(NavMeshAgent, StoppedAgentBrakesAndResumes) {
    AgentWorld w(navtest::OpenFloor(), {-10.0f, 0.0f, 0.0f});
    ASSERT_TRUE(w.agent->SetDestination({10.0f, 0.0f, 0.0f}));
    w.Steps(50);
    w.agent->SetStopped(true);
    EXPECT_TRUE(w.agent->IsStopped());
    float speed = glm::length(w.agent->Velocity());
    // Braking takes 0.16 off the speed in each step, so 3.5 is gone after 22 steps and the
    // remaining ones check that it stays at zero.
    for (int i = 0; i < 30; ++i) {
        w.Steps(1);
        const float now = glm::length(w.agent->Velocity());
        EXPECT_NEAR(now, std::max(0.0f, speed - 8.0f * kStep), 1e-3f);
        speed = now;
    }
    EXPECT_EQ(speed, 0.0f);
    // Stopping pauses the walk but keeps the path, which is why clearing the flag is enough to
    // carry on without a new SetDestination.
    EXPECT_TRUE(w.agent->HasPath());
    w.agent->SetStopped(false);
    w.RunToRest();
    EXPECT_NEAR(glm::length(w.Position() - Vec3(10.0f, 0.0f, 0.0f)), 0.0f, 0.01f);
}

TEST(NavMeshAgent, MovesOnlyInPhysicsSteps) {
    AgentWorld w(navtest::OpenFloor(), {-10.0f, 0.0f, 0.0f});
    ASSERT_TRUE(w.agent->SetDestination({10.0f, 0.0f, 0.0f}));
    const Vec3 start = w.Position();
    w.rt.Frame(0.01f);  // half a step: no physics step yet
    EXPECT_EQ(w.Position(), start);
    w.rt.Time().SetTimeScale(0.0f);
    for (int i = 0; i < 20; ++i) w.rt.Frame(kStep);
    EXPECT_EQ(w.Position(), start) << "paused";
    w.rt.Time().SetTimeScale(1.0f);
    // This half step and the one before the pause add up to 0.02 s, so one physics step runs now.
    // The paused frames in between added nothing.
    w.rt.Frame(0.01f);
    EXPECT_NE(w.Position(), start);
}

TEST(NavMeshAgent, MeshArrivingLaterOrChangingPlacesTheAgent) {
    Runtime rt;
    auto* world = rt.AddModule<NavigationWorld>();
    SceneObject* object = rt.CreateObject("Enemy");
    object->Transform().SetPosition({-3.0f, 0.7f, 0.0f});
    auto* agent = object->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({3.0f, 0.0f, 0.0f})) << "no mesh yet";
    // Baking places the waiting agent within the call itself: with no frame run, it is already on
    // the mesh and its height has gone from 0.7 to 0.
    ASSERT_TRUE(world->BakeFromGeometry(navtest::TwoRooms()));
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_NEAR(object->Transform().Position().y, 0.0f, 0.01f);
    ASSERT_TRUE(agent->SetDestination({3.0f, 0.0f, 0.0f}));
    // A new mesh (level reload) keeps the goal.
    ASSERT_TRUE(world->BakeFromGeometry(navtest::RoomWithPillar()));
    EXPECT_TRUE(agent->HasPath());
    // Ten seconds of steps with no new SetDestination, so reaching (3, 0, 0) proves that the goal
    // survived the change of mesh.
    for (int i = 0; i < 500; ++i) rt.Frame(kStep);
    EXPECT_NEAR(glm::length(object->Transform().Position() - Vec3(3.0f, 0.0f, 0.0f)), 0.0f, 0.01f);
    // Removing the mesh takes the agent off it and drops the path. A query on the world then
    // returns false and leaves hit.hit false too, so callers can test either.
    world->SetNavMesh(nullptr);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->HasPath());
    NavMeshHit hit;
    EXPECT_FALSE(world->SamplePosition({3.0f, 0.0f, 0.0f}, 1.0f, &hit));
    EXPECT_FALSE(hit.hit);
}

TEST(NavMeshAgent, MisuseIsReportedAndRefused) {
    // Declared outside the inner block, so one capture spans both runtimes and is emptied by hand
    // before the last part.
    LogCapture log;
    {
        Runtime rt;  // no navigation module yet: the agent adds one, which has no mesh
        SceneObject* object = rt.CreateObject("Lost");
        auto* agent = object->AddComponent<NavMeshAgent>();
        ASSERT_NE(rt.GetModule<NavigationWorld>(), nullptr);
        EXPECT_EQ(rt.GetModule<NavigationWorld>()->AgentCount(), 1);
        EXPECT_FALSE(agent->SetDestination({1.0f, 0.0f, 0.0f}));
        rt.Frame(kStep);
        EXPECT_EQ(object->Transform().Position(), Vec3(0.0f));
    }
    AgentWorld w(navtest::TwoRooms());
    w.agent->SetSpeed(-1.0f);
    // NaN compares false with everything, so a plain test for a value below zero would let it
    // through. Refused values leave the old setting: 3.5 for speed and 0 for stopping distance.
    w.agent->SetStoppingDistance(std::nanf(""));
    EXPECT_EQ(w.agent->Speed(), 3.5f);
    EXPECT_EQ(w.agent->StoppingDistance(), 0.0f);
    EXPECT_TRUE(log.ContainsError("speed must be a number >= 0"));
    EXPECT_TRUE(log.ContainsError("stopping distance must be a number >= 0"));

    // An agent far from any mesh says so once, not every step.
    log.Clear();
    w.agent->SetEnabled(false);
    w.object->Transform().SetPosition({50.0f, 0.0f, 0.0f});
    w.agent->SetEnabled(true);
    w.Steps(10);
    EXPECT_FALSE(w.agent->IsOnNavMesh());
    EXPECT_FALSE(w.agent->SetDestination({3.0f, 0.0f, 0.0f}));
    int offMesh = 0;
    // Adds 1 for each line that holds the text. Enabling, ten steps and a refused SetDestination
    // must together produce exactly one.
    for (const LogLine& line : log.Lines()) offMesh += line.text.find("no navmesh near") != std::string::npos;
    EXPECT_EQ(offMesh, 1);
}

TEST(NavMeshAgent, DestroyedAgentLeavesTheWorld) {
    AgentWorld w(navtest::TwoRooms());
    ASSERT_TRUE(w.agent->SetDestination({3.0f, 0.0f, 0.0f}));
    EXPECT_EQ(w.world->AgentCount(), 1);
    w.rt.Destroy(w.object);
    // Destroy only marks the object; it is taken apart at the end of the next frame, and the agent
    // leaves the world then.
    w.Steps(2);
    EXPECT_EQ(w.world->AgentCount(), 0);
}

// Sets its agent's goal in FixedUpdate and reads the velocity there, as the enemy does.
class Chaser : public Component {
public:
    Vec3 goal{0.0f};
    std::vector<Vec3> seenVelocities;

protected:
    void FixedUpdate() override {
        auto* agent = GetComponent<NavMeshAgent>();
        // Read before the new goal is set, so the value stored is the motion of the previous step.
        seenVelocities.push_back(agent->Velocity());
        agent->SetDestination(goal);
    }
};

TEST(NavMeshAgent, GoalSetInFixedUpdateIsFollowedInTheSameStep) {
    AgentWorld w(navtest::OpenFloor(), {-5.0f, 0.0f, 0.0f});
    auto* chaser = w.object->AddComponent<Chaser>();
    chaser->goal = {5.0f, 0.0f, 0.0f};
    const Vec3 start = w.Position();
    w.Steps(1);
    // The first step brings the speed to 8 * 0.02 = 0.16, and moving at that speed for 0.02 s
    // gives 0.0032 m. This works because the module's step comes after the components'
    // FixedUpdate; the other way round the agent would start one step late.
    EXPECT_NEAR(w.Position().x - start.x, 8.0f * kStep * kStep, 1e-5f) << "moved in the step the goal was set";
    w.Steps(1);
    ASSERT_EQ(chaser->seenVelocities.size(), 2u);
    EXPECT_EQ(chaser->seenVelocities[0], Vec3(0.0f));
    EXPECT_NEAR(chaser->seenVelocities[1].x, 8.0f * kStep, 1e-4f) << "the next FixedUpdate sees that step's motion";
    // A goal moving every step keeps the speed building up (re-pathing does not restart it).
    for (int i = 0; i < 60; ++i) {
        // The goal slides sideways by 0.05 m a step, which forces a new path each time. If that
        // reset the speed, it would stay near 0.16 instead of reaching 3.5.
        chaser->goal.z = 0.05f * float(i);
        w.Steps(1);
    }
    EXPECT_NEAR(glm::length(w.agent->Velocity()), 3.5f, 0.01f);
}

TEST(NavMeshAgent, SceneFieldsUseTheDesignerNames) {
    TypeRegistry types;
    types.Register<NavMeshAgent>("NavMeshAgent");
    AgentWorld w(navtest::TwoRooms());
    w.agent->SetStoppingDistance(1.5f);
    w.agent->SetAutoBraking(false);
    const Json fields = types.DumpState(*w.agent)["fields"];
    // Compares the whole object, so a renamed, missing or additional field fails the test. Scene
    // data uses these names, and changing one would stop existing scenes from matching. The 1.5
    // differs from the default of 0, which shows that current values are written.
    EXPECT_EQ(fields, Json::parse(R"({"speed": 3.5, "acceleration": 8.0, "angularSpeed": 120.0,
                                      "stoppingDistance": 1.5, "autoBraking": false})"));
}

}  // namespace
}  // namespace engine
