// LevelGraph: what a loaded level asks of a player who wants out, read from
// the scene: the loose items with their ItemID and position, the item
// handlers and what they need, the barriers (doors with their locks,
// breakable walls, the secret door) and the regions of floor they separate,
// the car and the secret door with their handlers, the hide places.
//
// The graph only reads the scene: positions, reflected fields and the
// components' const observers (IsLocked, IsOpen, ...). It bakes its own
// navmeshes from the level's static colliders with the level's NavMeshSurface
// settings (the game's mesh runs through doorways whatever the doors do):
//   - a walk mesh, where the barriers that are shut for good right now
//     (a door with a locked lock, an unbroken wall, the closed secret door)
//     stand as obstacles, and so do the loose things that make a noise when
//     bumped (chairs, buckets, a vase on a stand: a noise calls the enemy),
//     rebaked when that set changes or one of those things moved (Refresh);
//   - a region mesh with every barrier standing: its connected parts are the
//     regions, and each barrier joins the regions on its two sides.
//
// Solve() plays the level's dependencies forward from the player's spawn:
// it uses every handler it can reach with the item it needs, opening doors,
// walls and the secret door's sequence, until the escape is done or nothing
// more can be done. On failure it names what is missing and behind what.
// Both the bot (with the live state) and the level tests (with placements
// from other seeds) run it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/scene/LayerMask.h"
#include "game/player/ItemID.h"

class CarConstructor;
class Door;
class HidePlace;
class Item;
class ItemHandler;
class SecretDoorConstructor;
class WallBreaker;

namespace engine {
class Collider;
class Runtime;
class SceneObject;
class TypeRegistry;
}  // namespace engine

namespace autoplay {

enum class Route { Car, Secret };
const char* RouteName(Route route);

// The ItemID's member name ("Car_Wheel").
std::string ItemName(ItemID id);

struct GraphItem {
    engine::Ref<::Item> item;  // null for an item a breaker has yet to leave
    ItemID id = ItemID::Empty;
    std::string name;       // object name, for messages
    engine::Vec3 position{0.0f};
    bool placed = false;    // one of the random placement's items
    int breaker = -1;       // >= 0: made when that handler is used (not in the scene yet)
};

enum class HandlerRole { Other, DoorLock, Wall, CarPart, SecretLock };

struct GraphHandler {
    engine::Ref<::ItemHandler> handler;  // null once destroyed (a used breaker)
    std::string type;        // registered type name ("Padlock")
    std::string name;
    ItemID needs = ItemID::Empty;
    bool removesItem = true;
    int hits = 1;            // uses until it opens (a wall's usage count)
    ItemID leaves = ItemID::Empty;  // item left by a breaker (Empty: none)
    std::string leavesTemplate;
    HandlerRole role = HandlerRole::Other;
    int barrier = -1;        // the barrier it locks (first one), or -1
    int secretIndex = -1;    // its place in the secret door's sequence
    bool active = true;      // active in the hierarchy (the secret door shows its handlers one by one)
    engine::Vec3 position{0.0f};
};

enum class BarrierKind { Door, Wall, SecretDoor };

struct GraphBarrier {
    engine::Ref<engine::SceneObject> object;
    engine::Ref<engine::SceneObject> view;  // a wall's whole view (its colliders block too)
    BarrierKind kind = BarrierKind::Door;
    engine::Ref<::Door> door;
    std::string name;
    std::vector<int> locks;  // handlers; empty: opens by hand
    engine::Vec3 centre{0.0f};
    engine::Vec3 normal{0.0f};      // horizontal, across the doorway
    engine::Vec3 halfSize{0.0f};    // of its blocking box, world axes of `rotation`
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int regionA = -1, regionB = -1;  // regions on its two sides (-1: no floor there, or no way through)
    std::string blocked;             // why the open doorway joins nothing (empty: it does)
};

struct GraphHidePlace {
    engine::Ref<::HidePlace> place;
    engine::Vec3 position{0.0f};
    engine::Vec3 enter{0.0f};
    engine::Vec3 out{0.0f};
};

// One playthrough's state as far as the dependencies go.
struct GraphState {
    std::vector<bool> used;              // per handler
    std::vector<bool> itemAvailable;     // per item: lies in the world (not consumed, made already)
    std::vector<engine::Vec3> itemPosition;
    int heldItem = -1;                   // in the hand: usable anywhere
    bool live = false;                   // read from the scene: items are aimed at themselves
    int secretIndex = 0;                 // next handler of the secret sequence
};

// A region from which the probe reaches a thing, maybe only once a handler
// in the way (a crate over it, a trap holding it) has been used.
struct Reach {
    int region = -1;
    int blocker = -1;  // handler index, -1 for none
};

struct SolveStep {
    int handler = -1;
    int item = -1;  // the item it takes, -1 for none
};

struct SolveResult {
    bool solved = false;
    std::vector<SolveStep> steps;   // in the order they were made
    std::string problem;            // why not, when not solved
};

class LevelGraph {
public:
    // Reads the loaded level. Null, with `error`, when the scenes hold no
    // level (no player, no navmesh surface) or a bake fails.
    static std::unique_ptr<LevelGraph> Build(engine::Runtime& runtime, const engine::TypeRegistry& types,
                                             std::string& error);
    ~LevelGraph();

    const std::vector<GraphItem>& Items() const { return _items; }
    const std::vector<GraphHandler>& Handlers() const { return _handlers; }
    const std::vector<GraphBarrier>& Barriers() const { return _barriers; }
    const std::vector<GraphHidePlace>& HidePlaces() const { return _hidePlaces; }
    int RegionCount() const { return _regionCount; }

    // The escapes: the car's part slots; the secret door's handlers in order
    // and the way out it opens (the region behind it).
    CarConstructor* Car() const { return _car.Get(); }
    const std::vector<int>& CarLocks() const { return _carLocks; }
    SecretDoorConstructor* SecretDoor() const { return _secret.Get(); }
    const std::vector<int>& SecretLocks() const { return _secretLocks; }
    int SecretBarrier() const { return _secretBarrier; }
    // Where the secret route ends: a point past the secret door (none: the level has no way out there).
    std::optional<engine::Vec3> SecretExit() const { return _secretExit; }
    // The win object behind the secret door (a second car or the like), if any.
    engine::SceneObject* SecretWinObject() const { return _secretWinObject.Get(); }

    engine::Vec3 Spawn() const { return _spawn; }
    int SpawnRegion() const { return _spawnRegion; }
    float InteractDistance() const { return _interactDistance; }
    uint32_t InteractMask() const { return _interactMask; }
    float EyeHeight() const { return _eyeHeight; }

    // The random placements, one per generator in the order they start: its
    // stash positions and the items it distributes (indices into Items()).
    struct Placement {
        std::vector<engine::Vec3> stashes;
        std::vector<int> items;
    };
    const std::vector<Placement>& Placements() const { return _placements; }
    // Item positions after the placements that generators sharing one
    // generator seeded with `seed` make (each shuffles its items, then its
    // stashes, as the level start does).
    std::vector<engine::Vec3> PlacementFor(uint32_t seed) const;

    // The state right now, read from the live scene; items that appeared
    // since (left by breakers) join the graph.
    GraphState LiveState();
    // The state of a fresh level with items at `positions` (PlacementFor).
    GraphState InitialState(const std::vector<engine::Vec3>& positions) const;

    // Whether the barrier is shut for good in `state` (locked or unbroken).
    bool BarrierShut(int barrier, const GraphState& state) const;
    // Regions reachable from `from` in `state`; `closed` barriers stay shut regardless.
    std::vector<bool> ReachableRegions(int from, const GraphState& state, int closedBarrier = -1) const;
    // Regions from which a player can reach `position` with the interaction probe
    // (`target`: the object the probe should hit; null: any hit near the point).
    std::vector<Reach> RegionsReaching(const engine::Vec3& position, const engine::SceneObject* target) const;
    // The region of a floor point (-1: off the floor).
    int RegionOf(const engine::Vec3& point) const;

    // Plays the dependencies forward (see the top of the file).
    SolveResult Solve(Route route, GraphState state, int closedBarrier = -1) const;
    // A line per handler and barrier, for the bot's start and for test messages.
    std::string Describe() const;
    std::string DescribeStep(const SolveStep& step) const;

    // --- walking --------------------------------------------------------------
    // Rebakes the walk mesh when the set of barriers shut in `state`, or of
    // doors standing open (their leaves are in the way), changed, or a noisy
    // loose thing moved; true if it did.
    bool Refresh(const GraphState& state);
    const engine::NavMesh& WalkMesh() const { return *_walkMesh; }
    // Points on the walk mesh from which the eye reaches `position` (nearest
    // to `from` first); the probe's line must end on `target` when given.
    std::vector<engine::Vec3> StandPoints(const engine::Vec3& position, const engine::SceneObject* target,
                                          const engine::Vec3& from) const;

    // Whether the interaction probe from `eye` towards `position` ends on `target`
    // (null: on anything near the point).
    bool Reaches(const engine::Vec3& eye, const engine::Vec3& position, const engine::SceneObject* target) const {
        return ProbeReaches(eye, position, target);
    }

    // The centre of an object's first solid collider (its own or a descendant's), or its position.
    static engine::Vec3 AimPoint(const engine::SceneObject& object);

private:
    LevelGraph() = default;
    bool Read(engine::Runtime& runtime, const engine::TypeRegistry& types, std::string& error);
    void ReadBarrierBox(GraphBarrier& b) const;
    std::shared_ptr<engine::NavMesh> Bake(const std::vector<bool>& shut, std::string& error,
                                          bool withOpenLeaves = false) const;
    void FindRegions(const engine::NavMesh& open);
    std::vector<engine::Vec3> CandidateStands(const engine::Vec3& position, const engine::NavMesh& mesh) const;
    bool ProbeReaches(const engine::Vec3& eye, const engine::Vec3& position, const engine::SceneObject* target,
                      int* blocker = nullptr) const;
    bool Usable(const std::vector<Reach>& reaches, const std::vector<bool>& reachable, const GraphState& state) const;
    int HandlerIndex(const ::ItemHandler* handler) const;
    std::vector<bool> ShutSet(const GraphState& state) const;
    std::string WhyUnreachable(const std::vector<Reach>& reaches, const std::vector<bool>& reachable,
                               const GraphState& state, const engine::Vec3* position = nullptr,
                               const engine::SceneObject* target = nullptr) const;
    std::string Occluder(const engine::Vec3& position, const engine::SceneObject* target) const;

    // The game's runtime and type registry: they outlive every level the graph reads.
    engine::Runtime* _runtime = nullptr;
    const engine::TypeRegistry* _types = nullptr;
    std::vector<GraphItem> _items;
    std::vector<GraphHandler> _handlers;
    std::vector<GraphBarrier> _barriers;
    std::vector<GraphHidePlace> _hidePlaces;
    engine::Ref<CarConstructor> _car;
    std::vector<int> _carLocks;
    engine::Ref<SecretDoorConstructor> _secret;
    std::vector<int> _secretLocks;
    int _secretBarrier = -1;
    std::optional<engine::Vec3> _secretExit;
    engine::Ref<engine::SceneObject> _secretWinObject;

    engine::Vec3 _spawn{0.0f};
    int _spawnRegion = -1;
    float _interactDistance = 2.0f;
    uint32_t _interactMask = 0;
    float _eyeHeight = 1.6f;
    std::vector<Placement> _placements;

    // Bakes.
    engine::NavMeshBuildSettings _settings;
    engine::LayerMask _walkable, _obstacles;
    std::shared_ptr<engine::NavMesh> _regionMesh;
    std::shared_ptr<engine::NavMesh> _walkMesh;
    std::vector<bool> _walkShut;
    std::vector<bool> _walkOpen;  // doors standing open when the walk mesh was baked
    // Loose things that make a noise when bumped, and where each stood at the last bake.
    std::vector<engine::Ref<engine::Collider>> _noisy;
    std::vector<engine::Vec3> _noisyAt;
    std::vector<engine::Vec3> _regionSeeds;  // one floor point per region
    int _regionCount = 0;
    // Reach of fixed things, found once (handlers, placed-item stashes, hide places).
    std::vector<std::vector<Reach>> _handlerRegions;
    mutable std::map<std::tuple<int, int, int>, std::vector<Reach>> _reachCache;
    int _cacheUsed = 0;  // handlers used when the cache was filled (the live view changes with them)
};

}  // namespace autoplay
