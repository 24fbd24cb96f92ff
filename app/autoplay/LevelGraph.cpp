/*
 * Turns the loaded level into a graph and works out in which order its handlers must be used to
 * finish a route. Build calls Read, which lists handlers, barriers, items and hide places, then
 * bakes the floor with every barrier shut; each separate piece of floor is a region, and a barrier
 * joins two of them. Solve spreads from the spawn region through open barriers and picks one
 * usable handler per round on its own copy of a GraphState, taken from InitialState or LiveState.
 * For walking, Refresh keeps a second mesh in step with the live doors and StandPoints picks
 * places on it. Which regions reach a point is cached, so LiveState drops that cache when the
 * number of used handlers changes.
 */
#include "app/autoplay/LevelGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <set>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSceneSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "game/flow/LevelLogic.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/world/CarConstructor.h"
#include "game/world/Door.h"
#include "game/world/DropCaller.h"
#include "game/world/HidePlace.h"
#include "game/world/Item.h"
#include "game/world/ItemBreaker.h"
#include "game/world/ItemHandler.h"
#include "game/world/ItemPlacementGenerator.h"
#include "game/world/PushCaller.h"
#include "game/world/RandomExtensions.h"
#include "game/world/SecretDoorConstructor.h"
#include "game/world/Stash.h"
#include "game/world/WallBreaker.h"

namespace autoplay {

using engine::Json;
using engine::SceneObject;
using engine::Vec3;

const char* RouteName(Route route) { return route == Route::Car ? "car" : "secret"; }

std::string ItemName(ItemID id) { return ItemIDName(id); }

namespace {

// How far around a target the stand points are looked for, and how much
// of the reach is kept as margin (the probe's sphere, the body's sway).
constexpr float kStandRadii[] = {0.45f, 0.8f, 1.15f, 1.5f};
// Directions per ring, 45 degrees apart. With the four radii this gives at most 32 places around a
// target, each costing a mesh query and, if it survives the distance tests, a sphere cast.
constexpr int kStandDirections = 8;
constexpr float kReachMargin = 0.2f;
constexpr float kProbeRadius = 0.03f;

std::string Fmt(const Vec3& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return text;
}

// Reflected fields, with references written as keys of `objects`.
class FieldReader {
public:
    // The write context hands back a key such as "#42" for each object it meets, and the same step
    // stores the object under that key, so the Json can be turned back into pointers. The lambda
    // captures `this`, so the reader must stay where it was constructed.
    explicit FieldReader(const engine::TypeRegistry& types)
        : _types(types), _context(types, [this](const SceneObject& o) {
              const std::string key = "#" + std::to_string(o.InstanceId());
              _objects[key] = const_cast<SceneObject*>(&o);
              return key;
          }) {}

    // An unknown type or field gives a null Json instead of an error. Callers therefore test the
    // kind of the value (is_number, is_string) and keep their default when it does not fit.
    Json Read(const engine::Component& c, const std::string& field) {
        const engine::TypeInfo* info = _types.TypeOf(c);
        if (!info) return nullptr;
        const engine::FieldInfo* f = info->FindField(field);
        if (!f) return nullptr;
        return f->write(c, _context);
    }
    // The objects a reference or a list of references names (nulls left out).
    std::vector<SceneObject*> Objects(const Json& j) {
        // A reference may be a plain string or an object with a "ref" string. Whatever else comes
        // in leaves the key empty, which matches nothing because the stored keys start with "#".
        // The order of the list is kept, and the secret door's sequence depends on that.
        std::vector<SceneObject*> out;
        auto one = [&](const Json& r) {
            std::string key;
            if (r.is_string()) key = r.get<std::string>();
            else if (r.is_object() && r.contains("ref") && r["ref"].is_string()) key = r["ref"].get<std::string>();
            auto it = _objects.find(key);
            if (it != _objects.end()) out.push_back(it->second);
        };
        if (j.is_array()) {
            for (const Json& r : j) one(r);
        } else {
            one(j);
        }
        return out;
    }
    // Reading the field comes first because writing it is what records the referenced object in
    // `_objects`; a lookup before that would find nothing. For a list, the first object found is
    // returned.
    SceneObject* Object(const engine::Component& c, const std::string& field) {
        std::vector<SceneObject*> o = Objects(Read(c, field));
        return o.empty() ? nullptr : o.front();
    }

private:
    const engine::TypeRegistry& _types;
    engine::FieldWriteContext _context;
    // Plain pointers, valid only while the scene objects live. The reader is a local of
    // LevelGraph::Read, and what must last longer goes into the graph's own fields.
    std::map<std::string, SceneObject*> _objects;
};

float Horizontal(const Vec3& a, const Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The object itself counts as within. A null ancestor matches nothing, which Occluder relies on
// when it has no target to leave out.
bool IsWithin(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

// Solid colliders of an object and its descendants (inactive ones too: a wall's view).
void CollidersIn(const SceneObject& o, std::vector<const engine::Collider*>& out) {
    for (const auto& c : o.Components())
        if (auto* col = dynamic_cast<const engine::Collider*>(c.get()))
            if (!col->IsDestroyed() && !col->isTrigger) out.push_back(col);
    for (SceneObject* child : o.Children()) CollidersIn(*child, out);
}

// Room kept from a noisy loose thing (metres, besides the walker's radius).
constexpr float kNoisyMargin = 0.25f;

// A loose solid thing that makes a noise when bumped or knocked over (not an
// item: those are there to be taken).
bool IsNoisyBody(const engine::Collider& c) {
    // The search climbs from the collider to the object that owns the rigidbody, and the first
    // marker met decides: an Item ends it with false, a PushCaller or DropCaller with true.
    if (c.isTrigger || !c.IsLive() || !c.AttachedRigidbody()) return false;
    for (const SceneObject* o = &c.Owner(); o; o = o->Parent()) {
        if (o->GetComponent<Item>()) return false;
        if (o->GetComponent<PushCaller>() || o->GetComponent<DropCaller>()) return true;
        // Stops after the body's own object has been tested, so a marker on a parent further up
        // does not make an unrelated body noisy.
        if (o == &c.AttachedRigidbody()->Owner()) break;
    }
    return false;
}

// The corners of a collider's shape in world space (round shapes by their box).
std::vector<Vec3> Corners(const engine::Collider& c) {
    const engine::ColliderShape shape = c.Shape();
    // Stays in use for a shape that is none of the three below and has no vertices: it is then
    // treated as a cube of one local unit around its centre.
    Vec3 half(0.5f);
    if (shape.kind == engine::ColliderShape::Kind::Box) {
        half = glm::abs(shape.size) * 0.5f;
    } else if (shape.kind == engine::ColliderShape::Kind::Sphere) {
        half = Vec3(std::fabs(shape.radius));
    } else if (shape.kind == engine::ColliderShape::Kind::Capsule) {
        half = Vec3(std::fabs(shape.radius));
        // The capsule's long axis takes half the height, the other two keep the radius; a
        // direction outside 0 to 2 is read as y. Radius 0.3, height 1.8 and direction 1 give half
        // sizes of 0.3, 0.9 and 0.3.
        half[shape.direction >= 0 && shape.direction <= 2 ? shape.direction : 1] = std::fabs(shape.height) * 0.5f;
    } else if (shape.vertices && !shape.vertices->empty()) {
        // For a mesh all its vertices are returned, not eight box corners, so callers must not
        // count on a fixed number. They take the minimum and maximum over whatever comes back.
        std::vector<Vec3> out;
        const engine::Mat4& m = c.Transform().LocalToWorldMatrix();
        for (const Vec3& v : *shape.vertices) out.push_back(Vec3(m * engine::Vec4(v, 1.0f)));
        return out;
    }
    std::vector<Vec3> out;
    const engine::Mat4& m = c.Transform().LocalToWorldMatrix();
    // The three low bits of i choose the sign per axis: i = 5 is binary 101 and gives +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = shape.center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                               i & 4 ? half.z : -half.z);
        out.push_back(Vec3(m * engine::Vec4(local, 1.0f)));
    }
    return out;
}

}  // namespace

LevelGraph::~LevelGraph() = default;

// Returns null when Read fails, with the reason in `error`; a half-read graph never reaches the
// caller.
std::unique_ptr<LevelGraph> LevelGraph::Build(engine::Runtime& runtime, const engine::TypeRegistry& types,
                                              std::string& error) {
    std::unique_ptr<LevelGraph> g(new LevelGraph());
    if (!g->Read(runtime, types, error)) return nullptr;
    return g;
}

// The aim point is the middle of the world-aligned box around one collider, the first that yields
// corners, and not of all of them together: the centre of a group could lie in empty space between
// its parts.
Vec3 LevelGraph::AimPoint(const SceneObject& object) {
    std::vector<const engine::Collider*> colliders;
    CollidersIn(object, colliders);
    // Live colliders first; an object shown later (the secret door's handlers) by its hidden ones.
    std::stable_partition(colliders.begin(), colliders.end(),
                          [](const engine::Collider* c) { return c->Owner().ActiveInHierarchy(); });
    for (const engine::Collider* c : colliders) {
        const std::vector<Vec3> corners = Corners(*c);
        if (corners.empty()) continue;
        Vec3 lo = corners[0], hi = corners[0];
        for (const Vec3& p : corners) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return (lo + hi) * 0.5f;
    }
    // With no solid collider at all the object's origin has to do.
    return object.Transform().Position();
}

// The order of the stages matters. Locks are stored as indexes into `_handlers`, so handlers come
// first; barriers must have their boxes before a mesh is baked; regions must exist before handlers
// and cars can be assigned to them. A missing player, surface or mesh ends the reading with false.
bool LevelGraph::Read(engine::Runtime& runtime, const engine::TypeRegistry& types, std::string& error) {
    _runtime = &runtime;
    _types = &types;
    FieldReader fields(types);

    Player* player = runtime.FindObjectOfType<Player>();
    if (!player) {
        error = "no Player in the loaded scenes";
        return false;
    }
    auto* surface = runtime.FindObjectOfType<engine::NavMeshSurface>();
    if (!surface) {
        error = "no NavMeshSurface in the loaded scenes";
        return false;
    }
    _walkable = surface->walkableLayers;
    _obstacles = surface->obstacleLayers;
    // Starts from the navigation world's settings and then takes the walker's size, climb and
    // slope from the surface, so that the planning meshes are baked for the same walker as the
    // surface describes.
    _settings = engine::NavigationWorld::Of(runtime).BuildSettings();
    _settings.agentRadius = surface->agentRadius;
    _settings.agentHeight = surface->agentHeight;
    _settings.maxClimb = surface->maxClimb;
    _settings.maxSlope = surface->maxSlope;

    // The player's present position is only a fallback: a spawn point named by LevelLogic replaces
    // it, and all reachability is counted from there.
    _spawn = player->Owner().Transform().Position();
    if (LevelLogic* logic = runtime.FindObjectOfType<LevelLogic>())
        if (SceneObject* spawn = fields.Object(*logic, "_playerSpawnPoint")) _spawn = spawn->Transform().Position();
    const Json distance = fields.Read(*player, "_interactDistance");
    if (distance.is_number()) _interactDistance = distance.get<float>();
    const Json mask = fields.Read(*player, "_interactLayers");
    if (mask.is_number()) _interactMask = mask.get<uint32_t>();
    // Height of the camera above the player's origin, for example 1.6 when the camera is at y 1.7
    // and the player at 0.1. It is added to floor points wherever a probe is cast from a stand
    // point.
    if (player->PlayerEyesCamera())
        _eyeHeight = player->PlayerEyesCamera()->Position().y - player->Owner().Transform().Position().y;

    // Handlers first: items, doors and escapes refer to them.
    for (ItemHandler* h : runtime.FindObjectsOfType<ItemHandler>(true)) {
        GraphHandler g;
        g.handler = h;
        g.type = types.NameOf(*h);
        g.name = h->Owner().Name();
        g.needs = h->NeededItem();
        g.removesItem = h->IsNeedRemoveAfterOpen();
        // Solve passes over inactive handlers, except for the secret door's, which it takes by
        // their turn. LiveState brings this flag up to date.
        g.active = h->Owner().ActiveInHierarchy();
        g.position = AimPoint(h->Owner());
        if (auto* wall = dynamic_cast<WallBreaker*>(h)) {
            g.role = HandlerRole::Wall;
            // A usage count of zero or less still means one hit.
            g.hits = std::max(1, wall->UsageCount());
        }
        if (dynamic_cast<ItemBreaker*>(h)) {
            const Json prefab = fields.Read(*h, "_itemPrefab");
            if (prefab.is_string() && !prefab.get<std::string>().empty()) g.leavesTemplate = prefab.get<std::string>();
        }
        _handlers.push_back(std::move(g));
    }

    // Doors and their locks.
    for (Door* d : runtime.FindObjectsOfType<Door>(true)) {
        GraphBarrier b;
        b.object = &d->Owner();
        b.door = d;
        b.kind = BarrierKind::Door;
        b.name = d->Owner().Name();
        // An object in the list without an ItemHandler becomes index -1 and is dropped. A door
        // left with no locks is never shut for the planner.
        for (SceneObject* o : fields.Objects(fields.Read(*d, "_locks")))
            if (int i = HandlerIndex(o->GetComponent<ItemHandler>()); i >= 0) b.locks.push_back(i);
        _barriers.push_back(std::move(b));
    }
    // Walls to break.
    for (size_t i = 0; i < _handlers.size(); ++i) {
        if (_handlers[i].role != HandlerRole::Wall) continue;
        GraphBarrier b;
        ItemHandler* h = _handlers[i].handler.Get();
        b.object = &h->Owner();
        b.view = fields.Object(*h, "_originalView");
        b.kind = BarrierKind::Wall;
        b.name = h->Owner().Name();
        // A wall is its own lock: once its handler is used, the barrier is open.
        b.locks.push_back(int(i));
        _barriers.push_back(std::move(b));
    }
    // The escapes. The car is the constructor with part slots that is not
    // behind the secret door (sorted out once the regions are known).
    std::vector<CarConstructor*> cars = runtime.FindObjectsOfType<CarConstructor>(true);
    if (SecretDoorConstructor* s = runtime.FindObjectOfType<SecretDoorConstructor>(true)) {
        _secret = s;
        // The position in this list becomes the lock's place in the sequence: the first gets
        // secretIndex 0, the next 1. Solve accepts only the lock whose number equals the state's
        // secretIndex.
        for (SceneObject* o : fields.Objects(fields.Read(*s, "_locks")))
            if (int i = HandlerIndex(o->GetComponent<ItemHandler>()); i >= 0) {
                _handlers[size_t(i)].role = HandlerRole::SecretLock;
                _handlers[size_t(i)].secretIndex = int(_secretLocks.size());
                _secretLocks.push_back(i);
            }
        GraphBarrier b;
        b.object = &s->Owner();
        b.kind = BarrierKind::SecretDoor;
        b.name = s->Owner().Name();
        b.locks = _secretLocks;
        _secretBarrier = int(_barriers.size());
        _barriers.push_back(std::move(b));
    }
    for (size_t bi = 0; bi < _barriers.size(); ++bi) {
        GraphBarrier& b = _barriers[bi];
        for (int h : b.locks) {
            GraphHandler& gh = _handlers[size_t(h)];
            // If several barriers share a handler, the first one keeps it. Walls and secret locks
            // already have their role and keep it; only a handler still marked Other becomes a
            // door lock.
            if (gh.barrier < 0) gh.barrier = int(bi);
            if (gh.role == HandlerRole::Other) gh.role = HandlerRole::DoorLock;
        }
        ReadBarrierBox(b);
    }

    // Items: the loose ones in the scene, and the ones breakers leave.
    std::set<const Item*> placed;
    const std::vector<ItemPlacementGenerator*> generators = runtime.FindObjectsOfType<ItemPlacementGenerator>(true);
    for (ItemPlacementGenerator* gen : generators)
        for (const engine::Ref<Item>& it : gen->Items()) placed.insert(it.Get());
    // An item in the player's hand when the graph is read is left out of the list, since it is not
    // lying anywhere to be fetched.
    Item* held = player->GetComponent<Inventory>() ? player->GetComponent<Inventory>()->Item() : nullptr;
    for (Item* it : runtime.FindObjectsOfType<Item>(true)) {
        if (it == held) continue;
        GraphItem g;
        g.item = it;
        g.id = it->KeyID();
        g.name = it->Owner().Name() == "Item" ? ItemName(it->KeyID()) : it->Owner().Name();
        g.position = AimPoint(it->Owner());
        g.placed = placed.count(it) != 0;
        _items.push_back(std::move(g));
    }
    // The generators' lists in their stored order (PlacementFor shuffles them).
    for (ItemPlacementGenerator* gen : generators) {
        Placement p;
        for (const engine::Ref<Item>& ref : gen->Items()) {
            Item* it = ref.Get();
            // An entry with no known item stays in the list as -1, because leaving it out would
            // change the length and with it the outcome of the shuffle. The loop has to run before
            // the breakers' items join `_items`: those have no Item object yet, so a null entry
            // would match one of them.
            int index = -1;
            for (size_t i = 0; i < _items.size(); ++i)
                if (_items[i].item.Get() == it) index = int(i);
            p.items.push_back(index);
        }
        // A null stash also keeps its slot, with the origin as its position, so that the stash
        // numbers and the shuffle stay unchanged.
        for (const engine::Ref<Stash>& st : gen->Stashes()) p.stashes.push_back(st ? st->Owner().Transform().Position() : Vec3(0.0f));
        _placements.push_back(std::move(p));
    }
    for (size_t i = 0; i < _handlers.size(); ++i) {
        GraphHandler& h = _handlers[i];
        if (h.leavesTemplate.empty()) continue;
        // The template's item: its Item component's ItemID.
        std::string problem;
        std::shared_ptr<const Json> tpl;
        if (auto* manager = runtime.GetModule<engine::SceneManager>())
            tpl = manager->Templates().Get(h.leavesTemplate, problem);
        // Searches the template's object tree from the root down. The ItemID may be stored as a
        // number or as a name, and if several Item components turn up, the last one visited
        // counts.
        std::function<void(const Json&)> look = [&](const Json& o) {
            if (!o.is_object()) return;
            if (o.contains("components"))
                for (const Json& c : o["components"])
                    if (c.value("type", "") == "Item" && c.contains("fields") && c["fields"].contains("_itemID")) {
                        const Json& id = c["fields"]["_itemID"];
                        int64_t value = 0;
                        if (id.is_number_integer()) value = id.get<int64_t>();
                        else if (id.is_string()) types.EnumValue(typeid(ItemID), id.get<std::string>(), value);
                        h.leaves = ItemID(value);
                    }
            if (o.contains("children"))
                for (const Json& c : o["children"]) look(c);
        };
        if (tpl) look(*tpl);
        // This entry stands for an item that does not exist yet, so `item` stays null and
        // `breaker` names the handler that must be used first. It lies where the handler is, and
        // it counts as unavailable until then.
        GraphItem g;
        g.id = h.leaves;
        g.name = h.leavesTemplate;
        g.position = h.position;
        g.breaker = int(i);
        _items.push_back(std::move(g));
    }

    for (HidePlace* p : runtime.FindObjectsOfType<HidePlace>(true)) {
        GraphHidePlace g;
        g.place = p;
        g.position = AimPoint(p->Owner());
        // A hide place without an enter or out point uses its aim point for both the walk in and
        // the way back.
        g.enter = p->enterPlace ? p->enterPlace->Position() : g.position;
        g.out = p->outPlace ? p->outPlace->Position() : g.position;
        _hidePlaces.push_back(g);
    }

    const int scene = player->Owner().Scene();
    for (engine::Collider* c : runtime.FindObjectsOfType<engine::Collider>())
        if (c->Owner().Scene() == scene && IsNoisyBody(*c)) _noisy.push_back(c);

    // The meshes: every barrier standing for the regions, the shut ones for walking.
    std::vector<bool> all(_barriers.size(), true);
    // With every barrier shut the floor falls into separate pieces, which become the regions. The
    // second bake, with all of them open, is needed only by FindRegions to check that each doorway
    // can really be walked through, and is not kept.
    _regionMesh = Bake(all, error);
    if (!_regionMesh) return false;
    std::shared_ptr<engine::NavMesh> open = Bake(std::vector<bool>(_barriers.size(), false), error);
    if (!open) return false;
    FindRegions(*open);
    // With an empty position list the items stay where they were read, and no handler is used, so
    // each barrier that has locks starts shut.
    GraphState start = InitialState({});
    _walkShut = ShutSet(start);
    _walkMesh = Bake(_walkShut, error, true);
    if (!_walkMesh) return false;

    // A hidden handler cannot be hit yet: what lies at its place stands in for it.
    for (const GraphHandler& h : _handlers)
        _handlerRegions.push_back(RegionsReaching(h.position, h.handler && h.active ? &h.handler->Owner() : nullptr));

    // The car and the way out behind the secret door.
    std::vector<bool> beyondSecret(size_t(_regionCount), false);
    if (_secretBarrier >= 0) {
        // Pretends that every handler has been used and then holds the secret door closed. A side
        // of the door that still cannot be reached lies behind it, and the seed of that region is
        // the first choice for the exit point.
        GraphState open = start;
        std::fill(open.used.begin(), open.used.end(), true);
        const std::vector<bool> without = ReachableRegions(_spawnRegion, open, _secretBarrier);
        const GraphBarrier& b = _barriers[size_t(_secretBarrier)];
        for (int side : {b.regionA, b.regionB})
            if (side >= 0 && !without[size_t(side)]) {
                beyondSecret[size_t(side)] = true;
                _secretExit = _regionSeeds[size_t(side)];
                // The exit point: a floor point a little past the door on that side.
                const Vec3 past = b.centre + b.normal * (side == b.regionA ? -1.5f : 1.5f);
                engine::NavMeshHit hit;
                // FindRegions puts region A on the side against the normal, hence the negative
                // offset for it. The sampled point replaces the seed only if it belongs to the
                // expected region; with a wall close behind the door the search could otherwise
                // settle on the near side.
                if (_regionMesh->SamplePosition(past, 1.5f, &hit) && RegionOf(hit.position) == side)
                    _secretExit = hit.position;
            }
        // Everything reachable only through the secret door counts as beyond it.
        std::vector<bool> with = ReachableRegions(_spawnRegion, open);
        for (int r = 0; r < _regionCount; ++r)
            if (with[size_t(r)] && !without[size_t(r)]) beyondSecret[size_t(r)] = true;
    }
    for (CarConstructor* c : cars) {
        const std::vector<Reach> regions = RegionsReaching(AimPoint(c->Owner()), nullptr);
        const bool behind = !regions.empty() && std::all_of(regions.begin(), regions.end(), [&](const Reach& e) {
            return beyondSecret[size_t(e.region)];
        });
        if (behind) {
            if (!_secretWinObject) _secretWinObject = &c->Owner();
            continue;
        }
        // The first constructor that is not behind the secret door becomes the car; further ones
        // are ignored.
        if (_car) continue;
        _car = c;
        for (SceneObject* o : fields.Objects(fields.Read(*c, "_locks")))
            if (int i = HandlerIndex(o->GetComponent<ItemHandler>()); i >= 0) {
                _carLocks.push_back(i);
                // A lock that also belongs to the secret door keeps that role, since Solve needs
                // it to enforce the sequence. A door lock or other handler becomes a car part.
                if (_handlers[size_t(i)].role != HandlerRole::SecretLock) _handlers[size_t(i)].role = HandlerRole::CarPart;
            }
    }
    return true;
}

int LevelGraph::HandlerIndex(const ItemHandler* handler) const {
    // Without this test a null argument would match an entry whose handler no longer exists,
    // because its reference reads as null too.
    if (!handler) return -1;
    for (size_t i = 0; i < _handlers.size(); ++i)
        if (_handlers[i].handler.Get() == handler) return int(i);
    return -1;
}

// The box the barrier's solid colliders fill, in the frame of its object's
// rotation; the doorway's normal is its thinner horizontal axis.
void LevelGraph::ReadBarrierBox(GraphBarrier& b) const {
    SceneObject* o = b.object.Get();
    if (!o) return;
    std::vector<const engine::Collider*> colliders;
    CollidersIn(*o, colliders);
    if (SceneObject* view = b.view.Get()) CollidersIn(*view, colliders);
    // A door's own lock handlers (padlocks hanging on it) are not part of the leaf.
    colliders.erase(std::remove_if(colliders.begin(), colliders.end(),
                                   [&](const engine::Collider* c) {
                                       // For a wall the handler is on the barrier's own object, so
                                       // the filter would throw away the whole wall; that is why
                                       // walls are exempt.
                                       const ItemHandler* h = c->Owner().GetComponentInParent<ItemHandler>();
                                       return h && b.kind != BarrierKind::Wall;
                                   }),
                    colliders.end());
    const engine::Quat q = o->Transform().Rotation();
    const engine::Quat inv = glm::inverse(q);
    const Vec3 origin = o->Transform().Position();
    Vec3 lo(1e9f), hi(-1e9f);
    for (const engine::Collider* c : colliders)
        for (const Vec3& p : Corners(*c)) {
            // Undoing only the position and rotation, not the scale, leaves the box in metres
            // along the object's own axes. A door standing at an angle so keeps a tight box, which
            // a world-aligned one would not give.
            const Vec3 local = inv * (p - origin);
            lo = glm::min(lo, local);
            hi = glm::max(hi, local);
        }
    // Still true when there was no collider to measure: a box 1 m wide, 2 m high and 0.1 m thick
    // then stands in for the barrier.
    if (lo.x > hi.x) {
        lo = Vec3(-0.5f, 0.0f, -0.05f);
        hi = Vec3(0.5f, 2.0f, 0.05f);
    }
    b.rotation = q;
    b.centre = origin + q * ((lo + hi) * 0.5f);
    b.halfSize = (hi - lo) * 0.5f;
    const Vec3 axisX = q * engine::math::Right, axisZ = q * engine::math::Forward;
    // A leaf with half sizes 0.45 in x and 0.04 in z has its normal along z. The normal is
    // flattened because side points are looked for along the floor, and when the axis is close to
    // vertical nothing is left of it, so Forward is used instead.
    Vec3 n = b.halfSize.x < b.halfSize.z ? axisX : axisZ;
    n.y = 0.0f;
    b.normal = glm::length(n) > 1e-4f ? glm::normalize(n) : engine::math::Forward;
}

// Expects one entry in `shut` per barrier. The mesh is returned and not stored, so Refresh can
// keep the old one when a bake fails; null comes with a message in `error`.
std::shared_ptr<engine::NavMesh> LevelGraph::Bake(const std::vector<bool>& shut, std::string& error,
                                                  bool withOpenLeaves) const {
    // The barriers' own colliders stay out of the geometry; the shut ones come back as blocking boxes.
    std::set<const engine::Collider*> barrierColliders;
    for (const GraphBarrier& b : _barriers) {
        std::vector<const engine::Collider*> cs;
        if (SceneObject* o = b.object.Get()) CollidersIn(*o, cs);
        if (SceneObject* v = b.view.Get()) CollidersIn(*v, cs);
        barrierColliders.insert(cs.begin(), cs.end());
    }
    engine::NavMeshGeometry geometry;
    const Player* player = _runtime->FindObjectOfType<Player>();
    const int scene = player ? player->Owner().Scene() : -1;
    for (engine::Collider* c : _runtime->FindObjectsOfType<engine::Collider>()) {
        // Things with a rigidbody can be moved and characters walk about, so neither is baked as
        // fixed geometry. Noisy bodies come back further down, as boxes where they stand now.
        if (c->isTrigger || !c->IsLive() || c->AttachedRigidbody() || dynamic_cast<engine::CharacterController*>(c))
            continue;
        if (scene >= 0 && c->Owner().Scene() != scene) continue;
        if (barrierColliders.count(c)) continue;
        const int layer = c->Layer();
        const bool walk = _walkable.Contains(layer), block = _obstacles.Contains(layer);
        if (!walk && !block) continue;
        engine::NavMeshSceneSource::AddCollider(*c, walk, geometry);
    }
    for (size_t i = 0; i < _barriers.size(); ++i) {
        // In the walk mesh, shut means locked. A closed door whose locks are all used adds no box,
        // so paths lead through it and the door has to be opened on the way.
        if (!shut[i]) continue;
        const GraphBarrier& b = _barriers[i];
        Vec3 half = b.halfSize;
        // Thin leaves still fill a voxel; down to the floor and up to head height.
        half.x = std::max(half.x, 0.08f);
        half.z = std::max(half.z, 0.08f);
        Vec3 centre = b.centre;
        // The box starts 0.3 m below the barrier and is at least 2.2 m high, so no floor remains
        // above or below it. Centre y 0.5 with half height 0.5 gives bottom -0.3 and top 1.9,
        // although the barrier ends at 1.0.
        const float bottom = centre.y - half.y - 0.3f, top = std::max(centre.y + half.y, bottom + 2.2f);
        centre.y = (bottom + top) * 0.5f;
        half.y = (top - bottom) * 0.5f;
        geometry.AddBox(centre, half, b.rotation, false);
    }
    // Open leaves stand where they swung to: the way goes round them.
    if (withOpenLeaves)
        for (const GraphBarrier& b : _barriers) {
            const Door* d = b.door.Get();
            if (b.kind != BarrierKind::Door || !d || !d->IsOpen() || d->InProcess()) continue;
            // Measured on a copy, because the stored box must go on describing the closed leaf:
            // the regions and the blocking box depend on it. A leaf still swinging is skipped
            // above, as its place is about to change.
            GraphBarrier now = b;
            ReadBarrierBox(now);
            Vec3 half = now.halfSize;
            half.x = std::max(half.x, 0.05f);
            half.z = std::max(half.z, 0.05f);
            geometry.AddBox(now.centre, half, now.rotation, false);
        }
    // The walk goes round noisy loose things where they stand now, with room
    // to spare: a path along an obstacle's edge brushes it.
    if (withOpenLeaves)
        for (const auto& c : _noisy) {
            if (!c || !c->IsLive()) continue;
            Vec3 lo(1e9f), hi(-1e9f);
            for (const Vec3& p : Corners(*c)) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            // The margin is added on each side in x and z only: a bucket 0.4 m wide blocks 0.9 m.
            // The baked walker radius comes on top of that.
            const Vec3 margin(kNoisyMargin, 0.0f, kNoisyMargin);
            geometry.AddBox((lo + hi) * 0.5f, (hi - lo) * 0.5f + margin, engine::math::Identity(), false);
        }
    auto mesh = engine::NavMeshBuilder::BakeUncached(geometry, _settings);
    if (!mesh) error = "the planning navmesh did not bake";
    return mesh;
}

void LevelGraph::FindRegions(const engine::NavMesh& open) {
    _regionSeeds.clear();
    _regionCount = 0;
    _reachCache.clear();
    // Asked first, with no regions known yet, so the spawn gets region 0. It is -1 if no floor is
    // found near the spawn, and then nothing counts as reachable.
    _spawnRegion = RegionOf(_spawn);
    for (GraphBarrier& b : _barriers) {
        // Half the leaf's thickness plus 0.6 m, to land on floor that is clear of the shut
        // barrier. A leaf with a thin half size of 0.04 is sampled 0.64 m to each side.
        const float reach = std::min(b.halfSize.x, b.halfSize.z) + 0.6f;
        Vec3 side[2];
        for (int s = 0; s < 2; ++s) {
            // Moved down by half the height, since the centre is halfway up the leaf and the
            // sample searches only 1 m around the point.
            side[s] = b.centre + b.normal * (s == 0 ? -reach : reach) - Vec3(0.0f, b.halfSize.y, 0.0f);
            engine::NavMeshHit hit;
            int region = -1;
            if (_regionMesh->SamplePosition(side[s], 1.0f, &hit)) region = RegionOf(hit.position);
            (s == 0 ? b.regionA : b.regionB) = region;
        }
        // Open, the doorway must join its two sides directly: furniture across it,
        // or floor that stops short, makes it no way through.
        engine::NavMeshPath path;
        // The length limit tells a doorway from a detour: with a reach of 0.64 the path must be
        // shorter than 3.28 m. A longer way between the two sides runs through some other opening.
        const bool through = open.CalculatePath(side[0], side[1], &path) &&
                             path.status == engine::NavMeshPathStatus::Complete && path.Length() < 2.0f * reach + 2.0f;
        if (!through && b.regionA >= 0 && b.regionB >= 0 && b.regionA != b.regionB) {
            b.blocked = "the floor does not pass through '" + b.name + "' at " + Fmt(b.centre) +
                        (path.status == engine::NavMeshPathStatus::Complete
                             ? " (the way round is " + std::to_string(int(path.Length())) + " m)"
                             : "");
            // Without regions the barrier joins nothing: ReachableRegions and WhyUnreachable pass
            // over it, and only the text in `blocked` still tells of it.
            b.regionA = b.regionB = -1;
        }
    }
}

// Finds a point's region by asking for a complete path from each region's first point. If there is
// none, the point itself starts a new region, which is why the const method changes the graph. The
// number of regions can therefore grow during later queries, while numbers already given stay the
// same. No floor within 1.2 m gives -1.
int LevelGraph::RegionOf(const Vec3& point) const {
    engine::NavMeshHit hit;
    if (!_regionMesh->SamplePosition(point, 1.2f, &hit)) return -1;
    auto* self = const_cast<LevelGraph*>(this);
    engine::NavMeshPath path;
    for (int r = 0; r < _regionCount; ++r) {
        // A cheap test that spares the path query when the point is the seed itself, as happens
        // when the same place is asked for again.
        if (glm::distance(_regionSeeds[size_t(r)], hit.position) < 0.05f) return r;
        if (_regionMesh->CalculatePath(_regionSeeds[size_t(r)], hit.position, &path) &&
            path.status == engine::NavMeshPathStatus::Complete)
            return r;
    }
    self->_regionSeeds.push_back(hit.position);
    return self->_regionCount++;
}

std::vector<Vec3> LevelGraph::CandidateStands(const Vec3& position, const engine::NavMesh& mesh) const {
    std::vector<Vec3> out;
    for (float radius : kStandRadii)
        for (int d = 0; d < kStandDirections; ++d) {
            // The two outer rings are turned by half a step, 22.5 degrees, so they look along
            // other lines than the inner ones and may see past an obstacle that hides the target
            // from those.
            const float a = 2.0f * engine::math::Pi * (float(d) + (radius > 1.0f ? 0.5f : 0.0f)) / kStandDirections;
            // The search starts 0.6 m below the target because targets usually hang or lie above
            // the floor, and the 1.4 m sample radius then finds the floor under a shelf as well as
            // beside a low item.
            const Vec3 p = position + Vec3(std::sin(a) * radius, -0.6f, std::cos(a) * radius);
            engine::NavMeshHit hit;
            if (!mesh.SamplePosition(p, 1.4f, &hit)) continue;
            const Vec3 eye = hit.position + Vec3(0.0f, _eyeHeight, 0.0f);
            // Measured from the eye, not from the feet. A low or high target therefore uses up
            // part of the reach, and the outer rings may yield nothing for it.
            if (glm::distance(eye, position) > _interactDistance - kReachMargin) continue;
            if (Horizontal(hit.position, position) < 0.3f) continue;  // standing on it
            bool dup = false;
            for (const Vec3& q : out) dup = dup || glm::distance(q, hit.position) < 0.15f;
            if (!dup) out.push_back(hit.position);
        }
    return out;
}

// Casts the probe from the eye towards the point and tells whether it meets the target first. If a
// different handler is in the way, its index goes to `blocker`, so the caller can treat the place
// as reachable once that handler is used; -1 means no such handler.
bool LevelGraph::ProbeReaches(const Vec3& eye, const Vec3& position, const SceneObject* target, int* blocker) const {
    if (blocker) *blocker = -1;
    Vec3 dir = position - eye;
    const float length = glm::length(dir);
    if (length < 1e-3f) return true;
    dir /= length;
    engine::RaycastHit hit;
    auto& physics = engine::PhysicsWorld::Of(*_runtime);
    // The cast runs 0.3 m past the point, since the aim is the centre of a box and the surface of
    // an uneven shape may lie behind it. Hitting nothing counts as not reached.
    if (!physics.SphereCast(eye, kProbeRadius, dir, length + 0.3f, _interactMask,
                            engine::QueryTriggerInteraction::UseGlobal, &hit))
        return false;
    // Without a target (a stash seen for another placement) an item there, or the point itself, counts.
    const bool reached = target ? IsWithin(hit.Object(), target) || (hit.collider && IsWithin(&hit.collider->Owner(), target))
                                : glm::distance(hit.point, position) < 0.15f ||
                                      (hit.collider && hit.collider->Owner().GetComponentInParent<Item>());
    if (reached) return true;
    // A handler in the way (a crate over the item, the trap holding it) may go once used.
    if (blocker && hit.collider)
        if (const ItemHandler* h = hit.collider->Owner().GetComponentInParent<ItemHandler>())
            if (!target || !IsWithin(&h->Owner(), target)) *blocker = HandlerIndex(h);
    return false;
}

// Collects from which regions a point can be probed, on the mesh with all barriers shut. One
// region may appear several times with different blockers, because a target can be open from one
// side and covered by a crate from another.
std::vector<Reach> LevelGraph::RegionsReaching(const Vec3& position, const SceneObject* target) const {
    // Positions are rounded to 5 cm for the key: 1.23 times 20 is 24.6, which becomes cell 25. The
    // target is part of it because the same place can give another answer when a certain object
    // has to be hit.
    const auto key = std::make_tuple(int(std::lround(position.x * 20)), int(std::lround(position.y * 20)),
                                     int(std::lround(position.z * 20)) * 7919 + (target ? int(target->InstanceId() % 7907) : 0));
    if (auto it = _reachCache.find(key); it != _reachCache.end()) return it->second;
    std::vector<Reach> reaches;
    for (const Vec3& stand : CandidateStands(position, *_regionMesh)) {
        int blocker = -1;
        // A stand whose probe is stopped is still kept if a handler stopped it; Usable counts such
        // an entry only once that handler has been used.
        if (!ProbeReaches(stand + Vec3(0.0f, _eyeHeight, 0.0f), position, target, &blocker) && blocker < 0) continue;
        const int r = RegionOf(stand);
        if (r < 0) continue;
        bool known = false;
        for (const Reach& e : reaches) known = known || (e.region == r && e.blocker == blocker);
        if (!known) reaches.push_back({r, blocker});
    }
    _reachCache[key] = reaches;
    return reaches;
}

// Looks for places on the live walk mesh and, unlike RegionsReaching, accepts only those from
// which the probe meets the target now and to which a complete path leads from `from`. The result
// is sorted with the best first and is empty if there is no such place.
std::vector<Vec3> LevelGraph::StandPoints(const Vec3& position, const SceneObject* target, const Vec3& from) const {
    std::vector<std::pair<float, Vec3>> ranked;
    engine::NavMeshPath path;
    const std::vector<Vec3> candidates = CandidateStands(position, *_walkMesh);
    int seen = 0;
    for (const Vec3& stand : candidates) {
        if (!ProbeReaches(stand + Vec3(0.0f, _eyeHeight, 0.0f), position, target)) continue;
        ++seen;
        if (!_walkMesh->CalculatePath(from, stand, &path) || path.status != engine::NavMeshPathStatus::Complete)
            continue;
        // Shorter walks first; a little preference for standing nearer the target.
        ranked.push_back({path.Length() + 0.5f * Horizontal(stand, position), stand});
    }
    if (ranked.empty() && std::getenv("SHUTIN_AUTOPLAY_DEBUG")) {
        std::printf("  debug: %zu stand candidates around %s, %d with a clear probe, none with a whole path\n",
                    candidates.size(), Fmt(position).c_str(), seen);
        for (size_t i = 0; i < candidates.size() && i < 4; ++i) {
            const Vec3 eye = candidates[i] + Vec3(0.0f, _eyeHeight, 0.0f);
            engine::RaycastHit hit;
            const bool any = engine::PhysicsWorld::Of(*_runtime).SphereCast(eye, kProbeRadius, glm::normalize(position - eye),
                                                                            glm::distance(eye, position) + 0.3f, _interactMask,
                                                                            engine::QueryTriggerInteraction::UseGlobal, &hit);
            std::printf("    from %s: %s at %.2f of %.2f (layer %d)\n", Fmt(candidates[i]).c_str(),
                        any && hit.collider ? hit.collider->Owner().Path().c_str() : "nothing", hit.distance,
                        glm::distance(eye, position), any && hit.collider ? hit.collider->Layer() : -1);
        }
    }
    // The score is the walk plus half the horizontal distance to the target. A 4.0 m walk ending
    // 1.5 m away scores 4.75 and loses to a 4.3 m walk ending 0.45 m away, which scores 4.525.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vec3> out;
    for (const auto& r : ranked) out.push_back(r.second);
    return out;
}

// Rebakes the walk mesh when a barrier has been unlocked, a door has opened or closed, or a noisy
// thing has moved more than 0.15 m. True means that a new mesh is in place, so paths and stand
// points taken from the old one are out of date.
bool LevelGraph::Refresh(const GraphState& state) {
    std::vector<bool> shut = ShutSet(state);
    std::vector<bool> open(_barriers.size(), false);
    for (size_t i = 0; i < _barriers.size(); ++i)
        if (const Door* d = _barriers[i].door.Get()) open[i] = d->IsOpen() && !d->InProcess();
    std::vector<Vec3> noisyAt;
    // A different count, as on a first call with noisy things present, already means a change. It
    // also guards the loop: with `moved` true the comparison is skipped, so a shorter `_noisyAt`
    // is not read past its end.
    bool moved = _noisyAt.size() != _noisy.size();
    for (size_t i = 0; i < _noisy.size(); ++i) {
        noisyAt.push_back(_noisy[i] ? _noisy[i]->Owner().Transform().Position() : Vec3(0.0f));
        moved = moved || glm::distance(noisyAt[i], _noisyAt[i]) > 0.15f;
    }
    if (shut == _walkShut && open == _walkOpen && !moved && _walkMesh) return false;
    std::string error;
    // The records are replaced only together with the mesh. If the bake fails, the old mesh stays
    // in use and the next call sees the same difference and tries again.
    if (auto mesh = Bake(shut, error, true)) {
        _walkMesh = mesh;
        _walkShut = shut;
        _walkOpen = open;
        _noisyAt = std::move(noisyAt);
        return true;
    }
    return false;
}

// Works out where the items lie for a given seed without touching the scene. Items that no
// generator lists keep their read position, and the result is indexed like `_items`, as
// InitialState expects.
std::vector<Vec3> LevelGraph::PlacementFor(uint32_t seed) const {
    std::vector<Vec3> positions;
    for (const GraphItem& i : _items) positions.push_back(i.position);
    std::mt19937 rng(seed);
    for (const Placement& p : _placements) {
        std::vector<int> items = p.items;
        std::vector<int> stashes;
        for (size_t s = 0; s < p.stashes.size(); ++s) stashes.push_back(int(s));
        // One random source serves all generators in turn, items before stashes, so changing this
        // order changes every later draw. Items shuffled to 7, 4 and stashes to 2, 0, 1 put item 7
        // in stash 2 and item 4 in stash 0; items beyond the number of stashes are not moved.
        RandomExtensions::Shuffle(rng, items);
        RandomExtensions::Shuffle(rng, stashes);
        for (size_t i = 0; i < items.size() && i < stashes.size(); ++i)
            if (items[i] >= 0) positions[size_t(items[i])] = p.stashes[size_t(stashes[i])] + Vec3(0.0f, 0.1f, 0.0f);
    }
    return positions;
}

GraphState LevelGraph::InitialState(const std::vector<Vec3>& positions) const {
    GraphState s;
    s.used.assign(_handlers.size(), false);
    s.itemAvailable.resize(_items.size());
    s.itemPosition.resize(_items.size());
    for (size_t i = 0; i < _items.size(); ++i) {
        // An item that a breaker has yet to leave cannot be fetched at the start; Solve makes it
        // available when it uses the breaker.
        s.itemAvailable[i] = _items[i].breaker < 0;
        s.itemPosition[i] = i < positions.size() ? positions[i] : _items[i].position;
    }
    return s;
}

// Reads the state from the running scene. It can add entries to `_items` but only at the end, so
// item indexes in earlier states and steps keep their meaning.
GraphState LevelGraph::LiveState() {
    Item* held = nullptr;
    if (const Player* player = _runtime->FindObjectOfType<Player>())
        if (auto* inv = player->GetComponent<Inventory>()) held = inv->Item();
    // Items that appeared since the graph was read (left by breakers).
    for (Item* it : _runtime->FindObjectsOfType<Item>()) {
        bool known = false;
        for (const GraphItem& g : _items) known = known || g.item.Get() == it;
        if (known) continue;
        GraphItem g;
        g.item = it;
        g.id = it->KeyID();
        g.name = it->Owner().Name() == "Item" ? ItemName(it->KeyID()) : it->Owner().Name();
        g.position = AimPoint(it->Owner());
        _items.push_back(std::move(g));
    }
    GraphState s;
    s.live = true;
    s.used.resize(_handlers.size());
    int used = 0;
    for (size_t i = 0; i < _handlers.size(); ++i) {
        ItemHandler* h = _handlers[i].handler.Get();
        // A handler that has been destroyed or is gone counts as used, just like an unlocked one,
        // because it no longer holds anything shut.
        s.used[i] = !h || h->IsDestroyed() || !h->IsLocked();
        used += s.used[i] ? 1 : 0;
        _handlers[i].active = h && h->Owner().ActiveInHierarchy();
    }
    // What the probe reaches changes as handlers go (a crate broken, a trap sprung).
    if (used != _cacheUsed) {
        _reachCache.clear();
        _cacheUsed = used;
    }
    s.itemAvailable.resize(_items.size());
    s.itemPosition.resize(_items.size());
    for (size_t i = 0; i < _items.size(); ++i) {
        GraphItem& g = _items[i];
        Item* it = g.item.Get();
        if (g.breaker >= 0 && !it) {
            s.itemAvailable[i] = false;  // the breaker's copy joins as an item of its own
            s.itemPosition[i] = g.position;
            continue;
        }
        s.itemAvailable[i] = it && !it->IsDestroyed() && it->Owner().ActiveInHierarchy();
        if (it == held) {
            s.heldItem = int(i);
        } else if (it) {
            g.position = AimPoint(it->Owner());
        }
        s.itemPosition[i] = g.position;
    }
    if (SecretDoorConstructor* secret = _secret.Get()) s.secretIndex = secret->LockIndex();
    return s;
}

bool LevelGraph::BarrierShut(int barrier, const GraphState& state) const {
    const GraphBarrier& b = _barriers[size_t(barrier)];
    // The secret door needs both: the sequence must have run to its end and each of its locks must
    // be used.
    if (b.kind == BarrierKind::SecretDoor) return state.secretIndex < int(_secretLocks.size()) ||
                                                   std::any_of(b.locks.begin(), b.locks.end(), [&](int h) {
                                                       return !state.used[size_t(h)];
                                                   });
    for (int h : b.locks)
        if (!state.used[size_t(h)]) return true;
    // Also the answer for a barrier without locks, which therefore never stops the planner.
    return false;
}

std::vector<bool> LevelGraph::ShutSet(const GraphState& state) const {
    std::vector<bool> shut(_barriers.size());
    for (size_t i = 0; i < _barriers.size(); ++i) shut[i] = BarrierShut(int(i), state);
    return shut;
}

// Spreads breadth first from one region through the barriers that the state leaves open.
// `closedBarrier` is held shut whatever the state says, which answers what can be had without that
// door. An invalid start gives an empty reach, not an error.
std::vector<bool> LevelGraph::ReachableRegions(int from, const GraphState& state, int closedBarrier) const {
    std::vector<bool> seen(size_t(_regionCount), false);
    if (from < 0 || from >= _regionCount) return seen;
    std::deque<int> queue{from};
    seen[size_t(from)] = true;
    while (!queue.empty()) {
        const int r = queue.front();
        queue.pop_front();
        for (size_t i = 0; i < _barriers.size(); ++i) {
            const GraphBarrier& b = _barriers[i];
            if (int(i) == closedBarrier || b.regionA < 0 || b.regionB < 0) continue;
            if (b.regionA != r && b.regionB != r) continue;
            const int other = b.regionA == r ? b.regionB : b.regionA;
            if (seen[size_t(other)] || BarrierShut(int(i), state)) continue;
            seen[size_t(other)] = true;
            queue.push_back(other);
        }
    }
    return seen;
}

// One entry is enough: its region must be reachable and the handler in front, if there is one,
// used. The size check matters because RegionOf may have added regions after `reachable` was made.
bool LevelGraph::Usable(const std::vector<Reach>& reaches, const std::vector<bool>& reachable,
                        const GraphState& state) const {
    for (const Reach& e : reaches)
        if (e.region >= 0 && e.region < int(reachable.size()) && reachable[size_t(e.region)] &&
            (e.blocker < 0 || state.used[size_t(e.blocker)]))
            return true;
    return false;
}

// The shut barriers at the edge of what is reachable, with what each needs.
// What the probe meets first on its way to `position` from the floor around it.
std::string LevelGraph::Occluder(const Vec3& position, const SceneObject* target) const {
    std::map<std::string, int> hits;
    for (const Vec3& stand : CandidateStands(position, *_regionMesh)) {
        const Vec3 eye = stand + Vec3(0.0f, _eyeHeight, 0.0f);
        engine::RaycastHit hit;
        // The tiny offset keeps the direction from being a zero vector, which could not be
        // normalised, if the eye is exactly at the point. Hits on the target itself are not
        // counted.
        if (engine::PhysicsWorld::Of(*_runtime)
                .SphereCast(eye, kProbeRadius, glm::normalize(position - eye + Vec3(1e-5f)),
                            glm::distance(eye, position) + 0.3f, _interactMask, engine::QueryTriggerInteraction::UseGlobal,
                            &hit) &&
            hit.collider && !IsWithin(&hit.collider->Owner(), target))
            ++hits[hit.collider->Owner().Path()];
    }
    std::string best;
    int most = 0;
    // The object that stops the most probes is named. On a tie the first path in alphabetical
    // order stays, since the map is sorted and only a higher count replaces it, so the message is
    // the same on each run.
    for (const auto& [path, n] : hits)
        if (n > most) {
            most = n;
            best = path;
        }
    return best;
}

// Builds the explanation from the nearest cause outwards: no floor or no clear probe around the
// target, then a handler that encloses it, then the shut barriers. Doorways that the floor does
// not pass through are put in front as a note.
std::string LevelGraph::WhyUnreachable(const std::vector<Reach>& reaches, const std::vector<bool>& reachable,
                                       const GraphState& state, const Vec3* position, const SceneObject* target) const {
    if (reaches.empty()) {
        if (position && !CandidateStands(*position, *_regionMesh).empty()) {
            const std::string in = Occluder(*position, target);
            return "the interaction probe cannot reach it from the floor around it" +
                   (in.empty() ? std::string() : " ('" + in + "' is in the way)");
        }
        return "no floor within reach of it";
    }
    std::string out;
    for (const GraphBarrier& b : _barriers)
        if (!b.blocked.empty()) out += (out.empty() ? "" : "; ") + b.blocked;
    if (!out.empty()) out += "; ";
    // Marks where the notes end. Comparing the length with it later tells whether a real cause was
    // added, and it is also where "behind" is inserted.
    const size_t notes = out.size();
    for (const Reach& e : reaches)
        if (e.blocker >= 0 && !state.used[size_t(e.blocker)] && reachable[size_t(e.region)])
            out += (out.size() == notes ? "" : "; ") + std::string("inside ") + _handlers[size_t(e.blocker)].type + " '" +
                   _handlers[size_t(e.blocker)].name + "'";
    if (out.size() != notes) return out;
    for (size_t i = 0; i < _barriers.size(); ++i) {
        const GraphBarrier& b = _barriers[i];
        if (b.regionA < 0 || b.regionB < 0 || !BarrierShut(int(i), state)) continue;
        // Only a barrier with exactly one reachable side is reported. One between two unreachable
        // regions is not the next thing to open, and one between two reachable regions keeps
        // nobody out.
        const bool edge = (reachable[size_t(b.regionA)] != reachable[size_t(b.regionB)]);
        if (!edge) continue;
        if (out.size() != notes) out += "; ";
        out += "'" + b.name + "'";
        std::string needs;
        for (int h : b.locks)
            if (!state.used[size_t(h)])
                needs += (needs.empty() ? "" : ", ") + _handlers[size_t(h)].name + " needs " +
                         ItemName(_handlers[size_t(h)].needs);
        if (!needs.empty()) out += " (" + needs + ")";
    }
    if (out.size() == notes) return out + "no way leads there";
    return out.substr(0, notes) + "behind " + out.substr(notes);
}

// Simulates the run on its own copy of the state and records one step per handler used. It never
// goes back on a choice. Without a solution the steps found so far remain in the result, and
// `problem` says what stopped it.
SolveResult LevelGraph::Solve(Route route, GraphState state, int closedBarrier) const {
    SolveResult result;
    const std::vector<int>& goal = route == Route::Car ? _carLocks : _secretLocks;
    if (route == Route::Car && !_car) {
        result.problem = "the level has no car";
        return result;
    }
    if (route == Route::Secret && (!_secret || _secretLocks.empty())) {
        result.problem = "the level has no secret door with handlers";
        return result;
    }
    const std::vector<Reach> carRegions =
        _car ? RegionsReaching(AimPoint(_car->Owner()), nullptr) : std::vector<Reach>{};
    // Live items are aimed at themselves; items placed for another seed by what lies at their stash.
    auto itemTarget = [&](int i) -> const SceneObject* {
        // In a live state the probe must hit this very item. For another placement the item is not
        // really at the stash, so no target is given and ProbeReaches accepts the point itself or
        // an item lying there.
        const Item* it = _items[size_t(i)].item.Get();
        return state.live && it ? &it->Owner() : nullptr;
    };
    auto itemRegions = [&](int i) { return RegionsReaching(state.itemPosition[size_t(i)], itemTarget(i)); };

    // Each round uses one more handler or leaves the loop, so it ends by itself after at most one
    // round more than there are handlers; the limit is a backstop.
    for (int guard = 0; guard < 1000; ++guard) {
        // Worked out anew each round, because the handler used last may have opened a barrier.
        const std::vector<bool> reach = ReachableRegions(_spawnRegion, state, closedBarrier);
        // Done?
        const bool allUsed = std::all_of(goal.begin(), goal.end(), [&](int h) { return state.used[size_t(h)]; });
        if (allUsed) {
            // If no floor was found from which the car can be probed, it is not held against the
            // route: with all parts in, it counts as solved.
            if (route == Route::Car && (Usable(carRegions, reach, state) || carRegions.empty())) {
                result.solved = true;
                return result;
            }
            if (route == Route::Secret) {
                const GraphBarrier& b = _barriers[size_t(_secretBarrier)];
                const bool through = (b.regionA >= 0 && reach[size_t(b.regionA)]) ||
                                     (b.regionB >= 0 && reach[size_t(b.regionB)]);
                if (through) {
                    result.solved = true;
                    return result;
                }
            }
        }
        // The best handler to use now: the route's own, then a barrier's lock, then any other.
        int bestH = -1, bestI = -1, bestRank = 99;
        for (size_t h = 0; h < _handlers.size(); ++h) {
            const GraphHandler& gh = _handlers[h];
            if (state.used[h]) continue;
            if (gh.role == HandlerRole::SecretLock) {
                // Secret locks are judged by their turn and not by `active`, as they may be hidden
                // until shown; any other handler must be active.
                if (gh.secretIndex != state.secretIndex) continue;
            } else if (!gh.active) {
                continue;
            }
            if (!Usable(_handlerRegions[h], reach, state)) continue;
            int item = -1;
            if (gh.needs != ItemID::Empty) {
                // The first fitting item in list order is taken. One already in hand needs no
                // reachable place, which keeps a fetched item usable wherever it was picked up.
                for (size_t i = 0; i < _items.size() && item < 0; ++i)
                    if (state.itemAvailable[i] && _items[i].id == gh.needs &&
                        (state.heldItem == int(i) || Usable(itemRegions(int(i)), reach, state)))
                        item = int(i);
                if (item < 0) continue;
            }
            const bool own = std::find(goal.begin(), goal.end(), int(h)) != goal.end();
            const int rank = own ? 0 : (gh.barrier >= 0 ? 1 : 2);
            // Only a strictly better rank replaces the choice, so equal handlers are taken in list
            // order and the plan is repeatable. A usable car part (0) goes before a padlock (1),
            // and both go before a crate that bars no way (2).
            if (rank < bestRank) {
                bestRank = rank;
                bestH = int(h);
                bestI = item;
            }
        }
        if (bestH < 0) break;
        const GraphHandler& gh = _handlers[size_t(bestH)];
        result.steps.push_back({bestH, bestI});
        state.used[size_t(bestH)] = true;
        // An item whose handler does not remove it stays available, so one tool can serve several
        // steps.
        if (bestI >= 0 && gh.removesItem) {
            state.itemAvailable[size_t(bestI)] = false;
            if (state.heldItem == bestI) state.heldItem = -1;
        }
        // Brings up the next lock of the sequence; after the last one BarrierShut can report the
        // door as open.
        if (gh.role == HandlerRole::SecretLock) ++state.secretIndex;
        // What this breaker leaves now lies at its place and can be fetched from the next round
        // on. Entries with a real Item object are not touched, as their state comes from the
        // scene.
        for (size_t i = 0; i < _items.size(); ++i)
            if (_items[i].breaker == bestH && !_items[i].item) {
                state.itemAvailable[i] = true;
                state.itemPosition[i] = gh.position;
            }
    }

    // Stuck: say what the route still needs and why it cannot be had, following
    // the locks in the way a couple of steps back.
    const std::vector<bool> reach = ReachableRegions(_spawnRegion, state, closedBarrier);
    // Handlers already described. Without it, two locks that each hide the other's key would make
    // `explain` call itself without end.
    std::set<int> explained;
    // Describes why one handler cannot be used: first whether it can be reached, then whether its
    // item can. It calls itself for the locks and breakers behind the cause, so the text leads
    // back to where the route really stops.
    std::function<std::string(int, int)> explain = [&](int h, int depth) -> std::string {
        explained.insert(h);
        const GraphHandler& gh = _handlers[size_t(h)];
        const std::string what = gh.type + " '" + gh.name + "' at " + Fmt(gh.position);
        // The locks of the shut barriers at the edge of the reachable floor, one step further back.
        auto locksInTheWay = [&]() {
            std::string out;
            // Limits how far the locks in the way are followed: the goal itself is depth 0, its
            // obstacles 1 and theirs 2. Breakers are not bound by this limit, only by `explained`.
            if (depth >= 2) return out;
            for (size_t b = 0; b < _barriers.size(); ++b) {
                const GraphBarrier& gb = _barriers[b];
                if (gb.regionA < 0 || gb.regionB < 0 || !BarrierShut(int(b), state)) continue;
                if (reach[size_t(gb.regionA)] == reach[size_t(gb.regionB)]) continue;
                for (int l : gb.locks)
                    if (!state.used[size_t(l)] && !explained.count(l)) out += " [" + explain(l, depth + 1) + "]";
            }
            return out;
        };
        if (!Usable(_handlerRegions[size_t(h)], reach, state))
            return what + " cannot be reached: " +
                   WhyUnreachable(_handlerRegions[size_t(h)], reach, state, &gh.position,
                                  gh.handler && gh.active ? &gh.handler->Owner() : nullptr) +
                   locksInTheWay();
        if (gh.needs == ItemID::Empty) return what + " is waiting for its turn";
        std::string out;
        for (size_t i = 0; i < _items.size(); ++i) {
            if (_items[i].id != gh.needs) continue;
            // An item that is used up adds nothing to the text. If every fitting item is in that
            // state, `out` stays empty and the answer is that none is left.
            if (!state.itemAvailable[i]) {
                // Made by a breaker not used yet.
                const int breaker = _items[i].breaker;
                if (breaker >= 0 && !state.used[size_t(breaker)] && !explained.count(breaker))
                    out += (out.empty() ? "" : "; ") + what + " needs " + ItemName(gh.needs) + ", which comes out of " +
                           explain(breaker, depth + 1);
                continue;
            }
            out += (out.empty() ? "" : "; ") + what + " needs " + ItemName(gh.needs) + ": '" + _items[i].name +
                   "' at " + Fmt(state.itemPosition[i]) + " cannot be reached: " +
                   WhyUnreachable(itemRegions(int(i)), reach, state, &state.itemPosition[i], itemTarget(int(i))) +
                   locksInTheWay();
        }
        return out.empty() ? what + " needs " + ItemName(gh.needs) + ", and there is none left in the level" : out;
    };
    std::string why;
    for (int h : goal) {
        if (state.used[size_t(h)]) continue;
        const GraphHandler& gh = _handlers[size_t(h)];
        // Later locks of the sequence are only waiting for the current one, so they would add
        // noise to the message and hide its cause.
        if (gh.role == HandlerRole::SecretLock && gh.secretIndex != state.secretIndex) continue;
        const bool reachable = Usable(_handlerRegions[size_t(h)], reach, state);
        if (reachable && gh.needs == ItemID::Empty) continue;
        why += (why.empty() ? "" : "; ") + explain(h, 0);
    }
    // Reached when no open goal has anything to explain, which leaves the final way to the car or
    // through the secret door as the obstacle.
    if (why.empty()) {
        if (route == Route::Car) why = "every part is in but the car cannot be reached: " +
                                       WhyUnreachable(carRegions, reach, state);
        else why = "the secret door's sequence is done but the way through it is not reachable";
    }
    result.problem = why;
    return result;
}

// The step must come from this graph, because its numbers are indexes into the graph's own lists.
// An item of -1 means that the handler is used with empty hands.
std::string LevelGraph::DescribeStep(const SolveStep& step) const {
    const GraphHandler& h = _handlers[size_t(step.handler)];
    std::string s = h.type + " '" + h.name + "'";
    if (step.item >= 0) s += " with " + ItemName(_items[size_t(step.item)].id) + " ('" + _items[size_t(step.item)].name + "')";
    return s;
}

std::string LevelGraph::Describe() const {
    std::string out;
    // Shared by all formatted lines; snprintf cuts a longer one to fit. The notes about blocked
    // doorways can be long and are appended to `out` directly.
    char line[256];
    std::snprintf(line, sizeof line, "%zu items, %zu handlers, %zu barriers, %d regions, %zu hide places, %zu noisy loose things; spawn %s in region %d\n",
                  _items.size(), _handlers.size(), _barriers.size(), _regionCount, _hidePlaces.size(), _noisy.size(),
                  Fmt(_spawn).c_str(), _spawnRegion);
    out += line;
    for (const GraphBarrier& b : _barriers) {
        std::string locks;
        for (int h : b.locks) locks += (locks.empty() ? "" : ", ") + _handlers[size_t(h)].name + "[" + ItemName(_handlers[size_t(h)].needs) + "]";
        std::snprintf(line, sizeof line, "  barrier '%s' %s at %s: regions %d | %d, locks: %s\n", b.name.c_str(),
                      b.kind == BarrierKind::Door ? "door" : b.kind == BarrierKind::Wall ? "wall" : "secret door",
                      Fmt(b.centre).c_str(), b.regionA, b.regionB, locks.empty() ? "none" : locks.c_str());
        out += line;
        if (!b.blocked.empty()) out += "    " + b.blocked + "\n";
    }
    for (size_t h = 0; h < _handlers.size(); ++h) {
        // Lists the regions from which the handler can be probed, with the handler that must go
        // first: "0,2(after Crate)" means free from region 0, and from region 2 once Crate has
        // been used.
        std::string regions;
        for (const Reach& e : _handlerRegions[h])
            regions += (regions.empty() ? "" : ",") + std::to_string(e.region) +
                       (e.blocker >= 0 ? "(after " + _handlers[size_t(e.blocker)].name + ")" : "");
        const GraphHandler& g = _handlers[h];
        std::snprintf(line, sizeof line, "  handler %s '%s' needs %s, reached from regions [%s]\n", g.type.c_str(),
                      g.name.c_str(), ItemName(g.needs).c_str(), regions.c_str());
        out += line;
    }
    return out;
}

}  // namespace autoplay
