// The enemy in the fixture level: sight, close notice and hearing, the catch
// and its turning, hide places seen and unseen, the last known point and the
// grace, respawn, footsteps and a missing player.
#include <gtest/gtest.h>

#include "engine/navigation/NavMeshGate.h"

#include <memory>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/world/EnemyCaller.h"
#include "tests/game/enemy/EnemyFixture.h"

namespace gametest {
namespace {

using engine::Json;
using engine::Vec3;
namespace math = engine::math;

// One physics step per frame, so the tests can speak of "the same step".
void Step(EnemyFixture& f, int n = 1) {
    for (int i = 0; i < n; ++i) f.runtime.Frame(kStep);
}

bool NoPoint(const Vec3& p) { return math::Approximately(p, Vec3(0.0f)); }

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// --- seeing and catching ---------------------------------------------------------

struct SightCase {
    const char* name;
    float enemyYaw;   // the enemy stands at (0, 0, -3); the player at (0, 0, -1.5) facing +z
    bool wallBetween;
    bool ghostMode;
    bool seen;
};

class EnemySight : public ::testing::TestWithParam<SightCase> {};

TEST_P(EnemySight, InReachIsCaughtOnlyWhenSeen) {
    const SightCase& c = GetParam();
    EnemyFixture f;
    f.BuildLevel();
    f.difficulty->SetGhostMode(c.ghostMode);
    if (c.wallBetween) {
        f.partition->Transform().SetPosition({0.0f, 1.5f, -2.25f});
        f.partition->SetActive(true);
    }
    f.Place({0.0f, 0.0f, -3.0f}, c.enemyYaw);
    f.PlacePlayer({0.0f, 0.0f, -1.5f}, 0.0f);
    Step(f);

    EXPECT_EQ(f.enemy->seePlayer, c.seen);
    EXPECT_EQ(f.enemy->CatchPlayerState() != 0, c.seen);
    EXPECT_EQ(f.player->IsLocked(), c.seen);
    Step(f, 25);
    EXPECT_EQ(f.enemy->CatchPlayerState() != 0, c.seen) << "half a second later";
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemySight,
                         ::testing::Values(SightCase{"InView", 0.0f, false, false, true},
                                           SightCase{"OutsideTheBand", 180.0f, false, false, false},
                                           SightCase{"BehindAWall", 0.0f, true, false, false},
                                           SightCase{"GhostMode", 0.0f, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Enemy, PlayerComingIntoViewWithinReachIsCaughtInThatStep) {
    EnemyFixture f;
    f.BuildLevel();
    f.partition->Transform().SetPosition({0.0f, 1.5f, -2.25f});
    f.partition->SetActive(true);
    f.Place({0.0f, 0.0f, -3.0f}, 0.0f);
    f.PlacePlayer({0.0f, 0.0f, -1.5f}, 0.0f);
    Step(f, 3);
    ASSERT_FALSE(f.enemy->seePlayer);

    f.partition->SetActive(false);
    Step(f);
    EXPECT_TRUE(f.enemy->seePlayer);
    EXPECT_TRUE(f.enemy->IsChasingPlayer());
    EXPECT_EQ(f.enemy->CatchPlayerState(), 1);
    EXPECT_FALSE(f.agent->Enabled()) << "the enemy stops walking for the catch";
}

// The enemy behind the player: the view turns half round at 220 degrees per
// second and the attack starts when it looks at the enemy's head.
TEST(Enemy, CatchTurnsTheViewHalfRoundInAbout082Seconds) {
    EnemyFixture f;
    f.BuildLevel();
    f.Place({0.0f, 0.0f, -3.0f}, 0.0f);
    f.PlacePlayer({0.0f, 0.0f, -1.5f}, 0.0f);
    Step(f);
    ASSERT_EQ(f.enemy->CatchPlayerState(), 1);

    int steps = 0;
    while (f.enemy->CatchPlayerState() == 1 && steps < 200) {
        Step(f);
        ++steps;
    }
    ASSERT_EQ(f.enemy->CatchPlayerState(), 2);
    // The first turn ran in the step of the catch itself.
    EXPECT_NEAR((steps + 1) * kStep, 0.82f, 0.05f);

    const Vec3 toHead = f.head->Position() - f.cameraTarget->Position();
    EXPECT_LT(math::Angle(f.cameraTarget->Forward(), toHead), 0.5f) << "the view looks at the head";
    EXPECT_LT(math::Angle(f.enemyObject->Transform().Forward(), Vec3(0, 0, 1)), 0.5f) << "the enemy faces him";
    EXPECT_LT(math::Angle(f.playerObject->Transform().Forward(), Vec3(0, 0, -1)), 0.5f) << "he faces the enemy";
    EXPECT_EQ(f.animator->GetInteger("HitID"), 0);
    f.Frame();
    EXPECT_TRUE(f.animator->IsInState("Attack0"));
    EXPECT_TRUE(f.player->IsLocked());
    EXPECT_FALSE(f.bloodScreen->IsPlaying());
    f.Run(0.6f);
    EXPECT_TRUE(f.bloodScreen->IsPlaying("blood_fade")) << "the blow of the attack clip";
}

// The whole catch through the level logic: the kill wait ends in a respawn
// of both characters, which leaves the enemy clean at its spawn point.
TEST(Enemy, CatchCostsALifeAndRespawnsBoth) {
    EnemyFixture f;
    f.BuildLevel();
    f.Place({0.0f, 0.0f, -3.0f}, 0.0f);
    f.PlacePlayer({0.0f, 0.0f, -1.5f}, 0.0f);
    ASSERT_TRUE(f.RunUntil([&] { return f.enemy->CatchPlayerState() == 2; }, 2.0f));
    ASSERT_TRUE(f.RunUntil([&] { return f.gotchaPanel->ActiveSelf(); }, 3.5f));
    EXPECT_EQ(f.levelLogic->LifeCount(), 2);
    EXPECT_EQ(f.enemy->CatchPlayerState(), 0);
    EXPECT_FALSE(f.enemy->seePlayer);
    EXPECT_TRUE(f.agent->Enabled());
    EXPECT_LT(FlatDistance(f.enemyObject->Transform().Position(), {0.0f, 0.0f, 12.0f}), 0.1f);
    EXPECT_FALSE(f.player->IsLocked());
}

TEST(Enemy, SeenPlayerInTheAirIsCaughtOnlyOnceHeLands) {
    EnemyFixture f;
    f.BuildLevel();
    f.Set(*f.enemy, "_catchDistance", 3.0f);
    f.Place({0.0f, 0.0f, -5.0f}, 180.0f);  // looking away while the player's ground test runs
    f.PlacePlayer({0.0f, 1.5f, -3.0f}, 0.0f);  // 2.5 away in the air, 2 once he lands
    f.Frame();
    ASSERT_FALSE(f.player->IsGrounded());
    f.Place({0.0f, 0.0f, -5.0f}, 0.0f);
    f.agent->SetEnabled(false);  // the enemy holds its place; only the player's fall matters
    Step(f);
    EXPECT_TRUE(f.enemy->seePlayer);
    EXPECT_EQ(f.enemy->CatchPlayerState(), 0);
    ASSERT_TRUE(f.RunUntil([&] { return f.player->IsGrounded(); }, 2.0f));
    Step(f, 2);
    EXPECT_NE(f.enemy->CatchPlayerState(), 0);
}

// --- close notice and hearing ------------------------------------------------------

TEST(Enemy, CloseNoticeNeedsAMovingPlayerAndStartsNoChase) {
    for (bool moving : {true, false}) {
        SCOPED_TRACE(moving ? "moving" : "standing still");
        EnemyFixture f;
        f.Set(*f.player, "playerMoving", moving);
        f.BuildLevel();
        f.Place({2.0f, 0.0f, -3.0f}, 180.0f);  // his back to the player, 3 away
        f.PlacePlayer({2.0f, 0.0f, 0.0f}, 0.0f);
        Step(f);
        EXPECT_FALSE(f.enemy->seePlayer);
        EXPECT_FALSE(f.enemy->IsChasingPlayer());
        if (moving) {
            EXPECT_LT(FlatDistance(f.enemy->LastSawPoint(), {2.0f, 0.0f, 0.0f}), 0.1f);
            EXPECT_LT(FlatDistance(f.agent->Destination(), {2.0f, 0.0f, 0.0f}), 0.1f) << "it goes to look";
        } else {
            EXPECT_TRUE(NoPoint(f.enemy->LastSawPoint()));
        }
    }
}

TEST(Enemy, NoiseWhileSeeingThePlayerChangesNothing) {
    EnemyFixture f;
    f.BuildLevel();
    f.Set(*f.enemy, "_catchDistance", 0.0f);
    f.Place({0.0f, 0.0f, -8.0f}, 0.0f);
    Step(f);
    ASSERT_TRUE(f.enemy->seePlayer);
    EnemyFixture::Noise({10.0f, 0.0f, -10.0f});
    EXPECT_TRUE(NoPoint(f.enemy->LastSawPoint()));
    Step(f);
    EXPECT_LT(FlatDistance(f.agent->Destination(), f.playerObject->Transform().Position()), 0.5f);
}

// A noise while waiting at a point sends the enemy on at once; the earlier
// wait still ends the search at its time and the new point is forgotten.
TEST(Enemy, NoiseDuringTheWaitAtAPoint) {
    EnemyFixture f;
    f.BuildLevel();
    f.PlacePlayer({0.0f, 0.0f, 12.0f}, 0.0f);  // in room B, out of sight
    f.Place({4.0f, 0.0f, -8.0f}, 0.0f);
    Step(f);
    EnemyFixture::Noise({4.0f, 0.0f, -3.0f});
    ASSERT_TRUE(f.RunUntil([&] { return f.enemy->SearchState() == 1; }, 5.0f));
    EXPECT_TRUE(f.animator->GetBool("Patrol"));
    EXPECT_TRUE(NoPoint(f.enemy->LastSawPoint()));
    const double arrived = f.runtime.Time().TimeSinceStart();

    f.Run(1.0f);
    EnemyFixture::Noise({-14.0f, 0.0f, -12.0f});
    EXPECT_EQ(f.enemy->SearchState(), 0);
    Step(f);
    EXPECT_FALSE(f.animator->GetBool("Patrol"));
    EXPECT_LT(FlatDistance(f.agent->Destination(), {-14.0f, 0.0f, -12.0f}), 1.0f) << "on to the new point at once";

    f.RunUntil([&] { return f.runtime.Time().TimeSinceStart() >= arrived + 4.9; }, 6.0f);
    EXPECT_FALSE(NoPoint(f.enemy->LastSawPoint())) << "still on its way";
    f.Run(0.2f);
    EXPECT_TRUE(NoPoint(f.enemy->LastSawPoint())) << "the first wait ended the search";
    ASSERT_GE(f.enemy->WayPointID(), 0);
    EXPECT_LT(FlatDistance(f.agent->Destination(), f.wayPoints[f.enemy->WayPointID()]->Position()), 0.5f);
}

// A point within 1e-5 of the world origin counts as no point: the enemy does
// not go there; one just beyond is visited.
TEST(Enemy, PointAtTheOriginIsNoPoint) {
    struct Case {
        Vec3 noise;
        bool visited;
    };
    const Case cases[] = {{{3e-6f, 0.0f, 3e-6f}, false}, {{0.0f, 0.0f, 0.5f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noise.z);
        EnemyFixture f;
        f.BuildLevel();
        f.difficulty->SetGhostMode(true);
        f.PlacePlayer({-15.0f, 0.0f, -15.0f}, 0.0f);
        f.Place({4.0f, 0.0f, -8.0f}, 0.0f);
        Step(f);
        EnemyFixture::Noise(c.noise);
        Step(f);
        EXPECT_EQ(FlatDistance(f.agent->Destination(), c.noise) < 0.5f, c.visited);
    }
}

// --- losing sight ------------------------------------------------------------------

// A grace longer than the walk to the point plus the wait there: choosing the
// next waypoint kills the grace timer, so the chase never ends by itself.
TEST(Enemy, GraceLongerThanTheWalkAndTheWaitKeepsChasing) {
    EnemyFixture f;
    f.Set(*f.enemy, "lostTime", 20.0f);
    f.Set(*f.enemy, "patrolTime", 1.0f);
    f.Set(*f.enemy, "_catchDistance", 0.0f);
    f.BuildLevel();
    f.Place({0.0f, 0.0f, -6.0f}, 0.0f);
    f.PlacePlayer({0.0f, 0.0f, -2.0f}, 0.0f);
    Step(f);
    ASSERT_TRUE(f.enemy->seePlayer);

    f.partition->Transform().SetPosition({0.0f, 1.5f, -3.0f});
    f.partition->SetActive(true);  // out of sight...
    Step(f);
    f.PlacePlayer({0.0f, 0.0f, 12.0f}, 0.0f);  // ...and gone behind the wall
    EXPECT_LT(FlatDistance(f.enemy->LastSawPoint(), {0.0f, 0.0f, -2.0f}), 0.1f);
    EXPECT_FALSE(f.enemy->seePlayer);
    EXPECT_TRUE(f.enemy->IsSearchingPlayer());
    EXPECT_TRUE(f.enemy->IsChasingPlayer());
    EXPECT_TRUE(f.enemy->WaitLostTimer().IsActive());

    ASSERT_TRUE(f.RunUntil([&] { return f.enemy->SearchState() == 1; }, 4.0f)) << "reaches the point";
    ASSERT_TRUE(f.RunUntil([&] { return f.enemy->SearchState() == 0; }, 1.5f)) << "the wait ends";
    Step(f, 2);
    EXPECT_FALSE(f.enemy->IsSearchingPlayer());
    EXPECT_FALSE(f.enemy->WaitLostTimer().IsActive()) << "killed when the next waypoint was chosen";
    EXPECT_TRUE(f.enemy->IsChasingPlayer());
    EXPECT_LT(FlatDistance(f.agent->Destination(), {0.0f, 0.0f, 12.0f}), 1.0f) << "goal: his true position";
    f.Run(19.0f);
    EXPECT_TRUE(f.enemy->IsChasingPlayer());
}

// --- hide places -------------------------------------------------------------------

struct HideCase {
    const char* name;
    float z;  // of the hide place (wardrobe 0, chest -4, bed -8)
    BodyPostureType posture;
};

class EnemyHidePlace : public ::testing::TestWithParam<HideCase> {
protected:
    HidePlace* PlaceOf(EnemyFixture& f) const {
        return GetParam().posture == BodyPostureType::Standing  ? f.wardrobe
               : GetParam().posture == BodyPostureType::Sitting ? f.chest
                                                                : f.bed;
    }
};

// Hiding in sight of the enemy: it walks to the place's enemy pose, waits
// _wayPointWaitTime and then drags him out, or attacks him where he lies.
TEST_P(EnemyHidePlace, SeenHidingIsWaitedForThenPulledOut) {
    const HideCase& c = GetParam();
    EnemyFixture f;
    f.BuildLevel();
    HidePlace* place = PlaceOf(f);
    f.Place({0.0f, 0.0f, c.z}, -90.0f);
    f.PlacePlayer({-6.5f, 0.0f, c.z}, -90.0f);
    Step(f);
    ASSERT_TRUE(f.enemy->seePlayer);

    f.HideIn(place);
    EXPECT_EQ(f.enemy->PlayerHidePlace(), place);
    ASSERT_TRUE(f.RunUntil([&] { return f.enemy->SearchState() == 2; }, 6.0f)) << "reaches the place";
    EXPECT_FALSE(f.agent->Enabled());
    EXPECT_LT(math::Angle(f.enemyObject->Transform().Forward(), Vec3(-1, 0, 0)), 1.0f) << "faces the place";
    const double arrived = f.runtime.Time().TimeSinceStart();

    engine::LogCapture log;
    ASSERT_TRUE(f.RunUntil([&] { return f.enemy->CatchPlayerState() == 3; }, 5.0f));
    EXPECT_NEAR(f.runtime.Time().TimeSinceStart() - arrived, 4.0, 0.1);
    EXPECT_EQ(log.Count("_waitOnHidePlaceTimer"), 1);
    Step(f);  // the pull-out runs in the next physics step
    EXPECT_EQ(f.player->HidePlace(), nullptr);
    EXPECT_TRUE(place->CanUse()) << "the place is free again";
    EXPECT_TRUE(f.player->IsLocked());

    if (c.posture == BodyPostureType::Lying) {
        EXPECT_EQ(f.enemy->CatchPlayerState(), 4);
        EXPECT_TRUE(f.ik->ikActive);
        EXPECT_LT(glm::distance(f.enemyObject->Transform().Position(), place->enemyPosition->Position()), 1e-3f);
        EXPECT_EQ(f.animator->GetInteger("HitID"), 2);
        f.Frame();
        EXPECT_TRUE(f.animator->IsInState("Attack2"));
    } else {
        EXPECT_FALSE(f.ik->ikActive);
        ASSERT_TRUE(f.RunUntil([&] { return f.enemy->CatchPlayerState() == 2; }, 1.5f)) << "turns, then attacks";
        f.Frame();
        EXPECT_TRUE(f.animator->IsInState("Attack0"));
    }
}

TEST_P(EnemyHidePlace, HidingUnseenIsNotSearched) {
    const HideCase& c = GetParam();
    EnemyFixture f;
    f.BuildLevel();
    HidePlace* place = PlaceOf(f);
    f.Place({0.0f, 0.0f, c.z}, 90.0f);  // looking away, too far for the close notice
    f.PlacePlayer({-6.5f, 0.0f, c.z}, -90.0f);
    Step(f);
    ASSERT_FALSE(f.enemy->seePlayer);
    f.HideIn(place);
    EXPECT_EQ(f.enemy->PlayerHidePlace(), nullptr);
    f.Run(6.0f);
    EXPECT_NE(f.enemy->SearchState(), 2);
    EXPECT_EQ(f.enemy->CatchPlayerState(), 0);
    EXPECT_EQ(f.player->HidePlace(), place);
}

INSTANTIATE_TEST_SUITE_P(Postures, EnemyHidePlace,
                         ::testing::Values(HideCase{"Wardrobe", 0.0f, BodyPostureType::Standing},
                                           HideCase{"Chest", -4.0f, BodyPostureType::Sitting},
                                           HideCase{"Bed", -8.0f, BodyPostureType::Lying}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seeing the player leave the hide place during the wait ends the wait; the
// agent that was switched off for it walks again, so the enemy can reach him.
TEST(Enemy, SeeingThePlayerLeaveDuringTheWaitWalksAgain) {
    EnemyFixture f;
    f.BuildLevel();
    f.Place({0.0f, 0.0f, 0.0f}, -90.0f);
    f.PlacePlayer({-6.5f, 0.0f, 0.0f}, -90.0f);
    Step(f);
    ASSERT_TRUE(f.enemy->seePlayer);
    f.HideIn(f.wardrobe);
    ASSERT_TRUE(f.RunUntil([&] { return f.enemy->SearchState() == 2; }, 6.0f));
    ASSERT_FALSE(f.agent->Enabled());

    f.HideIn(f.wardrobe);  // out, in view of the enemy at 2.1
    ASSERT_EQ(f.player->HidePlace(), nullptr);
    ASSERT_TRUE(f.RunUntil([&] { return f.enemy->seePlayer; }, 0.5f));
    EXPECT_EQ(f.enemy->SearchState(), 0);
    EXPECT_FALSE(f.enemy->WaitOnHidePlaceTimer().IsActive());
    EXPECT_TRUE(f.agent->Enabled() || f.enemy->CatchPlayerState() != 0);
    EXPECT_TRUE(f.RunUntil([&] { return f.enemy->CatchPlayerState() != 0; }, 2.0f))
        << "it walks into reach and catches him";
}

// Leaving unseen during the wait: when the wait ends the agent walks again,
// but the search state stays at the hide place's, so the enemy stands until
// it hears something. (He hid from the wardrobe's far side, so the enemy never
// came within 2 of where it lost him and no wait at that point is pending.)
TEST(Enemy, LeavingUnseenDuringTheWaitLeavesTheEnemyStanding) {
    EnemyFixture f;
    engine::SceneObject* behind = f.NewRoot("BehindTheEnemy");
    behind->Transform().SetPosition({-3.0f, 0.0f, 0.0f});
    f.Set(*f.wardrobe, "outPlace", Json{{"ref", "BehindTheEnemy"}});
    f.BuildLevel();
    f.Place({0.0f, 0.0f, 0.0f}, -90.0f);
    f.PlacePlayer({-8.0f, 0.0f, 2.0f}, 180.0f);
    Step(f);
    ASSERT_TRUE(f.enemy->seePlayer);
    f.HideIn(f.wardrobe);
    ASSERT_TRUE(f.RunUntil([&] { return f.enemy->SearchState() == 2; }, 6.0f));
    f.HideIn(f.wardrobe);  // out behind its back
    ASSERT_EQ(f.player->HidePlace(), nullptr);

    engine::LogCapture log;
    ASSERT_TRUE(f.RunUntil([&] { return log.Count("_waitOnHidePlaceTimer") == 1; }, 5.0f));
    EXPECT_TRUE(f.agent->Enabled());
    EXPECT_EQ(f.enemy->PlayerHidePlace(), nullptr);
    const Vec3 stood = f.enemyObject->Transform().Position();
    f.Run(2.0f);
    EXPECT_FALSE(f.enemy->seePlayer);
    EXPECT_EQ(f.enemy->SearchState(), 2);
    EXPECT_TRUE(f.enemy->IsSearchingPlayer());
    EXPECT_EQ(f.enemy->CatchPlayerState(), 0);
    EXPECT_LT(glm::distance(f.enemyObject->Transform().Position(), stood), 0.05f) << "it stands";

    EnemyFixture::Noise({-6.5f, 0.0f, -12.0f});
    Step(f);
    EXPECT_EQ(f.enemy->SearchState(), 0);
    EXPECT_LT(FlatDistance(f.agent->Destination(), {-6.5f, 0.0f, -12.0f}), 1.0f) << "a noise sets it going";
}

// The player walks out from behind a partition with the on-screen stick and
// into the enemy's view.
TEST(Enemy, PlayerWalkingIntoViewIsChased) {
    EnemyFixture f;
    f.BuildLevel();
    f.partition->Transform().SetPosition({0.0f, 1.5f, -5.0f});
    f.partition->SetActive(true);
    f.Place({0.0f, 0.0f, -9.0f}, 0.0f);
    f.agent->SetEnabled(false);  // it holds its place
    f.PlacePlayer({0.0f, 0.0f, -3.0f}, 90.0f);
    Step(f, 3);
    ASSERT_FALSE(f.enemy->seePlayer);

    f.HoldJoystick({0.0f, 1.0f});
    EXPECT_TRUE(f.RunUntil([&] { return f.enemy->seePlayer; }, 3.0f));
    EXPECT_GT(f.playerObject->Transform().Position().x, 2.0f) << "seen once clear of the partition";
    EXPECT_TRUE(f.enemy->IsChasingPlayer());
    f.ReleaseJoystick();
}

// The head look of an attack in a hide place: on, the head is pulled onto the
// player's view point; off, the animator's own pose stands.
TEST(Enemy, IKControlTurnsTheHeadOntoThePlayersView) {
    for (bool active : {false, true}) {
        SCOPED_TRACE(active ? "on" : "off");
        EnemyFixture f;
        f.BuildLevel();
        f.difficulty->SetGhostMode(true);
        f.Place({0.0f, 0.0f, -5.0f}, 0.0f);
        f.PlacePlayer({1.5f, 0.0f, -2.0f}, 0.0f);
        Step(f);
        ASSERT_EQ(f.ik->lookObj.Get(), f.cameraTarget);
        f.ik->ikActive = active;
        f.Frame(3);
        const float toView = math::Angle(f.head->Forward(), f.cameraTarget->Position() - f.head->Position());
        if (active) {
            EXPECT_LT(toView, 2.0f);
        } else {
            EXPECT_LT(math::Angle(f.head->Forward(), Vec3(0, 0, 1)), 0.5f);
        }
    }
}

// --- respawn -----------------------------------------------------------------------

TEST(Enemy, RespawnClearsEveryFlagAndPicksAnotherWaypoint) {
    EnemyFixture f;
    f.BuildLevel();
    f.Set(*f.enemy, "_catchDistance", 0.0f);
    f.Place({0.0f, 0.0f, -6.0f}, 0.0f);
    Step(f);
    ASSERT_TRUE(f.enemy->seePlayer);
    f.PlacePlayer({0.0f, 0.0f, 12.0f}, 0.0f);
    Step(f);
    ASSERT_TRUE(f.enemy->WaitLostTimer().IsActive());
    f.ik->ikActive = true;

    f.enemyObject->SetActive(false);
    EXPECT_FALSE(f.enemy->seePlayer);
    EXPECT_FALSE(f.enemy->IsChasingPlayer());
    EXPECT_FALSE(f.enemy->IsSearchingPlayer());
    EXPECT_EQ(f.enemy->SearchState(), 0);
    EXPECT_EQ(f.enemy->CatchPlayerState(), 0);
    EXPECT_EQ(f.enemy->WayPointID(), -1);
    EXPECT_TRUE(NoPoint(f.enemy->LastSawPoint()));
    EXPECT_FALSE(f.enemy->WaitLostTimer().IsActive());
    EXPECT_FALSE(f.ik->ikActive);
    EXPECT_TRUE(f.agent->Enabled());

    // Out of sight from now on: only the patrol choice matters.
    f.difficulty->SetGhostMode(true);
    for (int respawn = 0; respawn < 12; ++respawn) {
        f.enemyObject->SetActive(true);
        Step(f);
        ASSERT_GE(f.enemy->WayPointID(), 0);
        const int chosen = f.enemy->WayPointID();
        EXPECT_EQ(f.enemy->PointIndex(), chosen);
        f.enemyObject->SetActive(false);
        EXPECT_EQ(f.enemy->PointIndex(), chosen) << "survives the reset";
        f.enemyObject->SetActive(true);
        Step(f);
        EXPECT_NE(f.enemy->WayPointID(), chosen) << "respawn " << respawn;
        f.enemyObject->SetActive(false);
    }
}

// Fewer than two waypoints: the only one is patrolled again and again; with
// none the enemy stands (and still goes to what it hears). No draw loops forever.
TEST(Enemy, FewerThanTwoWayPoints) {
    struct Case {
        const char* name;
        Json wayPoints;
        int wpID;  // the waypoint it ends up at, -1 = none
    };
    const Case cases[] = {
        {"one", Json::array({Json{{"ref", "W1"}}}), 0},
        {"none", Json::array(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyFixture f;
        f.Set(*f.enemy, "_wayPoints", c.wayPoints);
        f.Set(*f.enemy, "patrolTime", 1.0f);
        f.BuildLevel();
        f.difficulty->SetGhostMode(true);
        f.PlacePlayer({-15.0f, 0.0f, -15.0f}, 0.0f);
        const Vec3 start{8.0f, 0.0f, -4.0f};
        f.Place(start, 0.0f);
        f.enemyObject->SetActive(false);  // respawned there: the patrol choice starts afresh
        f.enemyObject->SetActive(true);

        int waits = 0;
        bool waiting = false;
        for (int i = 0; i < static_cast<int>(10.0f / kFrame); ++i) {
            f.Frame();
            const bool active = f.enemy->WaitPatrolTimer().IsActive();
            if (active && !waiting) ++waits;
            waiting = active;
        }
        EXPECT_EQ(f.enemy->WayPointID(), c.wpID);
        EXPECT_EQ(f.enemy->PointIndex(), c.wpID);
        const Vec3 at = f.enemyObject->Transform().Position();
        if (c.wpID == 0) {
            EXPECT_LT(FlatDistance(at, f.wayPoints[1]->Position()), 0.6f);
            EXPECT_GE(waits, 2) << "its wait there ends and the same waypoint is chosen again";
        } else {
            EXPECT_LT(FlatDistance(at, start), 0.05f) << "it stands";
            EXPECT_EQ(waits, 0);
            EnemyFixture::Noise({8.0f, 0.0f, -10.0f});
            f.Run(1.0f);
            EXPECT_LT(FlatDistance(f.agent->Destination(), {8.0f, 0.0f, -10.0f}), 1.0f) << "a noise still sends it";
        }
    }
}

// A waypoint it cannot reach (in a pen whose doorway is shut, as behind a
// locked door): the enemy goes as near as its path gets, waits there like at
// any waypoint, and then patrols on instead of standing at the door for good.
TEST(Enemy, AnUnreachableWayPointIsReachedWhereItsPathEnds) {
    EnemyFixture f;
    const Vec3 penned{3.0f, 0.0f, -12.0f};
    f.Box("PenN", {3.0f, 1.5f, -10.4f}, {3.4f, 3.0f, 0.2f});
    f.Box("PenS", {3.0f, 1.5f, -13.6f}, {3.4f, 3.0f, 0.2f});
    f.Box("PenW", {1.4f, 1.5f, -12.0f}, {0.2f, 3.0f, 3.4f});
    f.Box("PenEN", {4.6f, 1.5f, -10.85f}, {0.2f, 3.0f, 1.1f});  // the east wall, with a
    f.Box("PenES", {4.6f, 1.5f, -13.15f}, {0.2f, 3.0f, 1.1f});  // 1.2 m doorway between
    engine::SceneObject* doorway = f.runtime.CreateObject("PenDoorway");
    doorway->Transform().SetPosition({4.6f, 0.0f, -12.0f});
    auto* gate = doorway->AddComponent<engine::NavMeshGate>();
    gate->size = {1.0f, 1.2f, 1.8f};
    gate->open = false;
    f.wayPoints[0]->SetPosition(penned);
    f.Set(*f.enemy, "_wayPoints", Json::array({Json{{"ref", "W0"}}, Json{{"ref", "W1"}}}));
    f.Set(*f.enemy, "patrolTime", 1.0f);
    f.BuildLevel();
    f.difficulty->SetGhostMode(true);
    f.PlacePlayer({-15.0f, 0.0f, -15.0f}, 0.0f);
    f.Place({8.0f, 0.0f, -4.0f}, 0.0f);
    f.enemyObject->SetActive(false);  // respawned there: the patrol choice starts afresh
    f.enemyObject->SetActive(true);

    bool waitedAtTheDoor = false;
    const bool reachedW1 = f.RunUntil(
        [&] {
            const Vec3 at = f.enemyObject->Transform().Position();
            if (f.enemy->WaitPatrolTimer().IsActive() && FlatDistance(at, penned) < 3.5f) waitedAtTheDoor = true;
            return waitedAtTheDoor && FlatDistance(at, f.wayPoints[1]->Position()) < 0.6f;
        },
        40.0f);
    EXPECT_TRUE(waitedAtTheDoor) << "it waits at the shut doorway of the penned waypoint";
    EXPECT_TRUE(reachedW1) << "and then patrols on";
}

// --- footsteps and a missing player -------------------------------------------------

TEST(Enemy, FootstepsNeverPlayTheFirstClip) {
    auto clip = std::make_shared<engine::SoundClip>("enemy_test_step", 30.0);
    engine::SoundLibrary::Shared().Add(clip);
    struct Case {
        Json clips;
        int voicesPerStep;
    };
    const Case cases[] = {
        {Json::array(), 0},
        {Json::array({"enemy_test_step"}), 1},
        // The first entry is empty: drawing it would play nothing.
        {Json::array({"", "enemy_test_step", "enemy_test_step"}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips.dump());
        EnemyFixture f;
        f.Set(*f.enemy, "footSteps", c.clips);
        f.BuildLevel();
        for (int i = 0; i < 40; ++i) f.enemy->FootStepPlay();
        EXPECT_EQ(f.audio->VoiceCount(), 40 * c.voicesPerStep);
    }
}

// "Magnitude" follows the agent's speed and drives the walk clip, whose
// footfalls play footsteps; standing still plays none.
TEST(Enemy, WalkingPlaysFootstepsThroughTheAnimator) {
    engine::SoundLibrary::Shared().Add(std::make_shared<engine::SoundClip>("enemy_test_step", 30.0));
    EnemyFixture f;
    f.Set(*f.enemy, "footSteps", Json::array({"", "enemy_test_step"}));
    f.BuildLevel();
    f.difficulty->SetGhostMode(true);
    f.Place({-10.0f, 0.0f, -12.0f}, 90.0f);
    f.agent->SetEnabled(false);
    f.Run(1.0f);
    EXPECT_EQ(f.audio->VoiceCount(), 0);
    EXPECT_FLOAT_EQ(f.animator->GetFloat("Magnitude"), 0.0f);

    f.agent->SetEnabled(true);
    EnemyFixture::Noise({12.0f, 0.0f, -12.0f});
    f.Run(2.0f);
    EXPECT_NEAR(f.animator->GetFloat("Magnitude"), f.enemy->WalkSpeed(), 0.05f);
    EXPECT_TRUE(f.animator->IsInState("Walk"));
    EXPECT_GE(f.audio->VoiceCount(), 3);
}

TEST(Enemy, WithoutAPlayerItLogsOnceAndStaysIdle) {
    engine::Runtime runtime;
    engine::LogCapture log;
    engine::SceneObject* o = runtime.CreateObject("LoneEnemy");
    o->AddComponent<engine::NavMeshAgent>();
    Enemy* enemy = o->AddComponent<Enemy>();
    for (int i = 0; i < 10; ++i) runtime.Frame(kStep);
    int errors = 0;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error && line.text.find("LoneEnemy") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(enemy->WayPointID(), -1);
    EnemyCaller::CallEnemy({1.0f, 0.0f, 1.0f});  // hearing needs no player
    EXPECT_FALSE(NoPoint(enemy->LastSawPoint()));
}

}  // namespace
}  // namespace gametest
