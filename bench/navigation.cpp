// Navigation figures: baking a 30 x 30 m two-floor house and running path
// queries on it. Printed, not asserted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavigationWorld.h"

using namespace engine;

namespace {

constexpr float kSize = 30.0f;        // house side
constexpr float kStorey = 3.0f;       // floor-to-floor height
constexpr float kRoom = 5.0f;         // rooms on a 5 m grid
constexpr float kWall = 0.2f;         // wall thickness
constexpr float kDoor = 1.0f;         // door gap in every inner wall segment
constexpr float kWallHeight = 2.8f;

void Box(NavMeshGeometry& g, float x0, float y0, float z0, float x1, float y1, float z1, bool walkable) {
    g.AddBox({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, {(x1 - x0) * 0.5f, (y1 - y0) * 0.5f, (z1 - z0) * 0.5f},
             math::Identity(), walkable);
}

// Walls of one storey: the outer shell and a 5 m grid of inner walls, each
// 5 m segment with a door gap in its middle; a few pieces of furniture per room.
void Storey(NavMeshGeometry& g, float floorY, std::mt19937& rng) {
    const float top = floorY + kWallHeight;
    Box(g, 0, floorY, -kWall, kSize, top, 0, false);
    Box(g, 0, floorY, kSize, kSize, top, kSize + kWall, false);
    Box(g, -kWall, floorY, 0, 0, top, kSize, false);
    Box(g, kSize, floorY, 0, kSize + kWall, top, kSize, false);
    const int rooms = int(kSize / kRoom);
    for (int line = 1; line < rooms; ++line) {
        const float at = float(line) * kRoom;
        for (int seg = 0; seg < rooms; ++seg) {
            const float s0 = float(seg) * kRoom, s1 = s0 + kRoom, mid = (s0 + s1) * 0.5f;
            const float d0 = mid - kDoor * 0.5f, d1 = mid + kDoor * 0.5f;
            // Walls along z at x = at, and along x at z = at.
            Box(g, at - kWall * 0.5f, floorY, s0, at + kWall * 0.5f, top, d0, false);
            Box(g, at - kWall * 0.5f, floorY, d1, at + kWall * 0.5f, top, s1, false);
            Box(g, s0, floorY, at - kWall * 0.5f, d0, top, at + kWall * 0.5f, false);
            Box(g, d1, floorY, at - kWall * 0.5f, s1, top, at + kWall * 0.5f, false);
        }
    }
    std::uniform_real_distribution<float> u(0.8f, kRoom - 1.8f);
    for (int rx = 0; rx < rooms; ++rx) {
        for (int rz = 0; rz < rooms; ++rz) {
            if (rx == 0 && rz == 2) continue;  // the stair room
            for (int k = 0; k < 3; ++k) {
                const float x = float(rx) * kRoom + u(rng), z = float(rz) * kRoom + u(rng);
                const float h = k == 0 ? 0.75f : k == 1 ? 0.5f : 2.0f;  // table, bed, wardrobe
                Box(g, x, floorY, z, x + 1.0f, floorY + h, z + 0.6f, k != 2);
            }
        }
    }
}

NavMeshGeometry House() {
    NavMeshGeometry g;
    std::mt19937 rng(7);
    Box(g, -1.0f, -0.3f, -1.0f, kSize + 1.0f, 0.0f, kSize + 1.0f, true);  // ground slab
    // Stairs in the room x in [0, 5], z in [10, 15], up along +z: 15 steps of
    // 0.2 m rise and 0.25 m run, from z = 10.6 to 14.35, under a stairwell in
    // the upper floor slab at x in [1, 3] that ends where the top step does.
    const float y0 = kStorey - 0.2f, y1 = kStorey, well0 = 10.6f, well1 = 14.35f;
    for (int i = 0; i < 15; ++i) {
        const float z = well0 + 0.25f * float(i);
        Box(g, 1.0f, 0.0f, z, 3.0f, 0.2f * float(i + 1), z + 0.25f, true);
    }
    Box(g, 0, y0, 0, kSize, y1, well0, true);
    Box(g, 0, y0, well1, kSize, y1, kSize, true);
    Box(g, 0, y0, well0, 1.0f, y1, well1, true);
    Box(g, 3.0f, y0, well0, kSize, y1, well1, true);
    Storey(g, 0.0f, rng);
    Storey(g, kStorey, rng);
    Box(g, -1.0f, 2 * kStorey, -1.0f, kSize + 1.0f, 2 * kStorey + 0.2f, kSize + 1.0f, false);  // roof
    return g;
}

void BM_BakeHouse(benchmark::State& state) {
    const NavMeshGeometry house = House();
    int polygons = 0;
    for (auto _ : state) {
        auto mesh = NavMeshBuilder::BakeUncached(house);
        if (!mesh) {
            state.SkipWithError("bake failed");
            return;
        }
        polygons = mesh->PolygonCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["triangles"] = double(house.TriangleCount());
    state.counters["polygons"] = double(polygons);
}
BENCHMARK(BM_BakeHouse)->Unit(benchmark::kMillisecond);

void BM_BakeHouseCached(benchmark::State& state) {
    const NavMeshGeometry house = House();
    NavMeshBuilder builder;
    builder.Bake(house);
    for (auto _ : state) benchmark::DoNotOptimize(builder.Bake(house));
}
BENCHMARK(BM_BakeHouseCached)->Unit(benchmark::kMicrosecond);

// Random points on the mesh, over both floors.
std::vector<Vec3> PointsOnMesh(const NavMesh& mesh, int count) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.5f, kSize - 0.5f);
    std::vector<Vec3> out;
    while (int(out.size()) < count) {
        const Vec3 p(u(rng), out.size() % 2 ? kStorey : 0.0f, u(rng));
        NavMeshHit hit;
        if (mesh.SamplePosition(p, 0.5f, &hit)) out.push_back(hit.position);
    }
    return out;
}

void BM_PathQueries100(benchmark::State& state) {
    auto mesh = NavMeshBuilder::BakeUncached(House());
    const std::vector<Vec3> points = PointsOnMesh(*mesh, 101);
    int complete = 0;
    double length = 0.0;
    for (auto _ : state) {
        complete = 0;
        length = 0.0;
        NavMeshPath path;
        for (int i = 0; i < 100; ++i) {
            if (mesh->CalculatePath(points[size_t(i)], points[size_t(i + 1)], &path) &&
                path.status == NavMeshPathStatus::Complete) {
                ++complete;
                length += path.Length();
            }
        }
        benchmark::DoNotOptimize(path);
    }
    state.counters["complete"] = complete;
    state.counters["mean_length_m"] = complete ? length / complete : 0.0;
}
BENCHMARK(BM_PathQueries100)->Unit(benchmark::kMicrosecond);

void BM_SamplePosition100(benchmark::State& state) {
    auto mesh = NavMeshBuilder::BakeUncached(House());
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, kSize);
    std::vector<Vec3> points;
    for (int i = 0; i < 100; ++i) points.push_back({u(rng), i % 2 ? kStorey + 0.5f : 0.5f, u(rng)});
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const Vec3& p : points) found += mesh->SamplePosition(p, 1.0f, nullptr) ? 1 : 0;
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_SamplePosition100)->Unit(benchmark::kMicrosecond);

// One physics step of a chasing enemy: a new goal across the house (re-path)
// and the agent's move, through the Runtime's frame.
void BM_AgentRepathAndStep(benchmark::State& state) {
    Runtime rt;
    auto* world = rt.AddModule<NavigationWorld>();
    world->SetNavMesh(NavMeshBuilder::BakeUncached(House()));
    const std::vector<Vec3> goals = PointsOnMesh(*world->Mesh(), 64);
    SceneObject* enemy = rt.CreateObject("Enemy");
    enemy->Transform().SetPosition(goals[0]);
    auto* agent = enemy->AddComponent<NavMeshAgent>();
    size_t i = 1;
    for (auto _ : state) {
        agent->SetDestination(goals[i]);
        rt.Frame(0.02f);
        i = (i + 1) % goals.size();
    }
    benchmark::DoNotOptimize(enemy->Transform().Position());
}
BENCHMARK(BM_AgentRepathAndStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
