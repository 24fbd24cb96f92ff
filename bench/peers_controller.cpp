// The character controller beside a library peer, Bullet's
// btKinematicCharacterController, on one obstacle course: the same boxes,
// the same capsule (radius 0.3 m, 1.8 m tall, 0.35 m step, 45 degree slope
// limit) and the same moves at 60 per second. Each stage is timed per move
// and judged by where the capsule ends:
//   step        a 0.3 m step ahead: walked up
//   block       a 1 m block ahead: stopped in front of it, not on it
//   ramp30      a 30 degree ramp: walked up
//   ramp60      a 60 degree ramp: not climbed
//   wallslide   walking at 45 degrees into a wall: slides along it
//   corridor    a corridor 0.8 m wide: walked through, not stuck
//   thinwall    a 5 cm wall met at 3 m per move: not passed through
//   corner      pushing diagonally into a corner: stays in front of both walls
// At the end a Markdown table gives, per stage, both times, their ratio
// (ours over the peer's) and whether each passes.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::Vec3;

constexpr float kRadius = 0.3f, kHeight = 1.8f, kStep = 0.35f, kSlope = 45.0f, kDt = 1.0f / 60.0f;

struct Box {
    Vec3 center, size;
    float rollDegrees = 0;  // about +z: a ramp rising along +x
};

struct Stage {
    const char* name;
    std::vector<Box> boxes;   // besides the floor (top at y = 0)
    Vec3 velocity;            // m/s, horizontal
    int moves;
    std::function<bool(const Vec3& feet)> passed;
};

// A ramp of `degrees` whose foot is at x = 1, 4 m long, rising along +x.
Box Ramp(float degrees) {
    const float a = degrees * 3.14159265f / 180.0f, len = 4.0f, thick = 0.2f;
    const Vec3 foot(1.0f, 0.0f, 0.0f);
    const Vec3 along(std::cos(a), std::sin(a), 0.0f), normal(-std::sin(a), std::cos(a), 0.0f);
    return {foot + along * (len / 2) - normal * (thick / 2), {len, thick, 3.0f}, degrees};
}

std::vector<Stage> Course() {
    const float r = kRadius;
    return {
        {"step", {{{3.0f, 0.15f, 0.0f}, {4.0f, 0.3f, 3.0f}}}, {2, 0, 0}, 120,
         [](const Vec3& f) { return f.x > 2.0f && f.y > 0.25f && f.y < 0.45f; }},
        {"block", {{{3.0f, 0.5f, 0.0f}, {4.0f, 1.0f, 3.0f}}}, {2, 0, 0}, 120,
         [r](const Vec3& f) { return f.x < 1.0f - r + 0.1f && f.x > 0.5f && f.y < 0.1f; }},
        // 100 moves end on the ramp, at x = 3.3 (1.35 m up).
        {"ramp30", {Ramp(30)}, {2, 0, 0}, 100, [](const Vec3& f) { return f.y > 1.1f && f.y < 1.6f; }},
        {"ramp60", {Ramp(60)}, {2, 0, 0}, 150, [](const Vec3& f) { return f.y < 0.4f; }},
        {"wallslide", {{{0.0f, 1.5f, 1.1f}, {20.0f, 3.0f, 0.2f}}}, {1.414f, 0, 1.414f}, 120,
         [r](const Vec3& f) { return f.x > 2.0f && f.z < 1.0f - r + 0.05f && f.z > 0.4f; }},
        {"corridor", {{{3.0f, 1.5f, 0.5f}, {6.0f, 3.0f, 0.2f}}, {{3.0f, 1.5f, -0.5f}, {6.0f, 3.0f, 0.2f}}},
         {2, 0, 0}, 150, [](const Vec3& f) { return f.x > 4.0f && std::fabs(f.z) < 0.1f; }},
        {"thinwall", {{{2.0f, 1.5f, 0.0f}, {0.05f, 3.0f, 6.0f}}}, {180, 0, 0}, 3,
         [](const Vec3& f) { return f.x < 2.0f; }},
        {"corner", {{{1.1f, 1.5f, 0.0f}, {0.2f, 3.0f, 6.0f}}, {{0.0f, 1.5f, 1.1f}, {6.0f, 3.0f, 0.2f}}},
         {1.414f, 0, 1.414f}, 120,
         [r](const Vec3& f) { return f.x < 1.0f - r + 0.05f && f.z < 1.0f - r + 0.05f && f.x > 0.3f && f.z > 0.3f; }},
    };
}

struct Result {
    double usPerMove = 0;
    bool pass = false;
};
std::map<std::string, std::map<std::string, Result>> gResults;  // stage -> controller -> result

// --- ours --------------------------------------------------------------------------

struct Ours {
    engine::Runtime runtime;
    engine::CharacterController* cc = nullptr;
    explicit Ours(const Stage& stage) {
        engine::PhysicsWorld::Of(runtime);
        auto add = [&](const Box& b) {
            engine::SceneObject* o = runtime.CreateObject("Box");
            o->Transform().SetPosition(b.center);
            o->Transform().SetEulerAngles({0, 0, b.rollDegrees});
            o->AddComponent<engine::BoxCollider>()->size = b.size;
        };
        add({{0, -0.5f, 0}, {40, 1, 40}});
        for (const Box& b : stage.boxes) add(b);
        engine::SceneObject* p = runtime.CreateObject("Player");
        cc = p->AddComponent<engine::CharacterController>();
        cc->radius = kRadius;
        cc->height = kHeight;
        cc->center = {0, kHeight / 2, 0};
        cc->stepOffset = kStep;
        cc->slopeLimit = kSlope;
        runtime.Frame(kDt);
    }
    void Reset() { cc->Transform().SetPosition({0, 0.0f, 0}); }
    void Move(const Vec3& v) { cc->Move(Vec3(v.x, -9.81f, v.z) * kDt); }  // held to the floor as a player is
    Vec3 Feet() const { return cc->Transform().Position(); }
};

// --- the peer ----------------------------------------------------------------------

struct Peer {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostCallback;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btCapsuleShape> capsule;
    btPairCachingGhostObject ghost;
    std::unique_ptr<btKinematicCharacterController> cc;

    explicit Peer(const Stage& stage) {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        world.setGravity({0, -9.81f, 0});
        auto add = [&](const Box& b) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            btTransform t;
            t.setIdentity();
            t.setOrigin({b.center.x, b.center.y, b.center.z});
            t.setRotation(btQuaternion(btVector3(0, 0, 1), b.rollDegrees * SIMD_PI / 180.0f));
            o->setWorldTransform(t);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        };
        add({{0, -0.5f, 0}, {40, 1, 40}});
        for (const Box& b : stage.boxes) add(b);
        capsule = std::make_unique<btCapsuleShape>(kRadius, kHeight - 2 * kRadius);
        ghost.setCollisionShape(capsule.get());
        ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        cc = std::make_unique<btKinematicCharacterController>(&ghost, capsule.get(), kStep, btVector3(0, 1, 0));
        cc->setMaxSlope(kSlope * SIMD_PI / 180.0f);
        cc->setGravity({0, -9.81f, 0});
        world.addCollisionObject(&ghost, btBroadphaseProxy::CharacterFilter,
                                 btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
        Reset();
    }
    ~Peer() {
        world.removeCollisionObject(&ghost);
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void Reset() {
        cc->reset(&world);
        cc->warp({0, kHeight / 2 + 0.01f, 0});
        for (int i = 0; i < 10; ++i) Move({0, 0, 0});  // settle on the floor
    }
    void Move(const Vec3& v) {
        cc->setWalkDirection(btVector3(v.x, 0, v.z) * kDt);
        cc->updateAction(&world, kDt);
    }
    Vec3 Feet() const {
        const btVector3 c = ghost.getWorldTransform().getOrigin();
        return {c.x(), c.y() - kHeight / 2, c.z()};
    }
};

template <typename Controller>
void BM_Stage(benchmark::State& state, const char* who, int index) {
    engine::Log::SetEchoToStderr(false);
    const Stage stage = Course()[size_t(index)];
    Controller c(stage);
    Vec3 feet(0.0f);
    for (auto _ : state) {
        state.PauseTiming();
        c.Reset();
        state.ResumeTiming();
        for (int i = 0; i < stage.moves; ++i) c.Move(stage.velocity);
        state.PauseTiming();
        feet = c.Feet();
        state.ResumeTiming();
    }
    const bool pass = stage.passed(feet);
    state.counters["pass"] = pass ? 1 : 0;
    state.counters["moves"] = stage.moves;
    state.SetLabel(std::string(pass ? "pass" : "FAIL") + " at (" + std::to_string(feet.x) + ", " +
                   std::to_string(feet.y) + ", " + std::to_string(feet.z) + ")");
    gResults[stage.name][who] = {0, pass};
}

// Fills each result's time from the runs (the benchmark's own per-iteration time).
// Plain output (no colour codes), so the table rows that follow start their lines.
class Collect : public benchmark::ConsoleReporter {
public:
    Collect() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();  // "stage/<name>/<who>"
            const size_t a = name.find('/'), b = name.find('/', a + 1);
            if (a == std::string::npos || b == std::string::npos) continue;
            const std::string stage = name.substr(a + 1, b - a - 1), who = name.substr(b + 1);
            const auto moves = r.counters.find("moves");
            if (moves == r.counters.end() || r.iterations == 0) continue;
            gResults[stage][who].usPerMove = r.GetAdjustedRealTime() * 1e6 /
                                             benchmark::GetTimeUnitMultiplier(r.time_unit) / double(moves->second);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Stage> course = Course();
    for (size_t i = 0; i < course.size(); ++i) {
        const std::string name = course[i].name;
        benchmark::RegisterBenchmark(("stage/" + name + "/ours").c_str(), BM_Stage<Ours>, "ours", int(i))
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("stage/" + name + "/bullet").c_str(), BM_Stage<Peer>, "bullet", int(i))
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int oursPass = 0, peerPass = 0;
    double oursSum = 0, peerSum = 0;
    for (const Stage& s : course) {
        const Result o = gResults[s.name]["ours"], p = gResults[s.name]["bullet"];
        oursPass += o.pass;
        peerPass += p.pass;
        oursSum += o.usPerMove;
        peerSum += p.usPerMove;
        std::printf("| controller vs btKinematicCharacterController: %s (time per move, ours / peer; passes) | "
                    "%.2f / %.2f us (%.2fx); %s / %s | | |\n",
                    s.name, o.usPerMove, p.usPerMove, p.usPerMove > 0 ? o.usPerMove / p.usPerMove : 0.0,
                    o.pass ? "pass" : "FAIL", p.pass ? "pass" : "FAIL");
    }
    std::printf("| controller vs btKinematicCharacterController: whole course, time per move ours over the peer's; "
                "stages passed %d / %d against %d / %zu | %.2f | <= 1 | %s |\n",
                oursPass, int(course.size()), peerPass, course.size(), peerSum > 0 ? oursSum / peerSum : 0.0,
                oursSum <= peerSum && oursPass >= peerPass ? "yes" : "**no**");
    return 0;
}
