/*
 * Drives triggers and solid colliders through fixed physics steps and compares the contact
 * messages they deliver. ContactRecorder components turn messages into strings such as "enter
 * Mover", and Join flattens a log into one string, so a single comparison checks names, order and
 * count at once. Objects are moved by transform, controller move, gravity or a component's
 * FixedUpdate, and nothing is reported until a frame runs. Each scene has its own runtime, so no
 * state passes from one test or table row to the next.
 */
#include <cmath>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

enum class Kind { Dynamic, Kinematic, Controller, Static };

// Builds a mover of the given kind at `at`, with a recorder.
SceneObject* Mover(PhysicsScene& scene, Kind kind, const Vec3& at) {
    SceneObject* o = nullptr;
    // Controller makes its own object, so the object is fetched back from the component. The other
    // kinds share a sphere and differ only in the body added; Static gets none.
    if (kind == Kind::Controller) {
        o = &scene.Controller("Mover", at)->Owner();
    } else {
        o = scene.Sphere("Mover", at, 0.5f);
        // Gravity is off, so the sphere moves only when Place moves it.
        if (kind == Kind::Dynamic) scene.Body(o, false, false);
        if (kind == Kind::Kinematic) scene.Body(o, true);
    }
    o->AddComponent<ContactRecorder>();
    return o;
}

// A controller takes a displacement, not a target, so the step is target minus current position:
// from x = 6 to x = 0 it is -6 along x. The other kinds are simply set down at the target.
void Place(Kind kind, SceneObject* mover, const Vec3& at) {
    if (kind == Kind::Controller) {
        auto* cc = mover->GetComponent<CharacterController>();
        cc->Move(at - mover->Transform().Position());
    } else {
        mover->Transform().SetPosition(at);
    }
}

TEST(PhysicsContacts, TriggersReportEnterAndExitWithEveryMovingKind) {
    struct Case {
        const char* name;
        Kind kind;
        // Joined logs expected on each side; an empty string means that no message may arrive.
        const char* triggerEvents;
        const char* moverEvents;
    };
    const Case cases[] = {
        {"dynamic body", Kind::Dynamic, "enter Mover, exit Mover", "enter Volume, exit Volume"},
        {"kinematic body", Kind::Kinematic, "enter Mover, exit Mover", "enter Volume, exit Volume"},
        {"character controller", Kind::Controller, "enter Mover, exit Mover", "enter Volume, exit Volume"},
        {"static collider", Kind::Static, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        // The volume spans -1.5 to 1.5 in x and -0.5 to 2.5 in y. A mover at x = 6 is well clear
        // of it, and one at x = 0 lies inside.
        SceneObject* volume = scene.Box("Volume", {0, 1, 0}, {3, 3, 3}, 0, true);
        auto* volumeLog = volume->AddComponent<ContactRecorder>();
        SceneObject* mover = Mover(scene, c.kind, {6, 0.2f, 0});
        auto* moverLog = mover->GetComponent<ContactRecorder>();
        // Frames run while the mover is still outside, so a false enter at start-up would show in
        // the logs.
        scene.Frames(2);
        Place(c.kind, mover, {0, 0.2f, 0});
        scene.Frames(3);  // staying inside reports nothing more
        Place(c.kind, mover, {6, 0.2f, 0});
        scene.Frames(3);
        // Comparing the whole string also catches a repeated enter or an exit that comes too
        // early.
        EXPECT_EQ(Join(volumeLog->events), c.triggerEvents);
        EXPECT_EQ(Join(moverLog->events), c.moverEvents);
    }
}

// Only the child has a collider and only its parent has a rigid body; both objects must get the
// message.
TEST(PhysicsContacts, MessagesAlsoReachTheRigidBodysObject) {
    PhysicsScene scene;
    scene.Box("Volume", {0, 0, 0}, {2, 2, 2}, 0, true);
    SceneObject* enemy = scene.runtime.CreateObject("Enemy");
    enemy->Transform().SetPosition({5, 0, 0});
    scene.Body(enemy, true);
    auto* enemyLog = enemy->AddComponent<ContactRecorder>();
    // Created at the enemy's own position, the sphere has no offset from it, so moving the enemy
    // alone later carries the sphere to the middle of the volume.
    SceneObject* body = scene.Sphere("Body", {5, 0, 0}, 0.4f, 0, enemy);
    auto* bodyLog = body->AddComponent<ContactRecorder>();
    scene.Frames(1);
    enemy->Transform().SetPosition({0, 0, 0});
    scene.Frames(2);
    EXPECT_EQ(Join(enemyLog->events), "enter Volume");
    EXPECT_EQ(Join(bodyLog->events), "enter Volume");
}

TEST(PhysicsContacts, ColliderThatStopsBeingLiveLeavesSilentlyAndEntersAgain) {
    struct Case {
        const char* name;
        // The two actions take the collider out of the simulation and put it back, without moving
        // the object.
        std::function<void(SceneObject&)> leave, come;
    };
    const Case cases[] = {
        {"collider disabled", [](SceneObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
         [](SceneObject& o) { o.GetComponent<Collider>()->SetEnabled(true); }},
        {"object deactivated", [](SceneObject& o) { o.SetActive(false); }, [](SceneObject& o) { o.SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        auto* volumeLog = scene.Box("Volume", {0, 0, 0}, {2, 2, 2}, 0, true)->AddComponent<ContactRecorder>();
        // The mover starts inside the volume, so the first frames already give one enter.
        SceneObject* mover = Mover(scene, Kind::Kinematic, {0, 0, 0});
        scene.Frames(2);
        c.leave(*mover);
        scene.Frames(2);
        EXPECT_EQ(Join(volumeLog->events), "enter Mover");
        c.come(*mover);
        scene.Frames(2);
        // The second enter shows that the pair was forgotten when the collider left, although no
        // exit was sent.
        EXPECT_EQ(Join(volumeLog->events), "enter Mover, enter Mover");
    }
}

TEST(PhysicsContacts, AnObjectDeactivatedOrDestroyedInACallbackGetsNoFurtherCallbacks) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> act;
    };
    const Case cases[] = {
        {"deactivated", [](SceneObject& o) { o.SetActive(false); }},
        {"destroyed", [](SceneObject& o) { o.GetRuntime().Destroy(&o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        auto* volumeA = scene.Box("A", {0, 0, 0}, {2, 2, 2}, 0, true)->AddComponent<ContactRecorder>();
        // B overlaps A, so one move brings the mover into both in the same step. A must be created
        // first, because the expected delivery order follows creation order.
        auto* volumeB = scene.Box("B", {0, 0, 0.5f}, {2, 2, 2}, 0, true)->AddComponent<ContactRecorder>();
        SceneObject* mover = scene.Sphere("Mover", {8, 0, 0}, 0.5f);
        scene.Body(mover, true);
        std::vector<std::string> firstEvents, secondEvents;
        auto* first = mover->AddComponent<ContactRecorder>();
        auto* second = mover->AddComponent<ContactRecorder>();
        // The logs live outside the recorders, because in the "destroyed" case the components may
        // be gone by the time the expectations read them.
        first->sink = &firstEvents;
        second->sink = &secondEvents;
        // Runs in the middle of message delivery, after the recorder has logged the enter, so
        // "enter A" is still kept.
        first->onEnter = [mover, &c](Collider&) { c.act(*mover); };
        scene.Frames(1);
        mover->Transform().SetPosition({0, 0, 0});
        scene.runtime.Frame(Step);  // the step that finds both overlaps
        // Pairs are delivered in creation order: A hears of the mover, then the
        // mover's first component hears of A and ends the mover; its second
        // component and volume B hear nothing.
        EXPECT_EQ(Join(volumeA->events), "enter Mover");
        EXPECT_EQ(Join(firstEvents), "enter A");
        EXPECT_TRUE(secondEvents.empty());
        EXPECT_TRUE(volumeB->events.empty());
        // More steps give a late exit or enter the chance to show up.
        scene.Frames(2);
        EXPECT_EQ(Join(volumeA->events), "enter Mover");  // no exit either
    }
}

TEST(PhysicsContacts, ADropReportsOneCollisionWithTheImpactSpeed) {
    // Bottom of the ball 2 above the floor: it lands at about sqrt(2 g h).
    PhysicsScene scene;
    auto* floorLog = scene.Floor()->AddComponent<ContactRecorder>();
    SceneObject* ball = scene.Sphere("Ball", {0, 2.5f, 0}, 0.5f);
    scene.Body(ball);
    auto* ballLog = ball->AddComponent<ContactRecorder>();
    // Falling 2 units takes about 0.64 s, or some 32 steps of 0.02 s. The 150 steps cover 3 s,
    // which leaves plenty of time at rest for an unwanted second message to appear.
    scene.Frames(150);  // lands and comes to rest: one collision only
    // These must be assertions that stop the test, since the code below reads the first collision
    // of both logs.
    ASSERT_EQ(Join(ballLog->events), "collision Floor");
    ASSERT_EQ(Join(floorLog->events), "collision Ball");
    // About 6.26. One step changes the speed by 0.02 * 9.81, roughly 0.2, so the tolerance of 0.3
    // allows for landing between steps.
    const float expected = std::sqrt(2.0f * 9.81f * 2.0f);
    const Collision& seenByBall = ballLog->collisions[0];
    EXPECT_NEAR(glm::length(seenByBall.relativeVelocity), expected, 0.3f);
    EXPECT_GT(seenByBall.relativeVelocity.y, 0.0f);  // the floor comes up towards the ball
    EXPECT_EQ(seenByBall.Object()->Name(), "Floor");
    // The floor has a collider but no rigid body, so the other body is null while Object() still
    // names the floor.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    ASSERT_FALSE(seenByBall.contacts.empty());
    EXPECT_NEAR(seenByBall.contacts[0].normal.y, 1.0f, 0.05f);  // from the floor towards the ball
    EXPECT_NEAR(seenByBall.contacts[0].point.y, 0.0f, 0.1f);
    const Collision& seenByFloor = floorLog->collisions[0];
    // Both sides describe the same impact with opposite signs: the floor sees the ball come down
    // at about -6.26, and its normal points down as well.
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, -glm::length(seenByBall.relativeVelocity), 1e-3f);
    EXPECT_EQ(seenByFloor.Object(), ball);
    EXPECT_NEAR(seenByFloor.contacts[0].normal.y, -1.0f, 0.05f);
}

TEST(PhysicsContacts, KinematicAndStaticSolidsReportNoCollision) {
    PhysicsScene scene;
    auto* floorLog = scene.Floor()->AddComponent<ContactRecorder>();
    // Spans y from -0.1 to 0.9, so it sinks 0.1 into the floor from the first step on.
    SceneObject* platform = scene.Box("Platform", {0, 0.4f, 0}, {1, 1, 1});  // overlaps the floor
    scene.Body(platform, true);
    auto* platformLog = platform->AddComponent<ContactRecorder>();
    scene.Frames(5);
    EXPECT_TRUE(floorLog->events.empty());
    EXPECT_TRUE(platformLog->events.empty());
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST(PhysicsContacts, TogglingKinematicInsideATriggerKeepsThePair) {
    // An item picked up (kinematic) and dropped (dynamic) while inside a volume.
    PhysicsScene scene;
    auto* volumeLog = scene.Box("Volume", {0, 0, 0}, {4, 4, 4}, 0, true)->AddComponent<ContactRecorder>();
    SceneObject* item = scene.Sphere("Item", {0, 0, 0}, 0.2f);
    // Without gravity the item stays at the centre through its dynamic phase, so an exit could
    // only come from the switch itself.
    Rigidbody* rb = scene.Body(item, true, false);
    scene.Frames(2);
    // Frames follow each switch so that it takes effect in the simulation. If a switch dropped and
    // rebuilt the pair, the log would gain an exit or a second enter.
    rb->isKinematic = false;
    scene.Frames(2);
    rb->isKinematic = true;
    scene.Frames(2);
    EXPECT_EQ(Join(volumeLog->events), "enter Item");
}

TEST(PhysicsContacts, CallbacksComeInTheSameFixedStepAfterFixedUpdate) {
    PhysicsScene scene;
    std::vector<std::string> order;
    SceneObject* volume = scene.Box("Volume", {0, 0, 0}, {2, 2, 2}, 0, true);
    // The recorder and the Pusher write to one shared list, which is what makes their relative
    // order visible.
    volume->AddComponent<ContactRecorder>()->sink = &order;
    SceneObject* mover = scene.Sphere("Mover", {5, 0, 0}, 0.5f);
    scene.Body(mover, true);
    struct Pusher : Component {
        std::vector<std::string>* order = nullptr;
        int steps = 0;
        void FixedUpdate() override {
            order->push_back("fixed " + std::to_string(++steps));
            // The counter has already been raised above, so the jump happens in the second step,
            // before that step looks for overlaps.
            if (steps == 2) Transform().SetPosition({0, 0, 0});
        }
    };
    mover->AddComponent<Pusher>()->order = &order;
    scene.Frames(3);
    // The enter falls between "fixed 2" and "fixed 3": the move made in FixedUpdate is seen by the
    // same step, not the next one.
    EXPECT_EQ(Join(order), "fixed 1, fixed 2, enter Mover, fixed 3");
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST(PhysicsContacts, ACompoundBodyReportsTheChildThatTouched) {
    PhysicsScene scene;
    // Spans x from 0.5 to 1.5 with its top at y = 1. Right covers x from 0.6 to 1.4 above it,
    // while Left ends at x = -0.6 and has nothing below.
    scene.Box("Pedestal", {1, 0.5f, 0}, {1, 1, 1});  // only under the right half
    SceneObject* cart = scene.runtime.CreateObject("Cart");
    cart->Transform().SetPosition({0, 2, 0});
    scene.Body(cart);
    auto* cartLog = cart->AddComponent<ContactRecorder>();
    SceneObject* left = scene.Box("Left", {-1, 2, 0}, {0.8f, 0.2f, 0.8f}, 0, false, cart);
    SceneObject* right = scene.Box("Right", {1, 2, 0}, {0.8f, 0.2f, 0.8f}, 0, false, cart);
    auto* leftLog = left->AddComponent<ContactRecorder>();
    auto* rightLog = right->AddComponent<ContactRecorder>();
    // The boxes' undersides start at y = 1.9, so the drop of 0.9 takes about 0.43 s, or 22 steps;
    // 30 are enough to land.
    scene.Frames(30);
    ASSERT_FALSE(cartLog->collisions.empty());
    // Only the first event is compared, because the cart is held up on one side and may touch
    // again as it tips.
    EXPECT_EQ(cartLog->events.front(), "collision Pedestal");
    // The body's message names the child collider that touched, not just the body.
    EXPECT_EQ(&cartLog->collisions.front().thisCollider->Owner(), right);
    EXPECT_EQ(rightLog->events.front(), "collision Pedestal");
    EXPECT_TRUE(leftLog->events.empty());
}

}  // namespace
}  // namespace engine::test
