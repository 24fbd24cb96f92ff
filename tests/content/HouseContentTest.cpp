// The house of the shipped level: the generated level loaded headless through
// the real scene loader with the game's registry, then checked for what the
// game needs of it (items for every handler, stashes, doors, hide places,
// sounds, a navmesh that reaches every stash from the spawn point) and run
// for a while without errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "tests/content/LevelHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/SoundManager.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/GameControll.h"
#include "game/flow/LevelLogic.h"
#include "game/player/CustomInputs.h"
#include "game/player/Player.h"
#include "game/world/CarConstructor.h"
#include "game/world/Door.h"
#include "game/world/DropCaller.h"
#include "game/world/FallingObject.h"
#include "game/world/HidePlace.h"
#include "game/world/Item.h"
#include "game/world/ItemHandler.h"
#include "game/world/ItemPlacementGenerator.h"
#include "game/world/PushCaller.h"
#include "game/world/Puzzle.h"
#include "game/world/PuzzleBlock.h"
#include "game/world/Stash.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;
using Json = nlohmann::json;

using contenttest::ContentDir;
using contenttest::kFrame;

// The level loaded as the game loads it (build index 1, the main scene's
// difficulty service stood in), woken and stepped once.
class House : public contenttest::LevelHost {
public:
    explicit House(const std::string& level = "scenes/level.json")
        : LevelHost("house", level, [](LevelHost&) {}) {
        EXPECT_TRUE(started);
        Frame(1);
    }

    // Every component of type T in the level, active or not.
    template <typename T> std::vector<T*> All() {
        std::vector<T*> out;
        for (engine::SceneObject* root : host.Runtime().Roots(host.Scenes().GetSceneByIndex(1)))
            for (T* c : root->GetComponentsInChildren<T>(true)) out.push_back(c);
        return out;
    }
    // A designer-set field read back through the registry, as a scene would write it.
    Json Field(const engine::Component& c, const std::string& name) {
        const engine::TypeInfo* info = host.Types().TypeOf(c);
        const engine::FieldInfo* field = info ? info->FindField(name) : nullptr;
        if (!field) return nullptr;
        engine::FieldWriteContext ctx(host.Types(), [](const engine::SceneObject& o) { return o.Name(); });
        return field->write(c, ctx);
    }
    std::string TypeName(const engine::Component& c) {
        const engine::TypeInfo* info = host.Types().TypeOf(c);
        return info ? info->name : "";
    }

};

std::string Errors(const engine::LogCapture& log) {
    std::string out;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) out += line.text + "\n";
    return out;
}

Json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return Json::parse(in);
}

// The ItemIDs of the items a template holds (the items breakers free).
std::set<std::string> TemplateItemIDs(const std::string& name) {
    std::set<std::string> out;
    const Json t = ReadJson(ContentDir() / "prefabs" / (name + ".json"));
    std::function<void(const Json&)> walk = [&](const Json& o) {
        for (const Json& c : o.value("components", Json::array()))
            if (c["type"] == "Item") out.insert(c["fields"].value("_itemID", "Empty"));
        for (const Json& child : o.value("children", Json::array())) walk(child);
    };
    walk(t);
    return out;
}

// Floor height of the storey a point belongs to (basement, ground, upper).
float FloorBelow(const Vec3& p) { return p.y < -0.5f ? -3.0f : p.y < 2.9f ? 0.0f : 3.0f; }

TEST(HouseContent, LoadsAndRunsWithoutErrors) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    house.Frame(300);
    EXPECT_EQ(Errors(house.log), "");
    // A board that starts solved wins at once: it must start scrambled.
    EXPECT_FALSE(house.Field(*house.Object("house_puzzle")->GetComponent<Puzzle>(), "activated").get<bool>());
    // The spawn points and the waypoints the other modules point at exist.
    for (const char* id : {"player_spawn", "enemy_spawn", "house_wp_library", "house_wp_yard_gate"})
        EXPECT_NE(house.Object(id), nullptr) << id;
}

TEST(HouseContent, ItemsHandlersAndStashes) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);

    // Items in the level, and the ones breakers free from templates.
    std::set<std::string> itemIDs;
    for (Item* item : house.All<Item>()) itemIDs.insert(house.Field(*item, "_itemID").get<std::string>());
    std::set<std::string> handlerClasses;
    for (ItemHandler* handler : house.All<ItemHandler>()) {
        handlerClasses.insert(house.TypeName(*handler));
        const Json prefab = house.Field(*handler, "_itemPrefab");
        if (prefab.is_string() && !prefab.get<std::string>().empty())
            for (const std::string& id : TemplateItemIDs(prefab.get<std::string>())) itemIDs.insert(id);
    }
    // Every handler needs an item the house holds (or none).
    for (ItemHandler* handler : house.All<ItemHandler>()) {
        const std::string needs = house.Field(*handler, "_itemID").get<std::string>();
        EXPECT_TRUE(needs == "Empty" || itemIDs.count(needs)) << handler->Owner().Path() << " needs " << needs;
    }
    // Every item kind from Picklock to Brick is somewhere.
    for (const char* id : {"Picklock", "MainDoorKey", "BackDoorKey", "SecretBathroomKey", "ShedKey", "SafeCode",
                           "Lighter", "Hacksaw", "Spanner", "ScrewDriver", "Hammer", "Sledgehammer",
                           "SecretDoor_Skull", "SecretDoor_Candle", "Car_Battery", "Car_CoolerRadiator", "Car_Fan",
                           "Car_Seat", "Car_Water_Container", "Car_Wheel", "Brick"})
        EXPECT_TRUE(itemIDs.count(id)) << "no item " << id;
    // Every handler class guards something.
    for (const char* type : {"Lock", "ItemViewChanger", "ItemBoltInstaller", "ItemInstaller", "Padlock", "Safe",
                             "ItemBreaker", "WallBreaker"})
        EXPECT_TRUE(handlerClasses.count(type)) << "no " << type;

    // Each generator has more stashes than items, and every stash holds at most one.
    size_t stashes = 0, placed = 0;
    for (ItemPlacementGenerator* g : house.All<ItemPlacementGenerator>()) {
        EXPECT_GT(g->Stashes().size(), g->Items().size()) << g->Owner().Path();
        stashes += g->Stashes().size();
        placed += g->Items().size();
        for (const engine::Ref<Item>& item : g->Items()) {
            ASSERT_NE(item, nullptr);
            ASSERT_NE(item->Transform().Parent(), nullptr);
            EXPECT_NE(item->Transform().Parent()->Owner().GetComponent<Stash>(), nullptr)
                << item->Owner().Path() << " was not put in a stash";
        }
    }
    EXPECT_GT(stashes, placed);
    EXPECT_GT(house.All<Stash>().size(), house.All<ItemPlacementGenerator>().size() * 2);
}

TEST(HouseContent, DoorsAndHidePlaces) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    int rotating = 0, sliding = 0, portals = 0, enemyOpens = 0;
    std::map<size_t, int> byLocks;
    for (Door* door : house.All<Door>()) {
        (house.Field(*door, "_rotatable").get<bool>() ? rotating : sliding)++;
        byLocks[house.Field(*door, "_locks").size()]++;
        if (door->Owner().GetComponent<engine::OcclusionPortal>()) ++portals;
        if (door->AutoOpen()) ++enemyOpens;
        EXPECT_EQ(door->Owner().Layer(), 16) << door->Owner().Path() << " is not on the Door layer";
    }
    EXPECT_GE(rotating + sliding, 10);
    EXPECT_GE(rotating, 1);
    EXPECT_GE(sliding, 1);
    EXPECT_GE(byLocks[0], 1);
    EXPECT_GE(byLocks[1], 1);
    EXPECT_GE(byLocks[2], 1);
    EXPECT_GE(portals, 3);
    EXPECT_GE(enemyOpens, 3);

    // Every hide place has its poses; the player leaves onto open floor and
    // the enemy can stand where it drags him out.
    engine::NavigationWorld& nav = engine::NavigationWorld::Of(house.host.Runtime());
    std::map<std::string, int> postures;
    for (HidePlace* place : house.All<HidePlace>()) {
        postures[house.Field(*place, "_bodyPostureType").get<std::string>()]++;
        for (const char* pose : {"enterPlace", "outPlace", "enemyPosition"})
            EXPECT_FALSE(house.Field(*place, pose).is_null()) << place->Owner().Path() << " has no " << pose;
        for (engine::SceneTransform* pose : {place->outPlace.Get(), place->enemyPosition.Get()}) {
            ASSERT_NE(pose, nullptr);
            engine::NavMeshHit hit;
            const Vec3 p = pose->Position();
            ASSERT_TRUE(nav.SamplePosition(p, 1.0f, &hit)) << place->Owner().Path();
            EXPECT_LT(glm::distance(hit.position, p), 0.4f)
                << place->Owner().Path() << ": " << pose->Owner().Name() << " is not on open floor";
        }
    }
    for (const char* posture : {"Standing", "Sitting", "Lying"}) EXPECT_GE(postures[posture], 2) << posture;
}

// Every sound a component of the level or of its templates names is a clip in content/sounds.
TEST(HouseContent, EverySoundNamedExists) {
    const std::set<std::string> clipFields = {"_openSound",  "_closeSound", "_isLockedSound", "_usedSound",
                                              "_breakClips", "_noiseSounds", "_noiseSound",   "hideSound",
                                              "unhideSound", "footSteps",  "catchSound",     "hitSound", "clip"};
    std::vector<std::string> missing;
    int named = 0;
    std::function<void(const Json&)> walk = [&](const Json& o) {
        for (const Json& c : o.value("components", Json::array())) {
            const Json fields = c.value("fields", Json::object());
            for (const auto& [field, value] : fields.items()) {
                if (!clipFields.count(field)) continue;
                const Json list = value.is_array() ? value : Json::array({value});
                for (const Json& clip : list) {
                    if (!clip.is_string() || clip.get<std::string>().empty()) continue;
                    ++named;
                    const fs::path dir = ContentDir() / "sounds";
                    const std::string n = clip.get<std::string>();
                    if (!fs::exists(dir / (n + ".wav")) && !fs::exists(dir / (n + ".ogg")))
                        missing.push_back(o.value("id", o.value("name", "?")) + "." + field + ": " + n);
                }
            }
        }
        for (const Json& child : o.value("children", Json::array())) walk(child);
    };
    const Json level = ReadJson(ContentDir() / "scenes" / "level.json");
    for (const Json& o : level["objects"]) walk(o);
    for (const auto& entry : fs::recursive_directory_iterator(ContentDir() / "prefabs" / "world"))
        if (entry.path().extension() == ".json") walk(ReadJson(entry.path()));
    EXPECT_GT(named, 20);
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string s;
        for (const std::string& m : missing) s += m + "\n";
        return s;
    }();
}

// Every clip slot of the level's game components holds a sound: a slot left
// empty is a silent door, hide place or breaker. (An AudioSource's own `clip`
// may stay empty: the pooled emitter and the UI source get theirs to play.)
TEST(HouseContent, EveryClipSlotIsFilled) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    const std::set<std::string> slots = {"_openSound", "_closeSound", "_isLockedSound", "_usedSound",
                                         "_breakClips", "_noiseSound", "_noiseSounds",  "hideSound",
                                         "unhideSound", "footSteps",   "catchSound",    "hitSound", "_clips"};
    auto filled = [](const Json& v) {
        if (v.is_string()) return !v.get<std::string>().empty();
        if (!v.is_array() || v.empty()) return false;
        for (const Json& e : v)
            if (!e.is_string() || e.get<std::string>().empty()) return false;
        return true;
    };
    std::string empty;
    int seen = 0;
    for (engine::Component* c : house.All<engine::Component>()) {
        const engine::TypeInfo* info = house.host.Types().TypeOf(*c);
        if (!info) continue;
        std::vector<std::string> own(slots.begin(), slots.end());
        // A button's click sound counts where the button is set to play one.
        if (info->name == "UI_Button" && house.Field(*c, "_useClickSound") == Json(true)) own.push_back("_clickSound");
        for (const std::string& slot : own) {
            if (!info->FindField(slot)) continue;
            ++seen;
            if (!filled(house.Field(*c, slot))) empty += c->Owner().Path() + " " + info->name + "." + slot + "\n";
        }
    }
    EXPECT_GT(seen, 40);
    EXPECT_EQ(empty, "");
}

// The navmesh baked by the level's surface reaches every stash, fixed item,
// waypoint and the enemy's spawn from the player's spawn. Doors are outside
// the navmesh masks, so their doorways count as open once the gates that
// locked doors keep shut (DoorNavGate) are opened, as every lock is over a game.
TEST(HouseContent, NavmeshReachesEveryStashFromTheSpawn) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    auto surfaces = house.All<engine::NavMeshSurface>();
    ASSERT_EQ(surfaces.size(), 1u);
    ASSERT_TRUE(surfaces[0]->Baked());
    engine::NavigationWorld& nav = engine::NavigationWorld::Of(house.host.Runtime());
    ASSERT_NE(nav.Mesh(), nullptr);
    // The level takes the mesh scenegen shipped (so the reach below is the
    // game's); a bake here means the house's geometry or navmesh settings
    // changed after the mesh was written.
    std::string why;
    for (const auto& line : house.log.Lines())
        if (line.text.find("NavigationWorld:") != std::string::npos) why += "\n  " + line.text;
    EXPECT_EQ(nav.LastSource(), engine::NavigationWorld::Source::Shipped)
        << "content/" << surfaces[0]->shippedMesh << " no longer matches scenes/level.json, so the level bakes "
        << "at load; regenerate the content with build/release/tools/scenegen/scenegen --out content" << why;
    nav.Mesh()->OpenAllGates();

    auto onMesh = [&](const Vec3& p, Vec3& out) {
        engine::NavMeshHit hit;
        if (!nav.SamplePosition(Vec3(p.x, FloorBelow(p), p.z), 1.5f, &hit)) return false;
        out = hit.position;
        return true;
    };
    Vec3 start;
    ASSERT_TRUE(onMesh(house.Object("player_spawn")->Transform().Position(), start));

    std::vector<std::pair<std::string, Vec3>> targets;
    for (Stash* s : house.All<Stash>()) targets.push_back({s->Owner().Path(), s->Transform().Position()});
    for (const char* id : {"enemy_spawn", "house_item_brick", "house_item_skull", "house_item_sledgehammer",
                           "house_mouse_trap"})
        targets.push_back({id, house.Object(id)->Transform().Position()});
    for (auto* child : house.Object("house_waypoints")->Transform().Children())
        targets.push_back({child->Owner().Path(), child->Position()});
    ASSERT_GT(targets.size(), 30u);
    for (const auto& [what, at] : targets) {
        Vec3 end;
        ASSERT_TRUE(onMesh(at, end)) << what << " is off the navmesh";
        engine::NavMeshPath path;
        ASSERT_TRUE(nav.Mesh()->CalculatePath(start, end, &path)) << what;
        EXPECT_EQ(path.status, engine::NavMeshPathStatus::Complete) << what << " cannot be reached from the spawn";
    }
}

// A respawn gives the player time: the enemy's spawn point is at least 25 m
// of walking from the player's (10 s at Normal's speed) with every door open,
// and out of his sight (the enemy's sight ray, from its head to his eye,
// meets the house first).
TEST(HouseContent, EnemySpawnsFarFromThePlayerAndOutOfHisSight) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    engine::NavigationWorld& nav = engine::NavigationWorld::Of(house.host.Runtime());
    ASSERT_NE(nav.Mesh(), nullptr);
    nav.Mesh()->OpenAllGates();
    const Vec3 player = house.Object("player_spawn")->Transform().Position();
    const Vec3 enemy = house.Object("enemy_spawn")->Transform().Position();
    engine::NavMeshHit from, to;
    ASSERT_TRUE(nav.SamplePosition(player, 1.0f, &from));
    ASSERT_TRUE(nav.SamplePosition(enemy, 1.0f, &to));
    engine::NavMeshPath path;
    ASSERT_TRUE(nav.Mesh()->CalculatePath(from.position, to.position, &path));
    ASSERT_EQ(path.status, engine::NavMeshPathStatus::Complete);
    float length = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) length += glm::distance(path.corners[i - 1], path.corners[i]);
    EXPECT_GE(length, 25.0f) << "the enemy's spawn point is only " << length << " m of walking from the player's";

    const Vec3 head = enemy + Vec3(0, 1.7f, 0), eye = player + Vec3(0, 1.6f, 0);
    const uint32_t blockers = (1u << 0) | (1u << 8) | (1u << 16);  // Default, Interact, Door
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::PhysicsWorld::Of(house.host.Runtime())
                    .Raycast(head, eye - head, glm::distance(head, eye), blockers,
                             engine::QueryTriggerInteraction::Ignore, &hit))
        << "the enemy's spawn point sees the player's";
}

// The tutorial's way (spawn point -> brick -> mouse trap -> padlock, as the
// navmesh walks it) passes no loose body that makes a noise when bumped or
// knocked over, and none lies over a tutorial item: a chair over the trap
// hid it from the probe, and a bump on the way called the enemy to the door.
TEST(HouseContent, NothingThatCallsTheEnemyStandsOnTheTutorialsWay) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    engine::NavigationWorld& nav = engine::NavigationWorld::Of(house.host.Runtime());
    ASSERT_NE(nav.Mesh(), nullptr);
    std::vector<Vec3> stops = {house.Object("player_spawn")->Transform().Position()};
    for (const char* id : {"house_item_brick", "house_mouse_trap", "house_lock_tutorial_padlock"}) {
        ASSERT_NE(house.Object(id), nullptr) << id;
        stops.push_back(house.Object(id)->Transform().Position());
    }
    std::vector<Vec3> way;
    for (size_t i = 1; i < stops.size(); ++i) {
        engine::NavMeshHit a, b;
        ASSERT_TRUE(nav.SamplePosition(Vec3(stops[i - 1].x, 0, stops[i - 1].z), 1.5f, &a)) << i;
        ASSERT_TRUE(nav.SamplePosition(Vec3(stops[i].x, 0, stops[i].z), 1.5f, &b)) << i;
        engine::NavMeshPath path;
        ASSERT_TRUE(nav.Mesh()->CalculatePath(a.position, b.position, &path)) << i;
        way.insert(way.end(), path.corners.begin(), path.corners.end());
    }
    ASSERT_GE(way.size(), 4u);
    // Horizontal distance from p to the way's nearest segment.
    auto fromWay = [&](const Vec3& p) {
        float best = 1e9f;
        for (size_t i = 1; i < way.size(); ++i) {
            const glm::vec2 a(way[i - 1].x, way[i - 1].z), b(way[i].x, way[i].z), q(p.x, p.z);
            const glm::vec2 ab = b - a;
            const float t = glm::dot(ab, ab) > 1e-6f ? std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
            best = std::min(best, glm::distance(q, a + ab * t));
        }
        return best;
    };
    // The player's capsule (0.3) and a chair's half width (0.3) leave a hand's breadth.
    constexpr float kClear = 0.9f;
    int loose = 0;
    for (engine::SceneObject* root : house.host.Runtime().Roots(house.host.Scenes().GetSceneByIndex(1))) {
        std::set<engine::SceneObject*> noisy;
        for (PushCaller* c : root->GetComponentsInChildren<PushCaller>(true)) noisy.insert(&c->Owner());
        for (DropCaller* c : root->GetComponentsInChildren<DropCaller>(true)) noisy.insert(&c->Owner());
        for (engine::SceneObject* o : noisy) {
            if (o->GetComponent<Item>() || o->Transform().Position().y > 2.5f || o->Transform().Position().y < -0.5f)
                continue;  // items are picked up, not bumped; other storeys are not on the way
            ++loose;
            EXPECT_GT(fromWay(o->Transform().Position()), kClear) << o->Path() << " stands on the tutorial's way";
        }
    }
    EXPECT_GT(loose, 3) << "no loose bodies found: the check would pass on anything";
}

// Every handler of the playable house can be aimed at from the floor in
// front of it or behind it (nothing of the house is in the interaction
// probe's way) and opens with its item; then every door is unlocked, the car
// is complete and usable (the seat hook ran), and the secret door is open.
TEST(HouseContent, EveryHandlerIsReachableAndOpensWithItsItem) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    engine::NavigationWorld& nav = engine::NavigationWorld::Of(house.host.Runtime());
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(house.host.Runtime());
    const uint32_t probeMask = (1u << 0) | (1u << 8) | (1u << 10) | (1u << 16);
    engine::SceneObject* world = house.Object("house_world");
    ASSERT_NE(world, nullptr);
    std::map<std::string, Item*> items;
    auto collect = [&] {
        for (engine::SceneObject* root : house.host.Runtime().Roots(house.host.Runtime().ActiveScene()))
            for (Item* item : root->GetComponentsInChildren<Item>(true))
                items.emplace(house.Field(*item, "_itemID").get<std::string>(), item);
    };
    collect();

    auto aimAndUse = [&](ItemHandler* handler) {
        const std::string path = handler->Owner().Path();
        auto* box = handler->Owner().GetComponentInChildren<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << path;
        const Vec3 target = box->Transform().Position() + box->Transform().Rotation() * box->center;
        const Vec3 forward = handler->Transform().Forward();
        bool aimed = false;
        std::string blocked;
        for (float side : {1.0f, -1.0f}) {
            engine::NavMeshHit stand;
            const Vec3 from = target + forward * (0.9f * side);
            if (!nav.SamplePosition(Vec3(from.x, FloorBelow(target), from.z), 1.0f, &stand)) continue;
            const Vec3 eye = stand.position + Vec3(0, 1.6f, 0);
            engine::RaycastHit hit;
            if (!physics.Raycast(eye, target - eye, 4.0f, probeMask, engine::QueryTriggerInteraction::Ignore, &hit))
                continue;
            if (hit.Object() == &handler->Owner()) aimed = true;
            else blocked += " " + hit.Object()->Path();
        }
        EXPECT_TRUE(aimed) << path << " cannot be aimed at from the floor; the probe hits" << blocked;
        const std::string needs = house.Field(*handler, "_itemID").get<std::string>();
        Item* item = items.count(needs) ? items[needs] : nullptr;
        if (needs != "Empty") {
            ASSERT_NE(item, nullptr) << path << " needs " << needs;
        }
        const int uses = house.TypeName(*handler) == "WallBreaker" ? 3 : 1;
        for (int i = 0; i < uses; ++i) EXPECT_TRUE(handler->TryUse(item)) << path;
        EXPECT_FALSE(handler->IsLocked()) << path;
        house.Frame(2);
    };
    // The breakers free the picklock and the fan: the mouse trap and the crate first.
    for (const char* id : {"house_mouse_trap", "house_crate"}) aimAndUse(house.Object(id)->GetComponent<ItemHandler>());
    collect();
    for (const char* id : {"Picklock", "Car_Fan"}) EXPECT_TRUE(items.count(id)) << "nothing freed the " << id;
    for (ItemHandler* handler : world->GetComponentsInChildren<ItemHandler>(false))
        if (handler->IsLocked() && handler->Owner().ActiveInHierarchy()) aimAndUse(handler);
    // The secret door's second piece shows once the first is in.
    ItemHandler* candle = house.Object("house_secret_candle")->GetComponent<ItemHandler>();
    ASSERT_TRUE(candle->Owner().ActiveInHierarchy());
    aimAndUse(candle);
    house.Frame(int(6.0f / kFrame));

    for (Door* door : world->GetComponentsInChildren<Door>(true)) EXPECT_FALSE(door->IsLocked()) << door->Owner().Path();
    CarConstructor* car = house.Object("house_car")->GetComponent<CarConstructor>();
    EXPECT_TRUE(house.Field(*car, "_canEscape").get<bool>());
    EXPECT_EQ(car->Owner().Layer(), 8) << "the seat hook did not make the car usable";
    const Vec3 bookcase = house.Object("house_secret_door")->Transform().LocalEulerAngles();
    EXPECT_NEAR(bookcase.y, 0.0f, 1.0f) << "the secret door did not open";
    EXPECT_EQ(Errors(house.log), "");
}

// The puzzle is played through the screen: stepping up to its stand opens
// the block buttons, a tap on the button of a block next to the empty slot
// slides that block; stepping back folds the buttons away again.
TEST(HouseContent, PuzzleIsPlayedThroughItsButtons) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    auto* panel = house.Object("house_puzzle_panel")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(panel->sizeDelta, engine::Vec2(0, 0));
    HidePlace* stand = house.Object("house_puzzle_stand")->GetComponent<HidePlace>();
    stand->Interact();
    house.Frame(40);
    EXPECT_GT(panel->sizeDelta.x, 500.0f);
    // The open panel leaves the HUD's unhide button free to press.
    const engine::Rect open = panel->WorldRect();
    const engine::Rect unhide = house.Object("hud_unhide_button")->GetComponent<engine::RectTransform>()->WorldRect();
    const bool overlap = open.x < unhide.x + unhide.width && unhide.x < open.x + open.width &&
                         open.y < unhide.y + unhide.height && unhide.y < open.y + open.height;
    EXPECT_FALSE(overlap) << "the puzzle panel covers the unhide button";

    PuzzleBlock* empty = house.Object("house_puzzle_empty")->GetComponent<PuzzleBlock>();
    int moved = -1;
    for (int i = 0; i < 8 && moved < 0; ++i) {
        PuzzleBlock* block = house.Object("house_puzzle_block_" + std::to_string(i))->GetComponent<PuzzleBlock>();
        const int d = std::abs(block->ID - empty->ID);
        if ((d == 3) || (d == 1 && block->ID / 3 == empty->ID / 3)) moved = i;
    }
    ASSERT_GE(moved, 0);
    PuzzleBlock* block = house.Object("house_puzzle_block_" + std::to_string(moved))->GetComponent<PuzzleBlock>();
    const int from = block->ID, emptyAt = empty->ID;
    const engine::Vec2 at =
        house.Object("house_puzzle_button_" + std::to_string(moved))->GetComponent<engine::RectTransform>()->WorldRect().Center();
    house.host.Ui().PointerDown(7, engine::PointerButton::Left, at);
    house.host.Ui().PointerUp(7, engine::PointerButton::Left, at);
    house.Frame(2);
    EXPECT_EQ(block->ID, emptyAt);
    EXPECT_EQ(empty->ID, from);

    house.Frame(int(1.6f / kFrame));  // the hide place's own lock
    stand->Interact();
    house.Frame(30);
    EXPECT_EQ(panel->sizeDelta, engine::Vec2(0, 0));
    EXPECT_EQ(Errors(house.log), "");
}

// The benchmark variants hold two and four furnished copies of the house
// (one player, one enemy) and load and run as cleanly as the game's level.
TEST(HouseContent, BenchmarkVariantsCopyTheWorld) {
    for (const auto& [file, copies] : {std::pair{"scenes/level.json", 1}, std::pair{"scenes/bench/level_x2.json", 2},
                                       std::pair{"scenes/bench/level_x4.json", 4}}) {
        House house(file);
        ASSERT_TRUE(house.loaded) << file << "\n" << Errors(house.log);
        house.Frame(60);
        EXPECT_EQ(house.All<Door>().size(), 14u * copies) << file;
        EXPECT_EQ(house.All<ItemPlacementGenerator>().size(), 4u * copies) << file;
        EXPECT_EQ(house.All<Player>().size(), 1u) << file;
        EXPECT_EQ(Errors(house.log), "") << file;
    }
}

// The player's own capsule walks both flights: up the main stairs to the
// upper floor and down the cellar stairs (with the cellar door out of the way).
TEST(HouseContent, PlayerWalksBothFlights) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    engine::SceneObject* player = house.Object("player");
    ASSERT_NE(player, nullptr);
    auto* controller = player->GetComponent<engine::CharacterController>();
    ASSERT_NE(controller, nullptr);
    house.Object("house_door_cellar")->SetActive(false);
    house.Object("house_lock_cobweb")->SetActive(false);
    struct Walk {
        const char* what;
        Vec3 from;
        Vec3 step;  // per move, horizontal
        int moves;
        float endHeight;
    };
    for (const Walk& w : {Walk{"up the main stairs", {10.25f, 0.05f, 7.2f}, {0, 0, 0.05f}, 140, 3.0f},
                          Walk{"down the cellar stairs", {6.8f, 0.05f, 7.2f}, {0, 0, 0.05f}, 140, -3.0f}}) {
        player->SetActive(false);
        player->Transform().SetPosition(w.from);
        player->SetActive(true);
        house.Frame(1);
        for (int i = 0; i < w.moves; ++i) controller->Move(w.step + Vec3(0, -0.08f, 0));
        EXPECT_NEAR(player->Transform().Position().y, w.endHeight, 0.15f) << w.what;
        EXPECT_GT(player->Transform().Position().z, 12.5f) << w.what;
    }
}

// The steps are drawn solid down to the floor below: nothing walks into a
// flight from under its high end, where only the ramp collides.
TEST(HouseContent, NoOneWalksUnderAFlight) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    engine::NavigationWorld& nav = engine::NavigationWorld::Of(house.host.Runtime());
    const struct {
        const char* where;
        Vec3 at;  // on the floor under the flight, a metre from its high end
    } under[] = {{"under the main stairs", {10.25f, 0.0f, 11.5f}}, {"under the cellar stairs", {6.75f, -3.0f, 9.0f}}};
    for (const auto& u : under) {
        engine::NavMeshHit hit;
        const bool found = nav.SamplePosition(u.at, 0.5f, &hit);
        EXPECT_FALSE(found) << u.where << ": walkable floor at (" << hit.position.x << ", " << hit.position.y << ", "
                            << hit.position.z << ")";
    }
}

// Every item, in the level and in the templates breakers free, lands with a
// noise that calls the enemy: a DropCaller with clips beside its rigid body.
TEST(HouseContent, EveryItemLandsWithANoise) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    for (Item* item : house.All<Item>()) {
        SCOPED_TRACE(item->Owner().Path());
        EXPECT_NE(item->GetComponent<engine::Rigidbody>(), nullptr);
        auto* caller = item->GetComponent<DropCaller>();
        ASSERT_NE(caller, nullptr);
        EXPECT_FALSE(house.Field(*caller, "_noiseSounds").empty());
        EXPECT_TRUE(house.Field(*caller, "_callEnemy").get<bool>());
    }
    for (const fs::directory_entry& e : fs::directory_iterator(ContentDir() / "prefabs" / "world")) {
        const Json t = ReadJson(e.path());
        std::set<std::string> types;
        Json noises;
        for (const Json& c : t.value("components", Json::array())) {
            types.insert(c["type"].get<std::string>());
            if (c["type"] == "DropCaller") noises = c["fields"].value("_noiseSounds", Json::array());
        }
        if (!types.count("Item")) continue;
        EXPECT_TRUE(types.count("Rigidbody") && types.count("DropCaller")) << e.path().filename();
        EXPECT_FALSE(noises.empty()) << e.path().filename();
    }
}

// An item that falls out of the house (through a gap, under the floor) lands
// in the keeper below it and comes back whole half a metre above the
// player: the root with its body and every model at its place on it.
TEST(HouseContent, TheItemKeeperHandsBackTheWholeItem) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    engine::SceneObject* hammer = house.Object("house_item_hammer");
    ASSERT_NE(hammer, nullptr);
    std::vector<std::pair<engine::SceneTransform*, Vec3>> models;
    for (engine::SceneTransform* child : hammer->Transform().Children())
        models.emplace_back(child, child->LocalPosition());
    ASSERT_FALSE(models.empty());
    hammer->SetParent(nullptr);
    hammer->Transform().SetPosition({9.0f, -6.0f, 3.0f});  // under the cellar, over the keeper
    hammer->GetComponent<engine::Rigidbody>()->isKinematic = false;
    const Vec3 player = Player::Instance->Transform().Position();
    bool caught = false;
    for (int i = 0; i < 120 && !caught; ++i) {
        house.Frame();
        caught = house.log.Contains("Item Keeper caught");
    }
    ASSERT_TRUE(caught) << "the hammer never reached the keeper";
    house.Frame(60);  // back on the floor at the player's feet
    const Vec3 at = hammer->Transform().Position();
    EXPECT_LT(glm::distance(Vec3(at.x, 0, at.z), Vec3(player.x, 0, player.z)), 1.0f)
        << "the root is at (" << at.x << ", " << at.y << ", " << at.z << ")";
    EXPECT_GT(at.y, player.y - 0.2f) << "the root is below the floor";
    for (const auto& [model, local] : models)
        EXPECT_LT(glm::distance(model->LocalPosition(), local), 1e-4f) << model->Owner().Path() << " came off";
}

// A vase on the hall's console: the player walking along bumps it off, and
// the enemy walking through its placeholder's volume puts it back home.
TEST(HouseContent, BumpedVaseFallsAndTheEnemyPutsItBack) {
    House house;
    ASSERT_TRUE(house.loaded) << Errors(house.log);
    engine::SceneObject* player = house.Object("player");
    engine::SceneObject* enemy = house.Object("enemy");
    ASSERT_NE(enemy, nullptr);
    engine::SceneObject* vase = house.Object("house_hall_vase_object");
    ASSERT_NE(vase, nullptr);
    auto* body = vase->GetComponent<engine::Rigidbody>();
    const Vec3 home = vase->Transform().Position();
    // Keep the enemy away while the player walks into the vase.
    enemy->SetActive(false);
    player->SetActive(false);
    player->Transform().SetPosition({9.6f, 0.05f, 1.8f});
    player->SetActive(true);
    house.Frame(2);
    auto* controller = player->GetComponent<engine::CharacterController>();
    for (int i = 0; i < 30; ++i) {
        controller->Move({0.03f, -0.05f, 0});
        house.Frame(1);
    }
    house.Frame(90);
    EXPECT_FALSE(body->isKinematic) << "the bump did not free the vase";
    EXPECT_GT(glm::distance(vase->Transform().Position(), home), 0.2f) << "the vase did not fall";

    player->SetActive(false);
    player->Transform().SetPosition({7.0f, 0.05f, 5.0f});
    player->SetActive(true);
    enemy->Transform().SetPosition({8.5f, 0.0f, 4.5f});
    enemy->SetActive(true);
    house.Frame(10);
    enemy->Transform().SetPosition({8.6f, 0.0f, 1.8f});
    house.Frame(60);
    EXPECT_LT(glm::distance(vase->Transform().Position(), home), 0.05f) << "the enemy did not put the vase back";
}

}  // namespace
