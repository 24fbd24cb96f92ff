// Physics figures: one step of a level-sized static world with 50 dynamic
// bodies, 1,000 sphere casts through it, and character controller moves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

// The level arithmetic treats position as the box centre and size as full edge lengths: the floor,
// centred at y -0.5 and 1 thick, has its top at y 0. No Rigidbody is added here, which is what
// sets these boxes apart from the objects made in AddBodies.
SceneObject* AddBox(Runtime& rt, const Vec3& position, const Vec3& size) {
    SceneObject* o = rt.CreateObject("Box");
    o->Transform().SetPosition(position);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
}

// A 30 x 30 house: floor, ceiling, outer walls, an 8 x 8 grid of rooms with
// doorways, and furniture: about 300 static boxes.
struct Level {
    Runtime runtime;
    // Bound from runtime in its initializer, so runtime has to stay declared above it.
    PhysicsWorld& world = PhysicsWorld::Of(runtime);
    // Counted by hand next to the AddBox calls and reported as a benchmark counter, so an added
    // box needs its own increment. The constructor ends at 2 + 9 * 8 * 4 + 64 = 354.
    int statics = 0;

    Level() {
        AddBox(runtime, {15, -0.5f, 15}, {30, 1, 30});
        AddBox(runtime, {15, 3.5f, 15}, {30, 1, 30});
        statics += 2;
        // Eight rooms in a row need nine wall lines, hence the inclusive bound: at runs 0, 3.75,
        // 7.5 and so on up to 30.
        for (int i = 0; i <= 8; ++i) {
            const float at = 30.0f * float(i) / 8.0f;
            for (int j = 0; j < 8; ++j) {
                // With len 3.75 each wall piece is 1.375 long and centred 0.6875 from its end of
                // the side, so the gap runs from 1.375 to 2.375.
                const float from = 30.0f * float(j) / 8.0f, len = 30.0f / 8.0f;
                // Two wall pieces per room side, leaving a 1 m doorway.
                AddBox(runtime, {at, 1.5f, from + (len - 1) * 0.25f}, {0.2f, 3, (len - 1) * 0.5f});
                AddBox(runtime, {at, 1.5f, from + len - (len - 1) * 0.25f}, {0.2f, 3, (len - 1) * 0.5f});
                // The same two pieces with x and z swapped, giving the walls that run along x.
                AddBox(runtime, {from + (len - 1) * 0.25f, 1.5f, at}, {(len - 1) * 0.5f, 3, 0.2f});
                AddBox(runtime, {from + len - (len - 1) * 0.25f, 1.5f, at}, {(len - 1) * 0.5f, 3, 0.2f});
                statics += 4;
            }
        }
        // One piece of furniture per room at the 3.75 room pitch. Its centre at y 0.4 is half its
        // 0.8 height, so it stands on the floor at y 0.
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j, ++statics)
                AddBox(runtime, {3.75f * float(i) + 1.2f, 0.4f, 3.75f * float(j) + 1.2f}, {1, 0.8f, 0.6f});
    }

    void AddBodies(int count) {
        // The fixed seed gives the same body positions on every run, so timings stay comparable.
        Random::Seed(7);
        for (int i = 0; i < count; ++i) {
            SceneObject* o = runtime.CreateObject("Body");
            o->Transform().SetPosition({Random::Range(1.0f, 29.0f), Random::Range(1.0f, 2.5f), Random::Range(1.0f, 29.0f)});
            // Odd indices get spheres and even ones boxes, so 50 bodies split 25 and 25.
            if (i % 2) {
                o->AddComponent<SphereCollider>()->radius = 0.2f;
            } else {
                o->AddComponent<BoxCollider>()->size = Vec3(0.3f);
            }
            o->AddComponent<Rigidbody>();
        }
    }
};

void BM_PhysicsStep_Level300Boxes_50Bodies(benchmark::State& state) {
    Level level;
    level.AddBodies(50);
    // Run before the timed loop so that first-frame work stays out of the figure.
    level.runtime.Frame(0.02f);
    for (auto _ : state) level.runtime.Frame(0.02f);  // one fixed step per frame
    state.counters["static"] = double(level.statics);
    state.counters["bodies"] = double(level.world.BodyCount());
}
BENCHMARK(BM_PhysicsStep_Level300Boxes_50Bodies)->Unit(benchmark::kMicrosecond);

void BM_SphereCasts_1000(benchmark::State& state) {
    Level level;
    level.AddBodies(50);
    level.runtime.Frame(0.02f);
    // Converts the centimetre argument to units: 3 becomes 0.03 and 25 becomes 0.25.
    const float radius = float(state.range(0)) / 100.0f;
    const float distance = float(state.range(1));
    // Reseeded because AddBodies has already drawn numbers; the rays then stay the same whatever
    // the body count.
    Random::Seed(11);
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 1000; ++i)
        rays.emplace_back(Vec3(Random::Range(1.0f, 29.0f), Random::Range(0.5f, 2.5f), Random::Range(1.0f, 29.0f)),
                          Vec3(Random::Range(-1.0f, 1.0f), Random::Range(-0.3f, 0.3f), Random::Range(-1.0f, 1.0f)));
    int hits = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter reports the hits of one set of 1,000 casts and not a
        // sum that grows with the iteration count.
        hits = 0;
        for (const auto& [origin, dir] : rays) {
            RaycastHit hit;
            hits += level.world.SphereCast(origin, radius, dir, distance, AllLayers, QueryTriggerInteraction::Ignore, &hit);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
    state.counters["casts/s"] = benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Arguments: radius in centimetres, length in units (the interaction probe is 3 cm over 2 units).
BENCHMARK(BM_SphereCasts_1000)->Args({3, 2})->Args({3, 20})->Args({25, 3})->Unit(benchmark::kMillisecond);

void BM_CharacterControllerMove(benchmark::State& state) {
    Level level;
    SceneObject* player = level.runtime.CreateObject("Player");
    player->Transform().SetPosition({2, 0.1f, 2});
    auto* cc = player->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    cc->radius = 0.3f;
    int i = 0;
    for (auto _ : state) {
        // Walk in a slow circle through the rooms, pressed to the floor.
        const float a = float(i++) * 0.01f;
        // Dividing by 60 turns speeds per second into one frame's move: about 0.067 units sideways
        // and 0.033 down. At 0.01 radians a move, a full turn takes about 628 moves.
        cc->Move(Vec3(std::cos(a) * 4.0f, -2.0f, std::sin(a) * 4.0f) / 60.0f);
    }
}
BENCHMARK(BM_CharacterControllerMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
