// Walking into things: rigid bodies on push layers are shoved, noise makers
// make their noise (also without a rigid body).
#include <gtest/gtest.h>

#include "game/world/EnemyCaller.h"
#include "game/world/PushCaller.h"
#include "tests/game/fixtures/PlayerFixture.h"

using engine::Vec3;
using gametest::PlayerFixture;

namespace {

struct NoiseLog {
    std::vector<Vec3> positions;
    engine::Subscription s = EnemyCaller::CallEnemyEvent.Subscribe([this](Vec3 p) { positions.push_back(p); });
};

}  // namespace

// A bumped object without a rigid body but with a PushCaller still makes its
// noise, once per second however long the player leans on it.
TEST(BasicRigidBodyPush, NoiseMakerWithoutBodyCallsTheEnemyOncePerSecond) {
    PlayerFixture f(false);
    engine::SceneObject* bin = f.Box("Bin", {0.0f, 0.5f, 1.2f}, {1.0f, 1.0f, 0.4f}, Layers::Pushed);
    bin->AddComponent<PushCaller>();
    f.Build();
    engine::LogCapture log;
    NoiseLog noise;
    f.HoldJoystick({0.0f, 1.0f});
    f.Frame(40);
    EXPECT_EQ(log.Count("call"), 1);
    ASSERT_EQ(noise.positions.size(), 1u);
    EXPECT_EQ(noise.positions[0], Vec3(0.0f, 0.5f, 1.2f));
    f.Frame(40);  // more than a second since the first noise
    EXPECT_EQ(log.Count("call"), 2);
}

struct PushCase {
    const char* name;
    int layer;
    bool canPush;
    bool kinematic;
    bool moved;
};

class BasicRigidBodyPushBodies : public ::testing::TestWithParam<PushCase> {};

// A kinematic body that is bumped becomes dynamic; only push layers count.
TEST_P(BasicRigidBodyPushBodies, ShovesBodiesOnPushLayers) {
    const PushCase& c = GetParam();
    PlayerFixture f(false);
    engine::SceneObject* crate = f.Box("Crate", {0.0f, 0.25f, 1.0f}, {0.5f, 0.5f, 0.5f}, c.layer);
    auto* body = crate->AddComponent<engine::Rigidbody>();
    body->isKinematic = c.kinematic;
    f.Build();
    f.Set(*f.push, "_canPush", c.canPush);
    f.HoldJoystick({0.0f, 1.0f});
    f.Frame(20);
    EXPECT_EQ(body->isKinematic, c.kinematic && !c.moved);
    EXPECT_EQ(crate->Transform().Position().z > 1.05f, c.moved);
}

INSTANTIATE_TEST_SUITE_P(Cases, BasicRigidBodyPushBodies,
                         ::testing::Values(PushCase{"Dynamic", Layers::Pushed, true, false, true},
                                           PushCase{"KinematicBecomesDynamic", Layers::Pushed, true, true, true},
                                           PushCase{"NotAPushLayer", Layers::Default, true, true, false},
                                           PushCase{"SwitchedOff", Layers::Pushed, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });
