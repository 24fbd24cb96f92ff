// The autoplay bot and the level graph on a small level of their own: the
// shipped main scene and the shipped level's player, enemy and HUD, with the
// house replaced by two rooms. Room A (west) holds the spawn, a key on a
// table and the car's wheel on another; a wall with one doorway parts it
// from room B (east), where the car stands. The door carries a padlock that
// takes the key; the car has one part slot that takes the wheel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "app/GameHost.h"
#include "app/autoplay/AutoplayBot.h"
#include "app/autoplay/LevelGraph.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

Json V3(float x, float y, float z) { return Json::array({x, y, z}); }

Json Box(const std::string& id, Json pos, Json size, int layer = 0) {
    return {{"id", id}, {"layer", layer}, {"transform", {{"position", pos}}},
            {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", size}}}},
                                        {{"type", "MeshRenderer"}, {"fields", {{"mesh", "Box"}}}}})},
            {"children", Json::array()}};
}

// An item lying kinematic at `pos`, its model child carrying the collider.
Json ItemObject(const std::string& id, const std::string& itemId, Json pos) {
    Json model = {{"id", id + "_model"}, {"layer", 10},
                  {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", V3(0.25f, 0.12f, 0.25f)}}}}})}};
    return {{"id", id}, {"layer", 10}, {"transform", {{"position", pos}}},
            {"components", Json::array({{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                                        {{"type", "Item"}, {"fields", {{"_itemID", itemId}, {"_models", Json::array({{{"ref", id + "_model"}}})}}}}})},
            {"children", Json::array({model})}};
}

// The two rooms, the door with its padlock, the items and the car. Spawn at (-4, 0, -2).
std::vector<Json> FixtureHouse(bool withWheel) {
    std::vector<Json> out;
    out.push_back(Box("fx_floor", V3(0, -0.1f, 0), V3(12, 0.2f, 8)));
    out.push_back(Box("fx_wall_n", V3(0, 1.5f, 4.1f), V3(12, 3, 0.2f)));
    out.push_back(Box("fx_wall_s", V3(0, 1.5f, -4.1f), V3(12, 3, 0.2f)));
    out.push_back(Box("fx_wall_w", V3(-6.1f, 1.5f, 0), V3(0.2f, 3, 8)));
    out.push_back(Box("fx_wall_e", V3(6.1f, 1.5f, 0), V3(0.2f, 3, 8)));
    // The dividing wall, with a 1.2 m doorway at z = 0.
    out.push_back(Box("fx_wall_mid_s", V3(0, 1.5f, -2.3f), V3(0.2f, 3, 3.4f)));
    out.push_back(Box("fx_wall_mid_n", V3(0, 1.5f, 2.3f), V3(0.2f, 3, 3.4f)));
    // The door: hinged at z = -0.6, the leaf across the doorway, swinging into room B.
    out.push_back({{"id", "fx_door"}, {"name", "Door"}, {"layer", 16}, {"transform", {{"position", V3(0, 0, -0.6f)}}},
                   {"components", Json::array({{{"type", "BoxCollider"},
                                                {"fields", {{"center", V3(0, 1.1f, 0.6f)}, {"size", V3(0.08f, 2.2f, 1.2f)}}}},
                                               {{"type", "Door"},
                                                {"fields", {{"_openedRotation", V3(0, 100, 0)}, {"_closedRotation", V3(0, 0, 0)},
                                                            {"_locks", Json::array({{{"ref", "fx_padlock"}}})}}}}})}});
    // The padlock hangs on room A's side of the door.
    out.push_back({{"id", "fx_padlock"}, {"name", "Padlock"}, {"layer", 8}, {"transform", {{"position", V3(-0.2f, 1.1f, -0.85f)}}},
                   {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", V3(0.2f, 0.25f, 0.2f)}}}},
                                               {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                                               {{"type", "Padlock"}, {"fields", {{"_itemID", "ShedKey"}, {"_shackle", {{"ref", "fx_shackle"}}}}}}})},
                   {"children", Json::array({{{"id", "fx_shackle"}, {"name", "Shackle"}}})}});
    out.push_back(Box("fx_table_key", V3(-3, 0.4f, 2.8f), V3(1, 0.8f, 0.6f)));
    out.push_back(ItemObject("fx_key", "ShedKey", V3(-3, 0.87f, 2.8f)));
    out.push_back(Box("fx_table_wheel", V3(-4.5f, 0.4f, -3.2f), V3(1, 0.8f, 0.6f)));
    if (withWheel) out.push_back(ItemObject("fx_wheel", "Car_Wheel", V3(-4.5f, 0.87f, -3.2f)));
    // The car in room B and its one part slot on its west side.
    out.push_back({{"id", "fx_car"}, {"name", "Car"}, {"layer", 8}, {"transform", {{"position", V3(3.5f, 0.6f, 0)}}},
                   {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", V3(1.6f, 1.2f, 3)}}}},
                                               {{"type", "CarConstructor"}, {"fields", {{"_locks", Json::array({{{"ref", "fx_slot"}}})}}}}})}});
    out.push_back({{"id", "fx_slot"}, {"name", "WheelSlot"}, {"layer", 8}, {"transform", {{"position", V3(2.55f, 0.7f, -1.0f)}}},
                   {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", V3(0.3f, 0.5f, 0.5f)}}}},
                                               {{"type", "Lock"}, {"fields", {{"_itemID", "Car_Wheel"}, {"_isNeedRemoveAfterOpen", true}}}}})}});
    return out;
}

// A content directory: the shipped one, with a level made of the shipped
// level's rig (player, enemy, HUD, scene set-up) and the fixture house.
struct FixtureContent {
    fs::path dir;
    explicit FixtureContent(bool withWheel, const std::vector<Json>& extra = {}, Json enemyAt = V3(4, 0, 3),
                            float enemyYaw = 0.0f) {
        dir = fs::temp_directory_path() / ("shutin-autoplay-" + std::to_string(::getpid()) + (withWheel ? "" : "-nowheel"));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        const fs::path content = SHUTIN_TEST_CONTENT_DIR;
        for (const auto& entry : fs::directory_iterator(content))
            if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), dir / entry.path().filename());
        fs::create_symlink(content / "scenes" / "main.json", dir / "scenes" / "main.json");
        std::ifstream in(content / "scenes" / "level.json");
        Json level = Json::parse(in);
        Json kept = Json::array();
        for (Json& o : level["objects"]) {
            const std::string id = o.value("id", "");
            // The house goes; its set-up (navmesh surface, layer pairs), spawns and waypoints stay.
            if (id.rfind("house_", 0) == 0 && id != "house_setup" && id != "house_waypoints") continue;
            if (id == "player_spawn" || id == "player") o["transform"]["position"] = V3(-4, 0, -2);
            if (id == "player_spawn" || id == "player") o["transform"]["rotation"] = V3(0, 90, 0);
            if (id == "enemy_spawn" || id == "enemy") o["transform"]["position"] = enemyAt;
            if (id == "enemy_spawn" || id == "enemy") o["transform"]["rotation"] = V3(0, enemyYaw, 0);
            kept.push_back(o);
        }
        bool setup = false;
        for (const Json& o : kept) setup = setup || o.value("id", "") == "house_setup";
        if (!setup)
            kept.push_back({{"id", "fx_setup"},
                            {"components", Json::array({{{"type", "NavMeshSurface"},
                                                        {"fields", {{"walkableLayers", Json::array({"Default"})},
                                                                    {"obstacleLayers", Json::array({"Default", "Interact"})}}}}})}});
        for (Json& o : FixtureHouse(withWheel)) kept.push_back(o);
        for (const Json& o : extra) kept.push_back(o);
        // What the kept rig refers to in the house that went is left unset.
        std::set<std::string> ids;
        std::function<void(const Json&)> collect = [&](const Json& o) {
            if (o.contains("id")) ids.insert(o["id"].get<std::string>());
            if (o.contains("children"))
                for (const Json& c : o["children"]) collect(c);
        };
        for (const Json& o : kept) collect(o);
        std::function<void(Json&)> scrub = [&](Json& v) {
            if (v.is_array()) {
                Json out = Json::array();
                for (Json& e : v) {
                    if (e.is_object() && e.contains("ref") && e["ref"].is_string() && !ids.count(e["ref"].get<std::string>()))
                        continue;
                    scrub(e);
                    out.push_back(e);
                }
                v = out;
            } else if (v.is_object()) {
                for (auto it = v.begin(); it != v.end(); ++it) {
                    Json& e = it.value();
                    if (e.is_object() && e.contains("ref") && e["ref"].is_string() && !ids.count(e["ref"].get<std::string>()))
                        e = nullptr;
                    else
                        scrub(e);
                }
            }
        };
        for (Json& o : kept) scrub(o);
        level["objects"] = kept;
        std::ofstream(dir / "scenes" / "level.json") << level.dump(1);
    }
    ~FixtureContent() { fs::remove_all(dir); }
};

struct AutoplayHost {
    FixtureContent content;
    app::GameHost host;
    explicit AutoplayHost(bool withWheel = true, const std::vector<Json>& extra = {}, Json enemyAt = V3(4, 0, 3),
                          float enemyYaw = 0.0f)
        : content(withWheel, extra, std::move(enemyAt), enemyYaw) {
        engine::Random::Seed(7);
        app::HostSettings s;
        s.headless = true;
        s.dataDirectory = content.dir / "data";
        s.contentDirectory = content.dir;
        s.buildTable = {"scenes/main.json", "scenes/level.json"};
        EXPECT_TRUE(host.Start(s));
    }
    // Both scenes loaded at once, a second of frames run (Starts, the bake, the placement).
    bool LoadLevel() {
        if (!host.LoadScene(0) || !host.Scenes().LoadScene(1, true)) return false;
        engine::FixedStepDriver(host.Runtime()).Run(60);
        return true;
    }
};

int HandlerNamed(const autoplay::LevelGraph& g, const std::string& name) {
    for (size_t i = 0; i < g.Handlers().size(); ++i)
        if (g.Handlers()[i].name == name) return int(i);
    return -1;
}

TEST(AutoplayFixtureTest, GraphReadsTheLocksTheRegionsAndTheOrder) {
    AutoplayHost fx;
    ASSERT_TRUE(fx.LoadLevel());
    std::string error;
    auto graph = autoplay::LevelGraph::Build(fx.host.Runtime(), fx.host.Types(), error);
    ASSERT_TRUE(graph) << error;
    SCOPED_TRACE(graph->Describe());

    // The door is the one barrier; it parts the two rooms and is locked by the padlock.
    const int padlock = HandlerNamed(*graph, "Padlock");
    ASSERT_GE(padlock, 0);
    ASSERT_EQ(graph->Barriers().size(), 1u);
    const autoplay::GraphBarrier& door = graph->Barriers()[0];
    EXPECT_EQ(door.locks, std::vector<int>{padlock});
    ASSERT_GE(door.regionA, 0);
    ASSERT_GE(door.regionB, 0);
    EXPECT_NE(door.regionA, door.regionB);
    EXPECT_EQ(graph->Handlers()[size_t(padlock)].needs, ItemID::ShedKey);
    ASSERT_EQ(graph->CarLocks().size(), 1u);
    EXPECT_EQ(graph->Handlers()[size_t(graph->CarLocks()[0])].needs, ItemID::Car_Wheel);

    // Room B (the car's) is reachable only once the padlock is open.
    autoplay::GraphState state = graph->LiveState();
    const int carSide = graph->SpawnRegion() == door.regionA ? door.regionB : door.regionA;
    EXPECT_FALSE(graph->ReachableRegions(graph->SpawnRegion(), state)[size_t(carSide)]);
    state.used[size_t(padlock)] = true;
    EXPECT_TRUE(graph->ReachableRegions(graph->SpawnRegion(), state)[size_t(carSide)]);

    // The solver opens the padlock with the key before it fits the wheel.
    const autoplay::SolveResult plan = graph->Solve(autoplay::Route::Car, graph->LiveState());
    ASSERT_TRUE(plan.solved) << plan.problem;
    ASSERT_EQ(plan.steps.size(), 2u);
    EXPECT_EQ(plan.steps[0].handler, padlock);
    EXPECT_EQ(graph->Items()[size_t(plan.steps[0].item)].id, ItemID::ShedKey);
    EXPECT_EQ(plan.steps[1].handler, graph->CarLocks()[0]);
    EXPECT_EQ(graph->Items()[size_t(plan.steps[1].item)].id, ItemID::Car_Wheel);

    // Keys behind their own door make the level unsolvable, and the reason names both.
    const autoplay::SolveResult shut = graph->Solve(autoplay::Route::Car, graph->LiveState(), 0);
    EXPECT_FALSE(shut.solved);
    EXPECT_NE(shut.problem.find("cannot be reached"), std::string::npos) << shut.problem;
}

TEST(AutoplayFixtureTest, MissingPartIsReportedByName) {
    AutoplayHost fx(false);
    ASSERT_TRUE(fx.LoadLevel());
    std::string error;
    auto graph = autoplay::LevelGraph::Build(fx.host.Runtime(), fx.host.Types(), error);
    ASSERT_TRUE(graph) << error;
    const autoplay::SolveResult plan = graph->Solve(autoplay::Route::Car, graph->LiveState());
    EXPECT_FALSE(plan.solved);
    EXPECT_NE(plan.problem.find("needs Car_Wheel, and there is none left"), std::string::npos) << plan.problem;
    // The secret route has nothing to go on in this level.
    EXPECT_FALSE(graph->Solve(autoplay::Route::Secret, graph->LiveState()).solved);
}

TEST(AutoplayFixtureTest, BotWinsByTheCarFromTheMenu) {
    AutoplayHost fx;
    app::AutoplaySettings settings;
    settings.route = autoplay::Route::Car;
    settings.difficulty = "Ghost";
    settings.budgetSeconds = 180;
    app::AutoplayBot bot(fx.host, settings);
    EXPECT_EQ(bot.Run(), 0) << bot.Outcome();
    EXPECT_TRUE(bot.Won());
    EXPECT_LT(bot.Seconds(), 180.0);
}

TEST(AutoplayFixtureTest, BotGivesUpWithTheReasonWhenAPartIsMissing) {
    AutoplayHost fx(false);
    app::AutoplaySettings settings;
    settings.budgetSeconds = 120;
    app::AutoplayBot bot(fx.host, settings);
    EXPECT_EQ(bot.Run(), 1);
    EXPECT_FALSE(bot.Won());
    EXPECT_NE(bot.Outcome().find("Car_Wheel"), std::string::npos) << bot.Outcome();
}

}  // namespace

namespace {

// A board with no blocks is solved before its first frame, so its event wins the level as it loads.
Json WinningPuzzleSolvedAtStart() {
    return {{"id", "fx_puzzle"},
            {"components", Json::array({{{"type", "Puzzle"},
                                         {"fields", {{"emptyPuzzle", {{"ref", "fx_puzzle_empty"}, {"component", "PuzzleBlock"}}},
                                                     {"SolvedEvent", Json::array({{{"target", "level_logic"},
                                                                                   {"component", "LevelLogic"},
                                                                                   {"method", "GameWin"}}})}}}}})},
            {"children", Json::array({{{"id", "fx_puzzle_empty"},
                                       {"components", Json::array({{{"type", "PuzzleBlock"},
                                                                    {"fields", {{"puzzle", {{"ref", "fx_puzzle"}}}}}}})}}})}};
}

TEST(AutoplayFixtureTest, ALevelThatWinsByItselfIsNoWin) {
    AutoplayHost fx(true, {WinningPuzzleSolvedAtStart()});
    app::AutoplaySettings settings;
    settings.budgetSeconds = 120;
    app::AutoplayBot bot(fx.host, settings);
    EXPECT_EQ(bot.Run(), 1);
    EXPECT_FALSE(bot.Won());
    EXPECT_NE(bot.Outcome().find("before anything was played"), std::string::npos) << bot.Outcome();
}

}  // namespace

namespace {

// The shipped house's bed from the child's room, in room A's north-west
// corner; one gets in from its east side.
Json FixtureBed() {
    std::ifstream in(fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenes" / "level.json");
    const Json level = Json::parse(in);
    std::function<const Json*(const Json&)> find = [&](const Json& o) -> const Json* {
        if (o.value("id", "") == "house_hide_child_bed") return &o;
        if (o.contains("children"))
            for (const Json& c : o["children"])
                if (const Json* f = find(c)) return f;
        return nullptr;
    };
    for (const Json& o : level["objects"])
        if (const Json* bed = find(o)) {
            Json out = *bed;
            out["transform"]["position"] = V3(-5.4f, 0, 1.2f);
            return out;
        }
    ADD_FAILURE() << "the shipped level has no house_hide_child_bed";
    return Json::object();
}

// On Normal, with the enemy four metres off in the same room (in its south-
// east corner, looking east): the bot hides in the bed before the enemy ever
// sees it, and a catch would show in its one line.
TEST(AutoplayFixtureTest, BotHidesFromTheEnemyNearbyBeforeItIsSeen) {
    AutoplayHost fx(true, {FixtureBed()});
    app::AutoplaySettings settings;
    settings.difficulty = "Normal";
    settings.budgetSeconds = 40;
    app::AutoplayBot bot(fx.host, settings);
    testing::internal::CaptureStdout();
    bot.Run();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("hiding in 'Bed'"), std::string::npos) << out;
    EXPECT_EQ(out.find("catch:"), std::string::npos) << out;
    EXPECT_NE(out.find(", 0 catches"), std::string::npos) << out;
}

}  // namespace
