// The shipped level's dependency graph, as the autoplay bot reads it: both
// escapes can be had from the spawn for every random placement, every locked
// door's keys lie on the near side of it, and every item can be reached once
// what stands before it is open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "app/autoplay/LevelGraph.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;
using autoplay::LevelGraph;
using autoplay::Route;

constexpr int kSeeds = 50;

fs::path ContentDir() {
    const char* content = std::getenv("SHUTIN_CONTENT_DIR");
    return content ? content : SHUTIN_TEST_CONTENT_DIR;
}

// The main scene and the level loaded as the game loads them, run for a
// second, and the graph read from them (once for the whole suite: the level
// is big and the graph only reads it).
class LevelGraphTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("shutin-levelgraph-" + std::to_string(::getpid()));
        engine::Random::Seed(1);
        host = std::make_unique<app::GameHost>();
        app::HostSettings s;
        s.headless = true;
        s.dataDirectory = dir;
        s.contentDirectory = ContentDir();
        s.buildTable = {"scenes/main.json", "scenes/level.json"};
        ASSERT_TRUE(host->Start(s));
        ASSERT_TRUE(host->LoadScene(0));
        ASSERT_TRUE(host->Scenes().LoadScene(1, true));
        engine::FixedStepDriver(host->Runtime()).Run(60);
        std::string error;
        graph = LevelGraph::Build(host->Runtime(), host->Types(), error);
        ASSERT_TRUE(graph) << error;
        if (std::getenv("SHUTIN_AUTOPLAY_DEBUG")) std::printf("%s", graph->Describe().c_str());
    }
    static void TearDownTestSuite() {
        graph.reset();
        host.reset();
        fs::remove_all(dir);
    }
    void SetUp() override { ASSERT_TRUE(graph); }

    static inline fs::path dir;
    static inline std::unique_ptr<app::GameHost> host;
    static inline std::unique_ptr<LevelGraph> graph;
};

TEST_F(LevelGraphTest, HasBothEscapesAndItsPieces) {
    SCOPED_TRACE(graph->Describe());
    EXPECT_TRUE(graph->Car());
    EXPECT_FALSE(graph->CarLocks().empty());
    EXPECT_TRUE(graph->SecretDoor());
    EXPECT_FALSE(graph->SecretLocks().empty());
    EXPECT_GE(graph->SpawnRegion(), 0);
    EXPECT_GT(graph->RegionCount(), 1);
    EXPECT_FALSE(graph->Placements().empty());
    // Every barrier parts two regions of floor (a door onto nothing is a fault of the level).
    for (const auto& b : graph->Barriers()) {
        EXPECT_GE(b.regionA, 0) << b.name;
        EXPECT_GE(b.regionB, 0) << b.name;
    }
}

// For each seed: the placement the generators make with it, then both routes
// played forward from the spawn.
TEST_F(LevelGraphTest, BothRoutesAreSolvableForEveryPlacement) {
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const auto positions = graph->PlacementFor(seed);
        for (Route route : {Route::Car, Route::Secret}) {
            const autoplay::SolveResult r = graph->Solve(route, graph->InitialState(positions));
            EXPECT_TRUE(r.solved) << "seed " << seed << ", " << autoplay::RouteName(route) << ": " << r.problem;
        }
    }
}

// With a locked door kept shut, its own keys must still be reachable: the
// level never hides a key behind the door it opens.
TEST_F(LevelGraphTest, EveryLockedDoorsKeysLieOnItsNearSide) {
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const auto positions = graph->PlacementFor(seed);
        for (size_t b = 0; b < graph->Barriers().size(); ++b) {
            const auto& barrier = graph->Barriers()[b];
            if (barrier.locks.empty() || barrier.kind == autoplay::BarrierKind::SecretDoor) continue;
            // Play everything else forward with this barrier shut, then ask for each of its locks.
            autoplay::GraphState state = graph->InitialState(positions);
            const autoplay::SolveResult all = graph->Solve(Route::Car, state, int(b));
            for (const auto& step : all.steps) state.used[size_t(step.handler)] = true;
            for (const auto& step : all.steps)
                if (step.item >= 0 && graph->Handlers()[size_t(step.handler)].removesItem)
                    state.itemAvailable[size_t(step.item)] = false;
            for (int lock : barrier.locks) {
                EXPECT_TRUE(state.used[size_t(lock)])
                    << "seed " << seed << ": door '" << barrier.name << "', lock '" << graph->Handlers()[size_t(lock)].name
                    << "' (needs " << autoplay::ItemName(graph->Handlers()[size_t(lock)].needs)
                    << ") cannot be opened without passing that door: " << all.problem;
            }
        }
    }
}

// Once everything that can be opened is open, every item lies within reach.
TEST_F(LevelGraphTest, EveryItemIsReachableFromTheSpawn) {
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const auto positions = graph->PlacementFor(seed);
        autoplay::GraphState state = graph->InitialState(positions);
        for (Route route : {Route::Car, Route::Secret}) {
            const autoplay::SolveResult r = graph->Solve(route, state);
            for (const auto& step : r.steps) state.used[size_t(step.handler)] = true;
            state.secretIndex = int(graph->SecretLocks().size());
        }
        const std::vector<bool> reach = graph->ReachableRegions(graph->SpawnRegion(), state);
        for (size_t i = 0; i < graph->Items().size(); ++i) {
            const auto& item = graph->Items()[i];
            if (item.breaker >= 0) continue;  // made where its breaker stood, reachable with it
            bool reachable = false;
            for (const autoplay::Reach& e : graph->RegionsReaching(state.itemPosition[i], nullptr))
                reachable = reachable || (reach[size_t(e.region)] && (e.blocker < 0 || state.used[size_t(e.blocker)]));
            EXPECT_TRUE(reachable) << "seed " << seed << ": item '" << item.name << "' ("
                                   << autoplay::ItemName(item.id) << ") at (" << state.itemPosition[i].x << ", "
                                   << state.itemPosition[i].y << ", " << state.itemPosition[i].z
                                   << ") cannot be reached from the spawn";
        }
    }
}

}  // namespace
