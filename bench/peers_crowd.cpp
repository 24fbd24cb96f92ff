// The navmesh agent beside a library peer, Detour's dtCrowd, on the house's
// shipped navmesh (content/navmesh/level.navmesh): 1, 10 and 100 agents, each
// sent from a fixed random point of the mesh to another at least 5 m away by
// path, at 3.5 m/s with 8 m/s^2, stepped at the physics rate (50 per second)
// for 30 s. Timed per step; judged by the path each agent walked until it
// came within 0.3 m of its goal (plus that last bit), over the shortest path (NavMesh::CalculatePath).
// dtCrowd runs without avoidance or separation (the agent has neither) and
// with its corner anticipation and path optimisations; it still pushes
// overlapping agents apart, which the agent does not.
// At the end a Markdown table gives, per count, both times, their ratio
// (ours over the peer's) and both path ratios.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshFile.h"
#include "engine/navigation/NavigationWorld.h"

namespace {

using engine::Vec3;

constexpr float kStep = 0.02f, kSpeed = 3.5f, kAccel = 8.0f, kArrive = 0.3f;
// Together with kStep this fixes the simulated time: 1500 * 0.02 s = 30 s. The time per step is
// also divided by it in Collect.
constexpr int kSteps = 1500;
using Clock = std::chrono::steady_clock;

// The file's tile bytes, kept after loading because Detour needs its own copy for each dtNavMesh;
// gMesh is built from the same bytes, so both sides walk the same polygons.
std::vector<uint8_t> gData;
std::shared_ptr<engine::NavMesh> gMesh;

struct Trip {
    Vec3 from, to;     // floor level
    // Length of the complete path between the two ends. Setup keeps no trip under 5 m, so
    // Walk::Fill can divide by it.
    float shortest = 0;
};
std::vector<Trip> gTrips;  // 100

unsigned gSeed = 12345;
// Uniform numbers in [0, 1) from a fixed seed, in the form findRandomPoint takes as a callback.
// The top 24 bits of the state fit a float exactly, so the largest result is (2^24 - 1) / 2^24 and
// never rounds up to 1.
float Rand() {
    gSeed = gSeed * 1664525u + 1013904223u;
    return float(gSeed >> 8) / float(1u << 24);
}

// Loads the mesh and fills gTrips with pairs that have a complete path. The environment variable
// takes precedence over the compiled-in content directory.
bool Setup() {
    const char* dir = std::getenv("SHUTIN_CONTENT_DIR");
    const std::string path = std::string(dir ? dir : SHUTIN_CONTENT_DIR) + "/navmesh/level.navmesh";
    engine::NavMeshFile::Contents file;
    std::string error;
    if (!engine::NavMeshFile::Read(path, &file, &error)) {
        std::fprintf(stderr, "bench_peers_crowd: %s\n", error.c_str());
        return false;
    }
    gData = file.data;
    gMesh = engine::NavMesh::FromData(gData, engine::NavMeshBuildSettings{});
    if (!gMesh) return false;
    // Random points of the mesh, by Detour's own sampler on a copy.
    dtNavMesh* nav = dtAllocNavMesh();
    // DT_TILE_FREE_DATA makes the dtNavMesh free this buffer itself, so it has to come from
    // dtAlloc. Detour also writes links into the tile, which would alter gData if it were passed
    // directly.
    auto* copy = static_cast<unsigned char*>(dtAlloc(int(gData.size()), DT_ALLOC_PERM));
    std::memcpy(copy, gData.data(), gData.size());
    nav->init(copy, int(gData.size()), DT_TILE_FREE_DATA);
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    q->init(nav, 2048);
    dtQueryFilter filter;
    const float offset = gMesh->SurfaceOffset();
    // Rejected pairs cost a try but take no slot; the cap of 10000 ends the loop on a mesh that
    // has too few long routes.
    for (int tries = 0; gTrips.size() < 100 && tries < 10000; ++tries) {
        dtPolyRef ra, rb;
        float a[3], b[3];
        if (dtStatusFailed(q->findRandomPoint(&filter, Rand, &ra, a)) ||
            dtStatusFailed(q->findRandomPoint(&filter, Rand, &rb, b)))
            continue;
        // Detour's points lie on the mesh surface, which is higher than the floor by the offset;
        // trips are stored at floor level.
        Trip t{{a[0], a[1] - offset, a[2]}, {b[0], b[1] - offset, b[2]}};
        engine::NavMeshPath p;
        if (!gMesh->CalculatePath(t.from, t.to, &p) || p.status != engine::NavMeshPathStatus::Complete) continue;
        t.shortest = p.Length();
        if (t.shortest < 5.0f) continue;
        // Taking the ends from the path's own corners makes agents start and finish where the
        // measured shortest path does, not at the raw samples.
        t.to = p.corners.back();
        t.from = p.corners.front();
        gTrips.push_back(t);
    }
    // The query refers to the mesh, so it goes first.
    dtFreeNavMeshQuery(q);
    dtFreeNavMesh(nav);
    return gTrips.size() == 100;
}

struct Result {
    // Set by Collect from the reported run, while the benchmark functions set the other two
    // fields. They assign field by field so that neither overwrites the other's values.
    double usPerStep = 0;
    double pathRatio = 0;  // mean walked / shortest over the arrived agents
    int arrived = 0;
};
std::map<int, std::map<std::string, Result>> gResults;  // agents -> who -> result

// Walked length per agent until it arrives; fills `result` from the last run.
struct Walk {
    // Must hold the agent's start position before the first Track call, or the first stretch would
    // be measured from an unset point.
    std::vector<Vec3> last;
    std::vector<float> walked;
    std::vector<bool> done;
    explicit Walk(int n) : last(size_t(n)), walked(size_t(n), 0.0f), done(size_t(n), false) {}
    // Adds the straight distance since the previous call, so it has to run after each step: at 3.5
    // m/s that is at most about 0.07 m per chord. On arrival the remaining distance is added once
    // and the agent is frozen: 9.8 m walked and 0.25 m left gives 10.05 m.
    void Track(int i, const Vec3& now) {
        if (done[size_t(i)]) return;
        walked[size_t(i)] += glm::length(now - last[size_t(i)]);
        last[size_t(i)] = now;
        const Vec3 goal = gTrips[size_t(i)].to;
        // Height is tested apart from the horizontal distance, so an agent passing directly below
        // or above its goal on another storey does not count as arrived.
        if (glm::length(Vec3(now.x - goal.x, 0.0f, now.z - goal.z)) < kArrive && std::fabs(now.y - goal.y) < 0.5f)
        {
            done[size_t(i)] = true;
            walked[size_t(i)] += glm::length(goal - now);  // the last bit, as within the arrival distance
        }
    }
    // Averages the ratios, not the lengths: 6 m walked over 5 m and 10 m over 10 m give (1.2 +
    // 1.0) / 2 = 1.1. Agents that did not arrive are left out, so the ratio has to be read beside
    // the arrived count. Each call replaces the earlier result.
    void Fill(Result& r) const {
        double sum = 0;
        r.arrived = 0;
        for (size_t i = 0; i < done.size(); ++i) {
            if (!done[i]) continue;
            ++r.arrived;
            sum += walked[i] / gTrips[i].shortest;
        }
        r.pathRatio = r.arrived ? sum / r.arrived : 0.0;
    }
};

void BM_Ours(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const int n = int(state.range(0));
    Result result;
    for (auto _ : state) {
        auto rt = std::make_unique<engine::Runtime>();
        engine::NavigationWorld::Of(*rt).SetNavMesh(gMesh);
        std::vector<engine::NavMeshAgent*> agents;
        Walk walk(n);
        for (int i = 0; i < n; ++i) {
            engine::SceneObject* o = rt->CreateObject("Agent");
            o->Transform().SetPosition(gTrips[size_t(i)].from);
            auto* a = o->AddComponent<engine::NavMeshAgent>();
            a->SetSpeed(kSpeed);
            a->SetAcceleration(kAccel);
            a->SetAngularSpeed(720.0f);
            a->SetDestination(gTrips[size_t(i)].to);
            agents.push_back(a);
            walk.last[size_t(i)] = o->Transform().Position();
        }
        double seconds = 0;
        for (int s = 0; s < kSteps; ++s) {
            // The clock covers the frame alone; tracking below stays outside it, as does the setup
            // above.
            const auto t0 = Clock::now();
            rt->Frame(kStep);
            seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            for (int i = 0; i < n; ++i) walk.Track(i, agents[size_t(i)]->Transform().Position());
        }
        state.SetIterationTime(seconds);
        walk.Fill(result);
        rt.reset();
    }
    state.counters["steps"] = kSteps;
    state.counters["arrived"] = result.arrived;
    state.counters["path/shortest"] = result.pathRatio;
    gResults[n]["ours"].pathRatio = result.pathRatio;
    gResults[n]["ours"].arrived = result.arrived;
}

void BM_DtCrowd(benchmark::State& state) {
    const int n = int(state.range(0));
    Result result;
    for (auto _ : state) {
        dtNavMesh* nav = dtAllocNavMesh();
        auto* copy = static_cast<unsigned char*>(dtAlloc(int(gData.size()), DT_ALLOC_PERM));
        std::memcpy(copy, gData.data(), gData.size());
        nav->init(copy, int(gData.size()), DT_TILE_FREE_DATA);
        dtCrowd* crowd = dtAllocCrowd();
        // Room for 100 agents of up to 0.3 m radius. A larger Arg needs a larger limit here and
        // more trips in Setup.
        crowd->init(100, 0.3f, nav);
        const dtNavMeshQuery* q = crowd->getNavMeshQuery();
        const float offset = gMesh->SurfaceOffset();
        const float ext[3] = {1.0f, 2.0f, 1.0f};
        Walk walk(n);
        for (int i = 0; i < n; ++i) {
            // Zeroed first, so the separation weight and the other fields not set below stay at 0.
            dtCrowdAgentParams p{};
            p.radius = 0.3f;
            p.height = 2.0f;
            p.maxAcceleration = kAccel;
            p.maxSpeed = kSpeed;
            p.collisionQueryRange = 0.3f * 12.0f;
            p.pathOptimizationRange = 0.3f * 30.0f;
            p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
            const Trip& t = gTrips[size_t(i)];
            // Back from floor level to the mesh surface, where Detour works.
            const float from[3] = {t.from.x, t.from.y + offset, t.from.z};
            const float to[3] = {t.to.x, t.to.y + offset, t.to.z};
            const int idx = crowd->addAgent(from, &p);
            dtPolyRef ref = 0;
            float nearest[3];
            // A move target needs a polygon reference, so the goal is first snapped to the mesh
            // within 1 m sideways and 2 m up or down. The request is just queued here; the path is
            // planned inside the timed updates.
            q->findNearestPoly(to, ext, crowd->getFilter(0), &ref, nearest);
            crowd->requestMoveTarget(idx, ref, nearest);
            // addAgent may snap the start to the mesh, so tracking begins from the position the
            // crowd really holds.
            const float* pos = crowd->getAgent(idx)->npos;
            walk.last[size_t(i)] = Vec3(pos[0], pos[1] - offset, pos[2]);
        }
        double seconds = 0;
        for (int s = 0; s < kSteps; ++s) {
            const auto t0 = Clock::now();
            crowd->update(kStep, nullptr);
            seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            for (int i = 0; i < n; ++i) {
                // A new crowd hands out its slots in order from 0, so agent i is the one sent on
                // trip i.
                const float* pos = crowd->getAgent(i)->npos;
                walk.Track(i, Vec3(pos[0], pos[1] - offset, pos[2]));
            }
        }
        state.SetIterationTime(seconds);
        walk.Fill(result);
        // The crowd refers to the mesh and must be freed before it.
        dtFreeCrowd(crowd);
        dtFreeNavMesh(nav);
    }
    state.counters["steps"] = kSteps;
    state.counters["arrived"] = result.arrived;
    state.counters["path/shortest"] = result.pathRatio;
    gResults[n]["dtcrowd"].pathRatio = result.pathRatio;
    gResults[n]["dtcrowd"].arrived = result.arrived;
}

// One iteration is a whole 30 s simulation, hence the fixed count of 3. UseManualTime makes the
// benchmark take the seconds passed to SetIterationTime.
BENCHMARK(BM_Ours)->Arg(1)->Arg(10)->Arg(100)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DtCrowd)->Arg(1)->Arg(10)->Arg(100)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Plain output (no colour codes), so the table rows that follow start their lines.
class Collect : public benchmark::ConsoleReporter {
public:
    Collect() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();  // "BM_Ours/100/iterations:3/manual_time"
            const std::string who = name.rfind("BM_Ours", 0) == 0 ? "ours" : "dtcrowd";
            // atoi stops at the next slash, so "100/iterations:3/manual_time" gives 100.
            const int n = std::atoi(name.substr(name.find('/') + 1).c_str());
            // The multiplier is the number of time units in a second, 1000 for milliseconds: 30 ms
            // per iteration becomes 30 * 1e6 / 1000 / 1500 = 20 us per step.
            gResults[n][who].usPerStep =
                r.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(r.time_unit) / kSteps;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the benchmarks run, as they index gTrips and use gMesh without checking.
    if (!Setup()) {
        std::fprintf(stderr, "bench_peers_crowd: no house navmesh, or too few trips on it\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The map is ordered, so rows come out by rising agent count. If a filter skipped one side,
    // operator[] inserts a zero Result for it, and a peer time of 0 prints a ratio of 0.
    for (auto& [n, by] : gResults) {
        const Result o = by["ours"], p = by["dtcrowd"];
        std::printf("| agent vs dtCrowd, %d agent%s on the house: time per step ours / peer; walked path over the "
                    "shortest ours / peer (arrived) | %.1f / %.1f us (%.2fx); %.3f (%d) / %.3f (%d) | | |\n",
                    n, n == 1 ? "" : "s", o.usPerStep, p.usPerStep, p.usPerStep > 0 ? o.usPerStep / p.usPerStep : 0.0,
                    o.pathRatio, o.arrived, p.pathRatio, p.arrived);
    }
    return 0;
}
