// The noises that reach the enemy and the objects that make them: impacts
// (DropCaller), bumps (PushCaller), knocked-over objects put back home
// (FallingObject, FallingObjectPlaceholder) and the item keeper volume.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/audio/SoundLibrary.h"
#include "game/world/DropCaller.h"
#include "game/world/FallingObject.h"
#include "game/world/FallingObjectPlaceholder.h"
#include "game/world/ItemKeeper.h"
#include "game/world/PushCaller.h"
#include "tests/game/world/WorldFixture.h"

using engine::SceneObject;
using engine::Vec3;
using worldtest::NoiseLog;
using worldtest::Ref;
using worldtest::WorldFixture;

namespace {

// An impact as the physics step reports it, `speed` units/s straight down.
void Hit(DropCaller& caller, float speed) {
    // Delivers the message straight to the component, so no body, collider or frame is needed.
    // Only relativeVelocity is filled in; the rest of the collision keeps its defaults.
    engine::Collision collision;
    collision.relativeVelocity = Vec3(0.0f, speed, 0.0f);
    engine::ComponentMessages::CollisionEnter(caller, collision);
}

// Two clips go into the shared library before the caller is given their names. The vase has
// neither body nor collider; a test that needs a real fall adds them itself. Build is left to the
// test, so fields can still be changed before it.
DropCaller* MakeVase(WorldFixture& w, bool callEnemy = true) {
    engine::SoundLibrary::Shared().Add(WorldFixture::Clip("clatter_1", 0.3));
    engine::SoundLibrary::Shared().Add(WorldFixture::Clip("clatter_2", 0.3));
    SceneObject* vase = w.Object("Vase", nullptr, {2.0f, 0.5f, 3.0f});
    auto* caller = vase->AddComponent<DropCaller>();
    w.Set(*caller, "_noiseSounds", engine::Json::array({"clatter_1", "clatter_2"}));
    w.Set(*caller, "_callEnemy", callEnemy);
    return caller;
}

}  // namespace

// Noises and calls are counted apart because callEnemy silences only the call: a hard impact
// without it still expects 1 noise and 0 calls.
struct ImpactCase {
    const char* name;
    float speed;
    bool callEnemy;
    int noises;
    int calls;
};

class DropCallerImpact : public ::testing::TestWithParam<ImpactCase> {};

TEST_P(DropCallerImpact, OnlyHardImpactsMakeANoise) {
    const ImpactCase& c = GetParam();
    WorldFixture w;
    DropCaller* vase = MakeVase(w, c.callEnemy);
    w.Build();
    NoiseLog noises;
    Hit(*vase, c.speed);
    EXPECT_EQ(int(w.sound->Pool()->SpawnedList().size()), c.noises);
    // Fatal on a mismatch, since the position check below indexes the first entry.
    ASSERT_EQ(int(noises.positions.size()), c.calls);
    if (c.calls) {
        EXPECT_EQ(noises.positions[0], Vec3(2.0f, 0.5f, 3.0f));
    }
}

// The threshold is exclusive and applies to the magnitude: 2.0 expects nothing, 2.01 expects a
// noise and a call, and -5.0 counts as hard although it is below 2. The lambda turns each case
// name into a test name, so names must be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DropCallerImpact,
                         ::testing::Values(ImpactCase{"Soft", 1.0f, true, 0, 0},
                                           ImpactCase{"ExactlyTwo", 2.0f, true, 0, 0},
                                           ImpactCase{"JustAboveTwo", 2.01f, true, 1, 1},
                                           ImpactCase{"HardUpwards", -5.0f, true, 1, 1},
                                           ImpactCase{"HardWithoutEnemy", 5.0f, false, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bouncing object: impacts within the 0.1 s cooldown make one noise and one
// enemy call; the next bounce after it makes another.
TEST(DropCaller, BouncingObjectMakesOneNoisePerCooldown) {
    WorldFixture w;
    DropCaller* vase = MakeVase(w);
    w.Build();
    NoiseLog noises;
    Hit(*vase, 6.0f);
    w.Frame();
    Hit(*vase, 4.0f);
    w.Frame();
    // At 3.0 this hit is above the threshold of 2, so its silence can only come from the cooldown.
    // The same speed is used again after the wait and is then heard.
    Hit(*vase, 3.0f);
    EXPECT_EQ(noises.positions.size(), 1u);
    EXPECT_EQ(w.sound->Pool()->SpawnedList().size(), 1u);
    EXPECT_TRUE(vase->InProcess());
    w.Seconds(0.1f);
    EXPECT_FALSE(vase->InProcess());
    Hit(*vase, 3.0f);
    EXPECT_EQ(noises.positions.size(), 2u);
}

// A real fall: the landing is reported by the physics step.
TEST(DropCaller, LandingOnTheFloorIsHeard) {
    WorldFixture w;
    DropCaller* vase = MakeVase(w);
    // Raised from 0.5 to 3 before Build so that there is a height to fall from.
    vase->Owner().Transform().SetPosition({2.0f, 3.0f, 3.0f});
    vase->Owner().AddComponent<engine::BoxCollider>()->size = Vec3(0.3f);
    vase->Owner().AddComponent<engine::Rigidbody>();
    w.Build();
    NoiseLog noises;
    w.Seconds(1.5f);
    // At least one, not exactly one: the vase may bounce again after the cooldown within the 1.5
    // seconds.
    ASSERT_GE(noises.positions.size(), 1u);
    // Well below the starting height of 3, so the noise was reported at the landing and not at the
    // release.
    EXPECT_LT(noises.positions[0].y, 0.5f);
}

TEST(PushCaller, OneNoiseASecondWithTheSoundVolume) {
    WorldFixture w;
    engine::SoundLibrary::Shared().Add(WorldFixture::Clip("bump", 0.2));
    SceneObject* chair = w.Object("Chair", nullptr, {1.0f, 0.0f, 2.0f});
    auto* caller = chair->AddComponent<PushCaller>();
    w.Set(*caller, "_noiseSound", "bump");
    w.f.settings->OnChangedSoundVolume(0.5f);
    w.Build();
    NoiseLog noises;
    engine::LogCapture log;
    caller->Push();
    w.Frame();
    ASSERT_EQ(w.OneShots().size(), 1u);
    EXPECT_FLOAT_EQ(w.OneShots()[0]->Volume(), 0.5f);
    // One frame and half a second after the first push, still inside the one-second block, so the
    // next push is dropped.
    w.Seconds(0.5f);
    caller->Push();
    EXPECT_EQ(noises.positions.size(), 1u);
    w.Seconds(0.5f);
    EXPECT_FALSE(caller->InProcess());
    caller->Push();
    EXPECT_EQ(noises.positions, (std::vector<Vec3>{{1.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 2.0f}}));
    // Three pushes, of which the middle one was swallowed, leave two log entries.
    EXPECT_EQ(log.Count("call"), 2);
}

TEST(EnemyCaller, NoListenerNoEffect) {
    // The event is static and shared by the tests of one process, so a listener left subscribed by
    // an earlier test would fail this check.
    EXPECT_EQ(EnemyCaller::CallEnemyEvent.SubscriberCount(), 0u);
    EnemyCaller::CallEnemy(Vec3(1.0f));  // nothing to reach, nothing happens
    NoiseLog noises;
    EnemyCaller::CallEnemy(Vec3(1.0f));
    EXPECT_EQ(noises.positions, std::vector<Vec3>{Vec3(1.0f)});
}

// A shelf (the placeholder) with two objects on it, each at home at its
// parent's origin.
struct Shelf {
    // Holds the scene that the pointers below refer to; they are valid only while it lives.
    WorldFixture w;
    FallingObjectPlaceholder* placeholder = nullptr;
    FallingObject* cup = nullptr;
    FallingObject* book = nullptr;
    engine::Rigidbody* cupBody = nullptr;

    // Each object hangs under a home of its own, so being home means a zero local position and no
    // local rotation. The bodies start kinematic so that nothing falls until a test releases it.
    Shelf() {
        SceneObject* shelf = w.Object("Shelf", nullptr, {3.0f, 1.0f, 3.0f});
        placeholder = shelf->AddComponent<FallingObjectPlaceholder>();
        SceneObject* cupHome = w.Object("CupHome", shelf, {0.2f, 0.0f, 0.0f});
        SceneObject* cupObject = w.Object("Cup", cupHome);
        cupBody = cupObject->AddComponent<engine::Rigidbody>();
        cupBody->isKinematic = true;
        cup = cupObject->AddComponent<FallingObject>();
        SceneObject* bookHome = w.Object("BookHome", shelf, {-0.2f, 0.0f, 0.0f});
        SceneObject* bookObject = w.Object("Book", bookHome);
        bookObject->AddComponent<engine::Rigidbody>()->isKinematic = true;
        book = bookObject->AddComponent<FallingObject>();
        SceneObject* hidden = w.Object("HiddenHome", shelf);
        // Switching off the home also makes its child inactive in the hierarchy, which gives the
        // gathering something to skip.
        hidden->SetActive(false);
        w.Object("Hidden", hidden)->AddComponent<FallingObject>();
        w.Build();
    }
};

// Knocked over, then put back: kinematic at once, rotation home in 0.25 s,
// position in 0.5 s; a second request while it returns changes nothing.
TEST(FallingObject, GetBackGlidesHome) {
    Shelf s;
    // Only the active objects are gathered, in hierarchy order.
    EXPECT_EQ(s.placeholder->FallingObjects(), (std::vector<engine::Ref<FallingObject>>{s.cup, s.book}));
    // Imitates a knock without running physics: the body is released, moved about 1.12 units from
    // home and tipped by 90 degrees. No frame passes before the return is requested, so it starts
    // from exactly this pose.
    s.cupBody->isKinematic = false;
    s.cup->Transform().SetLocalPosition({0.0f, -1.0f, 0.5f});
    s.cup->Transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    s.placeholder->PutItBack();
    EXPECT_TRUE(s.cupBody->isKinematic);
    EXPECT_TRUE(s.cup->InProcess());
    EXPECT_FALSE(s.book->InProcess());  // already home: nothing to do
    s.w.Seconds(0.25f);
    EXPECT_TRUE(engine::math::Approximately(s.cup->Transform().LocalRotation(), engine::math::Identity()));
    const Vec3 halfway = s.cup->Transform().LocalPosition();
    EXPECT_GT(glm::length(halfway), 0.01f);
    // Halfway through the 0.5 s glide. If this call restarted the glide, the cup would not be home
    // after the next 0.25 s and the position check would fail.
    s.cup->GetBack();  // ignored: already on its way
    s.w.Seconds(0.25f);
    EXPECT_LT(glm::length(s.cup->Transform().LocalPosition()), 1e-4f);
    EXPECT_FALSE(s.cup->InProcess());
    EXPECT_TRUE(s.cupBody->isKinematic);  // until it is bumped again
}

TEST(FallingObject, PushIsReportedAsNotImplemented) {
    Shelf s;
    engine::LogCapture log;
    // Called through the interface: the push only logs an error and starts no return.
    static_cast<IPushable*>(s.cup)->Push();
    EXPECT_TRUE(log.ContainsError("not implemented"));
    EXPECT_FALSE(s.cup->InProcess());
}

TEST(FallingObjectPlaceholder, WithoutFallingObjectsReportsItsName) {
    WorldFixture w;
    auto* placeholder = w.Object("EmptyShelf")->AddComponent<FallingObjectPlaceholder>();
    // Capturing starts before Build because the error is logged while the scene is built.
    engine::LogCapture log;
    w.Build();
    EXPECT_TRUE(log.ContainsError("Need add a FallingObject: EmptyShelf"));
    placeholder->PutItBack();  // nothing to put back
}

// Whatever falls into the keeper volume reappears half a unit above the player.
TEST(ItemKeeper, HandsWhatItCatchesBackToThePlayer) {
    WorldFixture w;
    SceneObject* pit = w.f.Box("Pit", {20.0f, -5.0f, 20.0f}, {4.0f, 2.0f, 4.0f});
    // As a trigger the pit reports the key without stopping it like a solid floor.
    pit->GetComponent<engine::BoxCollider>()->isTrigger = true;
    pit->AddComponent<ItemKeeper>();
    SceneObject* key = w.f.Box("LostKey", {20.0f, -2.0f, 20.0f}, Vec3(0.2f));
    key->AddComponent<engine::Rigidbody>();
    w.Build();
    // Moved only after Build, so the x and z expected below also show that the keeper does not use
    // a position remembered from the start.
    w.f.playerObject->Transform().SetPosition({1.0f, 0.0f, -2.0f});
    engine::LogCapture log;
    // Stops at the first frame that logs the catch, before the key can fall far from where it was
    // put. The limit of 120 frames ends the test with a failure instead of an endless loop.
    int frames = 0;
    while (!log.Contains("Item Keeper caught: LostKey") && frames++ < 120) w.Frame();
    ASSERT_TRUE(log.Contains("Item Keeper caught: LostKey"));
    const Vec3 p = key->Transform().Position();
    EXPECT_NEAR(p.x, 1.0f, 0.05f);
    EXPECT_NEAR(p.z, -2.0f, 0.05f);
    // The player stands at y 0, so the key belongs at 0.5; the tolerance leaves room for movement
    // within the frame of the catch.
    EXPECT_NEAR(p.y, 0.5f, 0.1f);
}
