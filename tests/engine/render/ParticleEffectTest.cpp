/*
 * Steps particle effects through time and checks how many particles live, where they are and how
 * they look. Some tests drive Simulate directly with a chosen step, while others go through
 * Runtime::Frame, which brings in the time scale and object destruction. An effect starts playing
 * as soon as it is added, so tests that need exact numbers stop it, set its fields and then start
 * it again or emit by hand.
 */
#include "engine/render/ParticleEffect.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Emission over time, stepped at 0.1 s; the count alive after each step.
TEST(ParticleEffectTest, EmissionFollowsBurstRateDurationAndLifetime) {
    struct Case {
        const char* name;
        int burst;
        float rate, duration, lifetime;
        bool looping;
        int maxParticles;
        std::vector<int> alive;  // after 0.1, 0.2, ... s
    };
    // At rate 10 each 0.1 s step adds one particle, so a duration of 0.3 stops at 3. At rate 20
    // each step adds two, and a life of 0.15 s keeps only the last two steps alive, hence 4. In
    // the capped case the burst of 10 plus the first step's particles would pass 12, so the count
    // stays there.
    const std::vector<Case> cases = {
        {"burst only", 5, 0, 1, 0.25f, false, 100, {5, 5, 0, 0}},
        {"rate for 0.3 s", 0, 10, 0.3f, 10, false, 100, {1, 2, 3, 3, 3}},
        {"looping keeps emitting", 0, 10, 0.2f, 10, true, 100, {1, 2, 3, 4, 5}},
        {"short life: two generations alive", 0, 20, 5, 0.15f, false, 100, {2, 4, 4, 4}},
        {"capped", 10, 100, 5, 10, false, 12, {12, 12, 12}},
    };
    for (const Case& c : cases) {
        Runtime runtime;
        ParticleEffect* p = runtime.CreateObject("fx")->AddComponent<ParticleEffect>();
        // Stopping first keeps the automatic start from emitting with the default values.
        p->Stop(true);
        p->burstCount = c.burst;
        p->emissionRate = c.rate;
        p->duration = c.duration;
        p->lifetime = c.lifetime;
        p->looping = c.looping;
        p->maxParticles = c.maxParticles;
        p->Play();
        std::vector<int> alive;
        for (size_t i = 0; i < c.alive.size(); ++i) {
            p->Simulate(0.1f);
            alive.push_back(p->ParticleCount());
        }
        EXPECT_EQ(alive, c.alive) << c.name;
    }
}

TEST(ParticleEffectTest, ParticlesMoveAlongForwardFallAndBlendOverTheirLife) {
    Runtime runtime;
    SceneObject* o = runtime.CreateObject("fx");
    o->Transform().SetPosition({1, 2, 3});
    o->Transform().SetRotation(math::FromEuler({0, 90, 0}));  // forward is +X
    ParticleEffect* p = o->AddComponent<ParticleEffect>();
    p->Stop(true);
    p->burstCount = 1;
    p->emissionRate = 0;
    p->spreadAngle = 0;
    p->startSpeed = 2;
    p->lifetime = 1;
    p->gravityModifier = 1;
    p->startSize = 0.1f;
    p->endSize = 0.3f;
    p->startColor = Color{1, 0, 0, 1};
    p->endColor = Color{0, 0, 1, 0};
    p->Play();
    // Half of the one-second life: x = 1 + 2 * 0.5 = 2, size is midway between 0.1 and 0.3, and
    // red and alpha have each fallen from 1 to 0.5.
    p->Simulate(0.5f);
    std::vector<ParticleBillboard> out;
    p->AppendBillboards(out, 7);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].position.x, 2.0f, 1e-4f);
    EXPECT_LT(out[0].position.y, 2.0f) << "gravity pulls it down";
    EXPECT_NEAR(out[0].position.z, 3.0f, 1e-4f);
    EXPECT_NEAR(out[0].size, 0.2f, 1e-5f);
    EXPECT_NEAR(out[0].color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(out[0].color.a, 0.5f, 1e-5f);
    EXPECT_EQ(out[0].layer, 7);
}

TEST(ParticleEffectTest, SpreadStaysInsideTheCone) {
    Runtime runtime;
    ParticleEffect* p = runtime.CreateObject("fx")->AddComponent<ParticleEffect>();
    p->Stop(true);
    // The spread is the full opening angle, so particles may leave the axis by at most 20 degrees.
    p->spreadAngle = 40;
    p->startSpeed = 1;
    p->Emit(200);
    // A very short step moves each particle just off the origin, so its position serves as its
    // direction in the angle check below.
    p->Simulate(1e-3f);
    std::vector<ParticleBillboard> out;
    p->AppendBillboards(out, 0);
    float widest = 0;
    for (const ParticleBillboard& b : out) widest = std::max(widest, math::Angle(b.position, math::Forward));
    EXPECT_LE(widest, 20.01f);
    EXPECT_GT(widest, 10.0f) << "the cone is used, not only its axis";
}

TEST(ParticleEffectTest, PlaysOnAwakeAndATemplateDestroysItselfWhenDone) {
    Runtime runtime;
    SceneObject* o = runtime.CreateObject("puff");
    ParticleEffect* p = o->AddComponent<ParticleEffect>();
    EXPECT_TRUE(p->IsPlaying()) << "playOnAwake";
    p->duration = 0.05f;
    p->lifetime = 0.05f;
    p->destroyWhenFinished = true;
    const size_t before = runtime.ObjectCount();
    // Twelve frames are 0.2 s, longer than 0.05 s of emission plus 0.05 s of life.
    for (int i = 0; i < 12; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(runtime.ObjectCount(), before - 1);
}

TEST(ParticleEffectTest, FrozenWhileTimeIsStopped) {
    Runtime runtime;
    ParticleEffect* p = runtime.CreateObject("fx")->AddComponent<ParticleEffect>();
    // Looping keeps the effect from running out, so the zero count comes from the stopped clock.
    p->looping = true;
    runtime.Time().SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(p->ParticleCount(), 0);
    runtime.Time().SetTimeScale(1.0f);
    for (int i = 0; i < 10; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_GT(p->ParticleCount(), 0);
}

}  // namespace
}  // namespace engine
