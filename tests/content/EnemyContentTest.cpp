// The enemy as shipped: its object taken from the generated level, its
// animator graph and clips from content/, loaded by the game host through the
// real loader with the game's registry, on a small baked floor:
//
//        z
//   10   |   wardrobe  ====== wall (x -4..4, z 8) ======  door (x 4..8)
//        |   W3 (-8, 0, 6)                      W2 (8, 0, 6)
//        |
//        |                 enemy starts at (0, 0, 0)
//        |
//   -8   |   W0 (-8, 0, -8)                     W1 (8, 0, -8)
//        +------------------------------------------------------> x
//
// The player is the level's own, locked (so that he stands where he is put)
// and parked far off the floor until a test places him.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/GameHost.h"
#include "tests/content/LevelHost.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshGate.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "game/enemy/Enemy.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/LevelLogic.h"
#include "game/player/Player.h"
#include "game/settings/Settings.h"
#include "game/world/DoorNavGate.h"
#include "game/world/EnemyCaller.h"
#include "game/world/HidePlace.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEnemyLayer = 11;

// Counts the enemy's animation events beside the Enemy component, which
// receives the same calls.
class EnemyEventProbe : public engine::Component {
public:
    const char* TypeName() const override { return "EnemyEventProbe"; }
    static void Reflect(engine::TypeBuilder<EnemyEventProbe>& t) {
        t.Method("FootStepPlay", &EnemyEventProbe::FootStepPlay);
        t.Method("PlayAnimationSound", &EnemyEventProbe::PlayAnimationSound);
    }
    void FootStepPlay() { ++footsteps; }
    void PlayAnimationSound() {
        ++blows;
        blowTime = float(GetRuntime().Time().TimeSinceStart());
    }
    int footsteps = 0;
    int blows = 0;
    float blowTime = -1.0f;
};

Json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return Json::parse(s.str());
}

// The top-level object of the generated level with this id.
Json LevelObject(const Json& level, const std::string& id) {
    for (const Json& o : level["objects"])
        if (o.value("id", "") == id) return o;
    ADD_FAILURE() << "the generated level has no object '" << id << "'";
    return Json::object();
}

Json& ComponentFields(Json& object, const std::string& type) {
    for (Json& c : object["components"])
        if (c["type"] == type) return c["fields"];
    ADD_FAILURE() << object.value("id", "") << " has no " << type;
    static Json none;
    return none = Json::object();
}

Json Box(const std::string& id, Vec3 position, Vec3 size, const std::string& layer = "Default") {
    return {{"id", id},
            {"layer", layer},
            {"transform", {{"position", {position.x, position.y, position.z}}}},
            {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", {size.x, size.y, size.z}}}}}})}};
}

const Vec3 kWayPoints[] = {{-8.0f, 0.0f, -8.0f}, {8.0f, 0.0f, -8.0f}, {8.0f, 0.0f, 6.0f}, {-8.0f, 0.0f, 6.0f}};
const Vec3 kParked{60.0f, 0.0f, 60.0f};

class EnemyLevel {
    ScratchDir _dir{"enemy"};  // first: removed after the host's last write

public:
    EnemyLevel() {
        app::HostSettings s;
        s.headless = true;
        s.dataDirectory = _dir;
        s.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
        EXPECT_TRUE(host.Start(s));
        host.Types().Register<EnemyEventProbe>("EnemyEventProbe");
        // The patrol picks its waypoints at random: the same route on every run.
        engine::Random::Seed(7);

        const Json level = ReadJson(fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenes/level.json");
        Json objects = Json::array();
        // The services the enemy reads at its start come first.
        objects.push_back({{"id", "services"},
                           {"components", Json::array({{{"type", "Settings"}}, {{"type", "DifficultyLevelManager"}}})}});
        objects.push_back(Box("floor", {0, -0.1f, 0}, {30, 0.2f, 30}));
        objects.push_back(Box("wall", {0, 1.5f, 8}, {8, 3, 0.3f}));
        // A shut door and a wardrobe beside the wall.
        objects.push_back(Box("door", {6, 1.1f, 8}, {4, 2.2f, 0.06f}, "Door"));
        objects.push_back(Box("wardrobe", {-6, 1.1f, 8}, {4, 2.2f, 0.6f}, "Interact"));
        objects.push_back({{"id", "navmesh"},
                           {"components", Json::array({{{"type", "NavMeshSurface"},
                                                        {"fields", {{"walkableLayers", {"Default"}},
                                                                    {"obstacleLayers", {"Default", "Interact"}},
                                                                    {"agentRadius", 0.35f}}}}})}});
        Json wayPoints = Json::array();
        for (int i = 0; i < 4; ++i) {
            const Vec3 w = kWayPoints[i];
            const std::string id = "w" + std::to_string(i);
            objects.push_back({{"id", id}, {"transform", {{"position", {w.x, w.y, w.z}}}}});
            wayPoints.push_back({{"ref", id}});
        }
        Json player = LevelObject(level, "player");
        player["transform"]["position"] = {kParked.x, kParked.y, kParked.z};
        ComponentFields(player, "Player")["_isLocked"] = true;
        objects.push_back(player);
        Json enemy = LevelObject(level, "enemy");
        enemy["transform"] = {{"position", {0, 0, 0}}};
        ComponentFields(enemy, "Enemy")["_wayPoints"] = wayPoints;
        objects.push_back(enemy);

        engine::LogCapture log;
        const engine::SceneLoadResult result =
            host.Scenes().LoadSceneFromJson(Json{{"objects", objects}}.dump(), "enemy fixture");
        loaded = result.ok;
        if (!loaded) errors.push_back(result.error);
        Frame(2);
        for (const auto& line : log.Lines())
            if (line.level == engine::LogLevel::Error) errors.push_back(line.text);

        const auto found = result.ids.find("enemy");
        if (found == result.ids.end()) return;
        enemyObject = found->second;
        enemy_ = enemyObject->GetComponent<Enemy>();
        animator = enemyObject->GetComponent<engine::Animator>();
        agent = enemyObject->GetComponent<engine::NavMeshAgent>();
        player_ = Player::Instance.Get();
        probe = enemyObject->AddComponent<EnemyEventProbe>();
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) host.Runtime().Frame(kFrame);
    }
    void Run(float seconds) { Frame(static_cast<int>(seconds / kFrame + 0.5f)); }
    Vec3 EnemyPosition() const { return enemyObject->Transform().Position(); }
    void PlaceEnemy(Vec3 position, float yaw) {
        enemyObject->Transform().SetPositionAndRotation(position, engine::math::FromEuler({0, yaw, 0}));
    }
    void PlacePlayer(Vec3 position) { player_->Transform().SetPositionAndRotation(position, engine::Quat(1, 0, 0, 0)); }

    app::GameHost host;
    bool loaded = false;
    std::vector<std::string> errors;
    engine::SceneObject* enemyObject = nullptr;
    Enemy* enemy_ = nullptr;
    engine::Animator* animator = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    Player* player_ = nullptr;
    EnemyEventProbe* probe = nullptr;
};

// --- the object and its graph -------------------------------------------------

TEST(EnemyContent, LoadsWithEverythingTheEnemyFindsOnItsObject) {
    EnemyLevel level;
    ASSERT_TRUE(level.loaded);
    for (const auto& e : level.errors) ADD_FAILURE() << e;
    ASSERT_NE(level.enemyObject, nullptr);
    EXPECT_EQ(level.enemyObject->Layer(), kEnemyLayer);
    ASSERT_NE(level.enemy_, nullptr);
    ASSERT_NE(level.agent, nullptr);
    EXPECT_GT(level.agent->StoppingDistance(), 0.0f);
    // Door triggers need a body; the enemy is moved by its agent, never by physics.
    auto* body = level.enemyObject->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);
    auto* collider = level.enemyObject->GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->isTrigger);
    ASSERT_NE(level.animator, nullptr);
    ASSERT_NE(level.animator->Controller(), nullptr) << "content/animators/" << level.animator->controller << ".json";
    EXPECT_TRUE(level.animator->Controller()->ikPass);
    EXPECT_NE(level.animator->headBone, nullptr);
    // Every state has its clip, and every track of it moves a bone of this body.
    for (const auto& state : level.animator->Controller()->states) {
        ASSERT_NE(state.clip, nullptr) << state.name;
        for (const auto& track : state.clip->tracks)
            EXPECT_NE(level.enemyObject->Transform().Find(track.path), nullptr) << state.clip->name << ": " << track.path;
    }
}

// The head is at eye height above the feet and looks level at rest: it is
// where the sight and door rays start and its forward is the gaze.
TEST(EnemyContent, HeadIsAtEyeHeightLookingAhead) {
    EnemyLevel level;
    ASSERT_NE(level.animator, nullptr);
    engine::SceneTransform* head = level.animator->headBone;
    ASSERT_NE(head, nullptr);
    level.agent->SetEnabled(false);
    level.Frame(3);
    const Vec3 offset = head->Position() - level.EnemyPosition();
    EXPECT_GT(offset.y, 1.6f);
    EXPECT_LT(offset.y, 1.95f);
    // Within the capsule, so that the rays never start inside a wall.
    EXPECT_LT(std::hypot(offset.x, offset.z), 0.3f);
    const Vec3 gaze = head->Forward();
    EXPECT_LT(std::abs(gaze.y), std::sin(glm::radians(10.0f)));
    EXPECT_GT(glm::dot(gaze, level.enemyObject->Transform().Forward()), std::cos(glm::radians(15.0f)));
}

// The parameters the Enemy code drives select the states that show them.
TEST(EnemyContent, GraphReactsToEveryParameterTheEnemyDrives) {
    EnemyLevel level;
    ASSERT_NE(level.animator, nullptr);
    ASSERT_NE(level.animator->Controller(), nullptr);
    // The enemy would write Magnitude every step; the test drives the animator alone.
    level.enemy_->SetEnabled(false);
    level.agent->SetEnabled(false);
    engine::Animator& a = *level.animator;
    auto settle = [&] { level.Frame(3); return a.CurrentStateName(); };

    struct Case {
        const char* what;
        float magnitude;
        bool patrol;
        const char* state;
    };
    const Case cases[] = {
        {"standing", 0.0f, false, "Idle"},
        {"walking (easy)", 2.0f, false, "Walk"},
        {"walking slowly", 0.5f, false, "Walk"},
        {"running (hard)", 3.0f, false, "Run"},
        {"running (extreme)", 3.3f, false, "Run"},
        {"stopped after running", 0.0f, false, "Idle"},
        {"at the last known point", 0.0f, true, "LookAround"},
        {"braking into the last known point", 1.0f, true, "LookAround"},
        {"given a new goal", 0.0f, false, "Idle"},
    };
    for (const Case& c : cases) {
        a.SetFloat("Magnitude", c.magnitude);
        a.SetBool("Patrol", c.patrol);
        EXPECT_EQ(settle(), c.state) << c.what;
    }

    // One attack per HitID: 0 in the open, 1 under a bed, 2 in a chest.
    const std::pair<int, const char*> attacks[] = {{0, "Attack"}, {1, "AttackLow"}, {2, "AttackOver"}};
    for (const auto& [hitId, state] : attacks) {
        level.probe->blows = 0;
        a.SetInteger("HitID", hitId);
        a.SetTrigger("HitPlayer");
        EXPECT_EQ(settle(), state) << "HitID " << hitId;
        const float start = float(level.host.Runtime().Time().TimeSinceStart());
        level.Run(2.5f);
        // The blow lands once, a moment after the attack starts; then the enemy stands.
        EXPECT_EQ(level.probe->blows, 1) << state;
        EXPECT_GT(level.probe->blowTime - start, 0.3f) << state;
        EXPECT_LT(level.probe->blowTime - start, 1.2f) << state;
        EXPECT_EQ(a.CurrentStateName(), "Idle") << state;
    }
}

// Footfalls: two per walk or run cycle, none while standing or looking
// around; each plays one of the enemy's footstep clips on its own source.
TEST(EnemyContent, FootstepsFallWhileWalkingAndRunning) {
    EnemyLevel level;
    ASSERT_NE(level.animator, nullptr);
    level.enemy_->SetEnabled(false);
    level.agent->SetEnabled(false);
    engine::Animator& a = *level.animator;
    auto* source = level.enemyObject->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);

    struct Case {
        float magnitude;
        bool patrol;
        int minSteps, maxSteps;  // in 3 s
    };
    const Case cases[] = {{0.0f, false, 0, 0}, {0.0f, true, 0, 0}, {2.0f, false, 4, 7}, {3.3f, false, 7, 12}};
    for (const Case& c : cases) {
        a.SetFloat("Magnitude", c.magnitude);
        a.SetBool("Patrol", c.patrol);
        level.Run(1.0f);  // past the last case's steps
        level.probe->footsteps = 0;
        bool heard = false;
        for (int frame = 0; frame < int(3.0f / kFrame); ++frame) {
            level.Frame();
            heard = heard || source->IsPlaying();
        }
        EXPECT_GE(level.probe->footsteps, c.minSteps) << a.CurrentStateName();
        EXPECT_LE(level.probe->footsteps, c.maxSteps) << a.CurrentStateName();
        EXPECT_EQ(heard, c.maxSteps > 0) << a.CurrentStateName();
    }
}

// --- behaviour on the baked floor ------------------------------------------------

// Left alone, the enemy walks its waypoints one after another at the fixed
// step, playing its walk with footfalls on the way.
TEST(EnemyContent, PatrolsTheWaypointsOnTheNavmesh) {
    EnemyLevel level;
    ASSERT_NE(level.enemy_, nullptr);
    ASSERT_TRUE(level.agent->IsOnNavMesh());
    std::set<int> reached;
    std::set<std::string> states;
    float travelled = 0.0f;
    Vec3 last = level.EnemyPosition();
    for (int frame = 0; frame < 60 * 60 && reached.size() < 3; ++frame) {
        level.Frame();
        const Vec3 now = level.EnemyPosition();
        travelled += glm::distance(now, last);
        last = now;
        states.insert(level.animator->CurrentStateName());
        for (int i = 0; i < 4; ++i)
            if (glm::distance(now, kWayPoints[i]) <= level.agent->StoppingDistance() + 0.05f) reached.insert(i);
    }
    EXPECT_GE(reached.size(), 3u) << "travelled " << travelled << " m";
    EXPECT_TRUE(states.count("Walk")) << "the patrol never showed the walk";
    EXPECT_GT(level.probe->footsteps, 4);
}

// Sight: a player standing in front within the field of view and the seeing
// distance is seen; one behind the enemy, or behind a wall, a door or
// furniture, is not.
TEST(EnemyContent, SeesAPlayerInFrontAndNotBehindOrThroughAWall) {
    struct Case {
        const char* what;
        float enemyYaw;  // the enemy stands at (0, 0, 2); 0 looks along +z, at the wall at z = 8
        Vec3 player;
        bool seen;
    };
    // Easy sees 15 m.
    const Case cases[] = {
        {"in front", 0, {0, 0, 6}, true},
        {"in front, off to the side", 0, {3, 0, 6}, true},
        {"at catching reach", 0, {0, 0, 3.6f}, true},
        {"far in front", 180, {0, 0, -10}, true},
        {"behind", 0, {0, 0, -4}, false},
        {"beside", 0, {7, 0, 1}, false},
        {"behind the wall", 0, {0, 0, 10}, false},
        {"behind a shut door", 0, {6, 0, 10}, false},
        {"behind a wardrobe", 0, {-6, 0, 10}, false},
        {"beyond the seeing distance", 180, {0, 0, -16}, false},
    };
    for (const Case& c : cases) {
        EnemyLevel level;
        ASSERT_NE(level.enemy_, nullptr);
        level.agent->SetEnabled(false);
        level.PlaceEnemy({0, 0, 2}, c.enemyYaw);
        level.PlacePlayer(c.player);
        level.Frame(3);
        EXPECT_EQ(level.enemy_->seePlayer, c.seen) << c.what;
    }
}

// --- the enemy in the generated level ---------------------------------------------

// The level (build index 1) as shipped, with a difficulty manager beside it
// (the main scene's, which the enemy reads at its start), by default in ghost
// mode so that the enemy never chases; the player is left outside the house.
class HouseLevel {
    ScratchDir _dir{"enemy-house"};  // first: removed after the host's last write

public:
    explicit HouseLevel(bool ghostMode = true) {
        app::HostSettings s;
        s.headless = true;
        s.dataDirectory = _dir;
        s.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
        s.buildTable = {"scenes/main.json", "scenes/level.json"};
        EXPECT_TRUE(host.Start(s));
        host.Types().Register<EnemyEventProbe>("EnemyEventProbe");
        // The patrol picks its waypoints at random: the same route on every run.
        engine::Random::Seed(7);
        level = ReadJson(fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenes/level.json");
        loaded = host.LoadScene(1);
        const Json services = {{"objects", Json::array({{{"id", "difficulty"},
                                                         {"components", Json::array({{{"type", "DifficultyLevelManager"},
                                                                                      {"fields", {{"GhostMode", ghostMode}}}}})}}})}};
        EXPECT_TRUE(host.Scenes().LoadSceneFromJson(services.dump(), "difficulty").ok);
        if (Player::Instance) {
            Player::Instance->Transform().SetPosition({-60.0f, 0.0f, -60.0f});
        }
        Frame(2);
        enemyObject = host.Scenes().FindById("enemy");
        if (enemyObject) {
            enemy = enemyObject->GetComponent<Enemy>();
            agent = enemyObject->GetComponent<engine::NavMeshAgent>();
            animator = enemyObject->GetComponent<engine::Animator>();
            probe = enemyObject->AddComponent<EnemyEventProbe>();
        }
        Json enemyJson = LevelObject(level, "enemy");
        for (const Json& ref : ComponentFields(enemyJson, "Enemy")["_wayPoints"])
            wayPoints.push_back(host.Scenes().FindById(ref["ref"].get<std::string>()));
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) host.Runtime().Frame(kFrame);
    }
    // The navmesh of a house whose every lock has been used: the doorways
    // the locked doors keep shut (DoorNavGate) are opened. What the enemy can
    // reach over a whole game, once the player has opened everything.
    void OpenEveryDoorway() {
        engine::Runtime& rt = host.Runtime();
        for (DoorNavGate* d : rt.FindObjectsOfType<DoorNavGate>()) d->SetEnabled(false);
        for (engine::NavMeshGate* g : rt.FindObjectsOfType<engine::NavMeshGate>()) g->SetOpen(true);
    }
    // Every hide place of the level, active or not.
    std::vector<HidePlace*> HidePlaces() {
        std::vector<HidePlace*> out;
        const int scene = host.Scenes().GetSceneByIndex(1);
        for (engine::SceneObject* root : host.Runtime().Roots(scene))
            for (HidePlace* h : root->GetComponentsInChildren<HidePlace>(true)) out.push_back(h);
        return out;
    }

    app::GameHost host;
    Json level;
    bool loaded = false;
    engine::SceneObject* enemyObject = nullptr;
    Enemy* enemy = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    EnemyEventProbe* probe = nullptr;
    std::vector<engine::SceneObject*> wayPoints;
};

// Where an agent following `path` comes to rest: `stop` metres of path
// short of its end (the agent's own rule, less its last millimetre).
Vec3 RestPoint(const engine::NavMeshPath& path, float stop) {
    float left = stop - 0.001f;
    for (size_t i = path.corners.size() - 1; i > 0; --i) {
        const Vec3 a = path.corners[i - 1], b = path.corners[i];
        const float length = glm::distance(a, b);
        if (length >= left) return b + (a - b) * (left / length);
        left -= length;
    }
    return path.corners.front();
}

// The enemy counts a waypoint reached only when it comes to rest within its
// stopping distance of it; a waypoint off the walked floor (in furniture, too
// near a wall) holds the patrol there for good. Every waypoint must be
// reachable from the spawn, and the rest point of the way there close enough.
TEST(EnemyInHouse, EveryWaypointIsReachableFromTheSpawn) {
    HouseLevel house;
    ASSERT_TRUE(house.loaded);
    ASSERT_NE(house.enemy, nullptr);
    ASSERT_GE(house.wayPoints.size(), 2u) << "the enemy patrols at least two waypoints";
    house.OpenEveryDoorway();
    engine::NavMesh* mesh = engine::NavigationWorld::Of(house.host.Runtime()).Mesh();
    ASSERT_NE(mesh, nullptr) << "the level bakes no navmesh";
    engine::SceneObject* spawnPoint = house.host.Scenes().FindById("enemy_spawn");
    ASSERT_NE(spawnPoint, nullptr);
    const Vec3 spawn = spawnPoint->Transform().Position();
    const float stop = house.agent->StoppingDistance();
    for (engine::SceneObject* w : house.wayPoints) {
        ASSERT_NE(w, nullptr);
        const Vec3 at = w->Transform().Position();
        std::ostringstream where;
        where << w->Path() << " at (" << at.x << ", " << at.y << ", " << at.z << ")";
        engine::NavMeshPath path;
        ASSERT_TRUE(mesh->CalculatePath(spawn, at, &path)) << where.str();
        EXPECT_EQ(path.status, engine::NavMeshPathStatus::Complete) << where.str();
        ASSERT_FALSE(path.corners.empty());
        const Vec3 end = path.corners.back();
        EXPECT_LE(glm::distance(RestPoint(path, stop), at), stop)
            << where.str() << ": the path ends at (" << end.x << ", " << end.y << ", " << end.z << ")";
    }
}

// The navmesh runs through every doorway, but a closed door with a lock
// shuts its doorway: from the library the enemy reaches none of the rooms
// behind locked doors (the kitchen only through the living room or the yard)
// until their locks are used.
TEST(EnemyInHouse, LockedDoorsKeepTheEnemyOutOfTheirRooms) {
    HouseLevel house;
    ASSERT_NE(house.enemy, nullptr);
    engine::NavMesh* mesh = engine::NavigationWorld::Of(house.host.Runtime()).Mesh();
    ASSERT_NE(mesh, nullptr);
    engine::SceneObject* spawnPoint = house.host.Scenes().FindById("enemy_spawn");
    ASSERT_NE(spawnPoint, nullptr);
    const Vec3 spawn = spawnPoint->Transform().Position();
    const struct {
        const char* room;
        Vec3 at;
    } rooms[] = {{"living room (D1)", {2.0f, 0.0f, 5.5f}}, {"kitchen (D1, D4)", {3.0f, 0.0f, 11.0f}},
                 {"garage (D8)", {22.0f, 0.0f, 6.0f}},   {"cellar (D9)", {4.0f, -3.0f, 10.0f}},
                 {"bathroom (D13)", {14.5f, 3.0f, 11.5f}}, {"yard (D3, D4)", {-2.0f, 0.0f, 5.0f}},
                 {"shed (D14)", {-5.0f, 0.0f, -5.0f}}};
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        engine::NavMeshPath path;
        ASSERT_TRUE(mesh->CalculatePath(spawn, r.at, &path));
        EXPECT_EQ(path.status, engine::NavMeshPathStatus::Partial);
    }
    house.OpenEveryDoorway();
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        engine::NavMeshPath path;
        ASSERT_TRUE(mesh->CalculatePath(spawn, r.at, &path));
        EXPECT_EQ(path.status, engine::NavMeshPathStatus::Complete);
    }
}

// Left alone in the house the enemy walks from waypoint to waypoint,
// through the doors on its way, at the fixed step.
TEST(EnemyInHouse, PatrolsSeveralWaypoints) {
    HouseLevel house;
    ASSERT_NE(house.enemy, nullptr);
    ASSERT_GE(house.wayPoints.size(), 2u);
    house.OpenEveryDoorway();
    std::set<int> reached;
    const int frames = 60 * 240;
    for (int frame = 0; frame < frames && reached.size() < 3; ++frame) {
        house.Frame();
        const int id = house.enemy->WayPointID();
        if (id < 0 || id >= int(house.wayPoints.size())) continue;
        const Vec3 at = house.wayPoints[id]->Transform().Position();
        if (glm::distance(house.enemyObject->Transform().Position(), at) <= house.agent->StoppingDistance())
            reached.insert(id);
    }
    const Vec3 p = house.enemyObject->Transform().Position();
    EXPECT_GE(reached.size(), 3u) << "stuck at (" << p.x << ", " << p.y << ", " << p.z << ") going to waypoint "
                                  << house.enemy->WayPointID();
}

// The enemy waits in front of a hide place it saw the player enter only once
// it comes to rest within its stopping distance of the place's enemy pose:
// each pose must be reachable like a waypoint, or a hidden player is safe there.
TEST(EnemyInHouse, EveryHidePlaceCanBeReachedFromTheSpawn) {
    HouseLevel house;
    ASSERT_NE(house.enemy, nullptr);
    house.OpenEveryDoorway();
    engine::NavMesh* mesh = engine::NavigationWorld::Of(house.host.Runtime()).Mesh();
    ASSERT_NE(mesh, nullptr);
    engine::SceneObject* spawnPoint = house.host.Scenes().FindById("enemy_spawn");
    ASSERT_NE(spawnPoint, nullptr);
    const float stop = house.agent->StoppingDistance();
    for (HidePlace* place : house.HidePlaces()) {
        if (!place->enemyPosition) continue;  // reported by the test below
        const Vec3 at = place->enemyPosition->Position();
        std::ostringstream where;
        where << place->Owner().Path() << " enemy pose at (" << at.x << ", " << at.y << ", " << at.z << ")";
        engine::NavMeshPath path;
        ASSERT_TRUE(mesh->CalculatePath(spawnPoint->Transform().Position(), at, &path)) << where.str();
        EXPECT_EQ(path.status, engine::NavMeshPathStatus::Complete) << where.str();
        ASSERT_FALSE(path.corners.empty());
        const Vec3 end = path.corners.back();
        EXPECT_LE(glm::distance(RestPoint(path, stop), at), stop)
            << where.str() << ": the path ends at (" << end.x << ", " << end.y << ", " << end.z << ")";
    }
}

// Every hide place has the pose the enemy walks to, and each lying place's
// HitID starts an attack of the enemy's graph.
TEST(EnemyInHouse, EveryLyingHidePlaceHasItsAttack) {
    HouseLevel house;
    ASSERT_NE(house.animator, nullptr);
    house.enemy->SetEnabled(false);
    house.agent->SetEnabled(false);
    for (HidePlace* place : house.HidePlaces()) {
        EXPECT_NE(place->enemyPosition, nullptr) << place->Owner().Path();
        if (place->BodyPostureType() != BodyPostureType::Lying) continue;
        house.animator->SetInteger("HitID", place->enemyAnimationState);
        house.animator->SetTrigger("HitPlayer");
        house.Frame(2);
        EXPECT_TRUE(house.animator->CurrentStateName().rfind("Attack", 0) == 0)
            << place->Owner().Path() << " HitID " << place->enemyAnimationState << " plays "
            << house.animator->CurrentStateName();
        house.animator->ResetTrigger("HitPlayer");
        house.Frame(int(2.5f / kFrame));
    }
}

// A noise in a room the enemy cannot enter (behind a locked door) sends it as
// near as its path gets: for the sealed living room that is the child's room
// above it, 3 m over the noise. The end of the path counts as the point: it
// waits there patrolTime and patrols on, rather than standing there until
// the next noise.
TEST(EnemyInHouse, ANoiseItCannotReachIsLookedForWhereItsPathEnds) {
    const struct {
        const char* room;
        Vec3 noise;
    } cases[] = {{"living room", {2.0f, 0.0f, 5.5f}}, {"garage", {22.0f, 0.0f, 6.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        HouseLevel house;
        ASSERT_NE(house.enemy, nullptr);
        house.Frame(60);
        EnemyCaller::CallEnemy(c.noise);
        house.Frame();
        ASSERT_EQ(house.agent->PathStatus(), engine::NavMeshPathStatus::Partial) << "the room is sealed";
        double waited = -1.0;
        for (int i = 0; i < int(90.0f / kFrame) && waited < 0.0; ++i) {
            house.Frame();
            if (house.enemy->SearchState() == 1) waited = house.host.Runtime().Time().TimeSinceStart();
        }
        const Vec3 at = house.enemyObject->Transform().Position();
        ASSERT_GE(waited, 0.0) << "never looked: stands at (" << at.x << ", " << at.y << ", " << at.z << ")";
        EXPECT_GT(glm::distance(at, c.noise), 2.0f) << "it did get in";
        EXPECT_EQ(house.enemy->LastSawPoint(), Vec3(0.0f)) << "the point is done with";
        // patrolTime (4 s in the house) later it walks to a waypoint again.
        house.Frame(int(4.2f / kFrame));
        EXPECT_EQ(house.enemy->SearchState(), 0);
        EXPECT_GE(house.enemy->WayPointID(), 0);
        house.Frame(60);
        EXPECT_GT(glm::distance(house.enemyObject->Transform().Position(), at), 1.0f) << "patrols on";
    }
}

// The wait in front of a hide place lasts _wayPointWaitTime from the enemy's
// arrival at the place's pose, whatever happened on its way: here the player
// hides in the dining room's cupboard in sight of the enemy, which comes
// within the last-point distance of where it lost him before it reaches the
// pose (slowly, so that the wait begun at that point ends during the wait at
// the cupboard), or hears a noise while it waits.
TEST(EnemyInHouse, TheWaitInFrontOfAHidePlaceLastsItsTimeFromTheArrival) {
    const struct {
        const char* name;
        float speed;      // of the agent; 0: the difficulty's
        bool noise;       // one, 1 s into the wait, at the far end of the house
    } cases[] = {{"at the difficulty's pace", 0.0f, false},
                 {"slowly: the wait where it lost him ends first", 0.3f, false},
                 {"a noise during the wait", 0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HouseLevel house(false);
        ASSERT_NE(house.enemy, nullptr);
        house.OpenEveryDoorway();
        auto* place = house.host.Scenes().FindById("house_hide_dining_cupboard")->GetComponent<HidePlace>();
        ASSERT_NE(place, nullptr);
        ASSERT_NE(place->enemyPosition, nullptr);
        const float wait = 4.0f;  // the house's _wayPointWaitTime
        // The player at the pose, the enemy 4 m out along the pose's back, both facing the cupboard.
        const Vec3 pose = place->enemyPosition->Position();
        const Vec3 facing = place->enemyPosition->Forward();
        Player::Instance->Transform().SetPositionAndRotation(pose, place->enemyPosition->Rotation());
        house.agent->SetEnabled(false);
        house.enemyObject->Transform().SetPositionAndRotation(pose - facing * 4.0f, place->enemyPosition->Rotation());
        house.agent->SetEnabled(true);
        if (c.speed > 0.0f) house.agent->SetSpeed(c.speed);
        for (int i = 0; i < 30 && !house.enemy->seePlayer; ++i) house.Frame();
        ASSERT_TRUE(house.enemy->seePlayer);

        place->Interact();
        ASSERT_EQ(Player::Instance->HidePlace(), place);
        ASSERT_EQ(house.enemy->PlayerHidePlace(), place);
        const double started = house.host.Runtime().Time().TimeSinceStart();
        double arrived = -1.0;
        for (int i = 0; i < int(60.0f / kFrame) && arrived < 0.0; ++i) {
            house.Frame();
            if (house.enemy->SearchState() == 2) arrived = house.host.Runtime().Time().TimeSinceStart();
        }
        ASSERT_GE(arrived, 0.0) << "the enemy never reached the cupboard's pose";
        engine::LogCapture log;
        double pulled = -1.0;
        bool heard = false;
        for (int i = 0; i < int((wait + 6.0f) / kFrame) && pulled < 0.0; ++i) {
            const double now = house.host.Runtime().Time().TimeSinceStart();
            if (c.noise && !heard && now >= arrived + 1.0) {
                EnemyCaller::CallEnemy({-5.0f, 0.0f, -5.0f});
                heard = true;
            }
            house.Frame();
            if (house.enemy->CatchPlayerState() != 0) pulled = house.host.Runtime().Time().TimeSinceStart();
        }
        ASSERT_GE(pulled, 0.0) << "the enemy never pulled the player out";
        EXPECT_NEAR(pulled - arrived, wait, 0.05) << "walked for " << arrived - started << " s";
        EXPECT_EQ(log.Count("_waitOnHidePlaceTimer"), 1);
        house.Frame(int(0.2f / kFrame));
        EXPECT_EQ(Player::Instance->HidePlace(), nullptr) << "dragged out";
        EXPECT_EQ(log.Count("_waitOnHidePlaceTimer"), 1) << "no second wait ends later";
    }
}

// A catch in the open, end to end: the enemy sees the player standing within
// its reach in the hall, turns him to its face, plays its attack and lands
// the blow, which the level logic shows as blood.
TEST(EnemyInHouse, CatchPlaysTheAttackAndLandsTheBlow) {
    HouseLevel house(false);
    ASSERT_NE(house.enemy, nullptr);
    ASSERT_NE(Player::Instance, nullptr);
    // The north end of the stair hall: open floor with the hall running along -z.
    const Vec3 hall(8.5f, 0.0f, 13.2f);
    house.agent->SetEnabled(false);
    house.enemyObject->Transform().SetPositionAndRotation(hall, engine::math::FromEuler({0, 180, 0}));
    house.agent->SetEnabled(true);
    Player::Instance->Transform().SetPositionAndRotation(hall + Vec3(0, 0, -1.4f), engine::math::FromEuler({0, 0, 0}));
    bool attacked = false;
    for (int frame = 0; frame < int(4.0f / kFrame) && house.probe->blows == 0; ++frame) {
        house.Frame();
        attacked = attacked || house.animator->CurrentStateName() == "Attack";
    }
    EXPECT_EQ(house.enemy->CatchPlayerState(), 2);
    EXPECT_TRUE(attacked);
    EXPECT_EQ(house.probe->blows, 1);
}

}  // namespace
