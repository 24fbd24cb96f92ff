/*
 * Owns the current navmesh and keeps the registered gates and agents in step with it. Every new
 * mesh, whether baked, loaded or handed in, passes through Install, which sets the gates' state
 * and tells the agents. A gate is tied to its polygons by its scene object's instance id: the
 * position of that id in the owner list is the gate's number in the mesh. Each fixed step first
 * applies gate states, then steps the agents.
 */
#include "engine/navigation/NavigationWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshFile.h"
#include "engine/navigation/NavMeshGate.h"
#include "engine/navigation/NavMeshSceneSource.h"

namespace engine {

NavigationWorld& NavigationWorld::Of(Runtime& runtime) {
    if (NavigationWorld* world = runtime.GetModule<NavigationWorld>()) return *world;
    return *runtime.AddModule<NavigationWorld>();
}

bool NavigationWorld::BakeFromGeometry(const NavMeshGeometry& geometry) {
    auto mesh = _builder.Bake(geometry, _settings);
    if (!mesh) {
        Log::Error("NavigationWorld: bake failed; the current navmesh is kept");
        return false;
    }
    // SetNavMesh resets the source and key, so the real values are assigned after it. It also
    // installs no gate owners: gate volumes in hand-made geometry have no component to close them
    // and stay open.
    SetNavMesh(std::move(mesh));
    _source = _builder.LastBakeWasCached() ? Source::Cached : Source::Baked;
    _meshKey = NavMeshBuilder::Key(geometry, _settings);
    return true;
}

bool NavigationWorld::BakeFromScene(const Runtime& runtime, LayerMask walkableLayers, LayerMask obstacleLayers,
                                    int scene) {
    return BakeFromScene(runtime, walkableLayers, obstacleLayers, scene, {});
}

bool NavigationWorld::BakeFromScene(const Runtime& runtime, LayerMask walkableLayers, LayerMask obstacleLayers,
                                    int scene, const std::filesystem::path& shipped) {
    NavMeshGeometry geometry;
    const int taken = NavMeshSceneSource::Collect(runtime, walkableLayers, obstacleLayers, geometry, scene);
    if (taken == 0) {
        Log::Error("NavigationWorld: no static colliders on the walkable layers to bake");
        return false;
    }
    std::vector<const SceneObject*> gateObjects;
    NavMeshSceneSource::CollectGates(runtime, geometry, scene, &gateObjects);
    // Computed only once colliders and gates are both in the geometry, since the hash covers gate
    // volumes too. A moved gate therefore makes a shipped file's key differ.
    const uint64_t key = NavMeshBuilder::Key(geometry, _settings);
    std::shared_ptr<NavMesh> mesh;
    Source source = Source::Baked;
    // Each way the shipped file can be refused leaves the mesh null, and that alone sends control
    // to the bake below. The key is compared before the data is parsed.
    if (!shipped.empty()) {
        NavMeshFile::Contents file;
        std::string error;
        if (!NavMeshFile::Read(shipped, &file, &error)) {
            Log::Info("NavigationWorld: " + error + "; baking the scene instead");
        } else if (file.key != key) {
            Log::Info("NavigationWorld: " + shipped.string() +
                      " was baked from other geometry or settings than the scene's; baking the scene instead");
        } else if (!(mesh = NavMesh::FromData(file.data, _settings))) {
            Log::Info("NavigationWorld: " + shipped.string() + " holds no valid navmesh; baking the scene instead");
        } else {
            source = Source::Shipped;
        }
    }
    if (!mesh) {
        mesh = _builder.Bake(geometry, _settings);
        if (!mesh) {
            Log::Error("NavigationWorld: bake failed; the current navmesh is kept");
            return false;
        }
        if (_builder.LastBakeWasCached()) source = Source::Cached;
    }
    // Built in gate-number order, as CollectGates returned the objects. Ids are kept instead of
    // pointers, so nothing here refers to an object that may be destroyed later.
    std::vector<uint64_t> owners;
    for (const SceneObject* o : gateObjects) owners.push_back(o->InstanceId());
    Install(std::move(mesh), std::move(owners));
    _source = source;
    _meshKey = key;
    return true;
}

void NavigationWorld::SetNavMesh(std::shared_ptr<NavMesh> mesh) {
    _source = mesh ? Source::Baked : Source::None;
    _meshKey = 0;
    Install(std::move(mesh), {});
}

// Swaps in the mesh and its gate owners together, since gate numbers mean something only for the
// mesh they were baked into. A null mesh is allowed and clears the current one.
void NavigationWorld::Install(std::shared_ptr<NavMesh> mesh, std::vector<uint64_t> gateOwners) {
    // Compared before the move below. A cached bake can return the very object already in use, in
    // which case agents need no full reset.
    const bool changed = mesh != _mesh;
    const bool hadGates = !_gateOwners.empty();
    _mesh = std::move(mesh);
    _gateOwners = std::move(gateOwners);
    // A cached mesh may come back with gates closed by an earlier level.
    bool gatesMoved = false;
    if (_mesh) {
        // Opens every gate first, then lets registered gates close theirs, so a gate without a
        // live component ends open. The |= form does not short-circuit, so each call is made even
        // after one has reported a change.
        for (int g = 0; g < _mesh->GateCount(); ++g) gatesMoved |= _mesh->SetGateOpen(g, true);
        for (const GateEntry& e : _gates) gatesMoved |= Apply(e);
    }
    if (changed) {
        for (size_t i = 0; i < _agents.size(); ++i)
            if (_agents[i]) _agents[i]->OnNavMeshChanged();
    } else if (gatesMoved || hadGates) {
        // Same mesh object as before: agents are still told when a gate moved, or when the former
        // owner list held gates, as those may now be matched differently.
        NotifyGatesChanged();
    }
}

int NavigationWorld::GateNumber(const SceneObject& object) const {
    for (size_t g = 0; g < _gateOwners.size(); ++g)
        if (_gateOwners[g] == object.InstanceId()) return int(g);
    return -1;
}

// Pushes a gate's open field onto its baked floor. Returns false when there is no mesh or the
// gate's object has no number in it; otherwise passes on SetGateOpen's result, which callers take
// as the sign to notify agents.
bool NavigationWorld::Apply(const GateEntry& entry) {
    if (!_mesh) return false;
    for (size_t g = 0; g < _gateOwners.size(); ++g)
        if (_gateOwners[g] == entry.owner) return _mesh->SetGateOpen(int(g), entry.gate->open);
    return false;
}

void NavigationWorld::RegisterGate(NavMeshGate& gate) {
    for (const GateEntry& e : _gates)
        if (e.gate == &gate) return;
    // The owner's id is stored with the gate so that later matching needs no call on the
    // component. Applying at once lets a gate enabled after the bake shut its floor without
    // waiting for a step.
    _gates.push_back({&gate, gate.Owner().InstanceId()});
    if (Apply(_gates.back())) NotifyGatesChanged();
}

void NavigationWorld::UnregisterGate(NavMeshGate& gate) {
    auto it = std::find_if(_gates.begin(), _gates.end(), [&](const GateEntry& e) { return e.gate == &gate; });
    if (it == _gates.end()) return;
    // Copied out first, because the erase below invalidates the iterator.
    const uint64_t owner = it->owner;
    _gates.erase(it);
    // A gate that is gone blocks nothing.
    bool moved = false;
    if (_mesh)
        for (size_t g = 0; g < _gateOwners.size(); ++g)
            if (_gateOwners[g] == owner) moved |= _mesh->SetGateOpen(int(g), true);
    if (moved) NotifyGatesChanged();
}

// Applies one gate's state immediately. A gate that is not registered matches no entry, so nothing
// changes until it registers.
void NavigationWorld::SyncGate(NavMeshGate& gate) {
    for (const GateEntry& e : _gates)
        if (e.gate == &gate && Apply(e)) NotifyGatesChanged();
}

void NavigationWorld::NotifyGatesChanged() {
    // Walks by index and skips null slots: an agent that unregisters during a step leaves one
    // behind, and a callback that registers an agent may reallocate the list.
    for (size_t i = 0; i < _agents.size(); ++i)
        if (_agents[i]) _agents[i]->OnGatesChanged();
}

bool NavigationWorld::SamplePosition(const Vec3& point, float maxDistance, NavMeshHit* hit) const {
    if (!_mesh) {
        // Without a mesh the hit is still filled, with the queried point itself and false, so the
        // caller does not read stale values.
        if (hit) *hit = NavMeshHit{point, Vec3(0.0f), 0.0f, false};
        return false;
    }
    return _mesh->SamplePosition(point, maxDistance, hit);
}

int NavigationWorld::AgentCount() const {
    return int(std::count_if(_agents.begin(), _agents.end(), [](const NavMeshAgent* a) { return a != nullptr; }));
}

void NavigationWorld::OnFixedStep(Runtime& /*runtime*/, float dt) {
    // Gate fields written directly since the last step.
    bool gatesMoved = false;
    // Runs before any agent steps, so all of them move against the same gate state in this step.
    for (const GateEntry& e : _gates) gatesMoved |= Apply(e);
    if (gatesMoved) NotifyGatesChanged();
    // While this is set, Unregister nulls a slot instead of erasing it, which keeps the indices of
    // the loop below valid. With agents A, B, C, erasing A during its own step would shift B into
    // slot 0 and skip it.
    _stepping = true;
    // Agents enabled during the walk are appended and step from the next step.
    const size_t count = _agents.size();
    for (size_t i = 0; i < count; ++i)
        if (_agents[i]) _agents[i]->Step(_mesh, dt);
    _stepping = false;
    // Drops the slots nulled during the walk, now that no index into the list is in use.
    _agents.erase(std::remove(_agents.begin(), _agents.end(), nullptr), _agents.end());
}

void NavigationWorld::Register(NavMeshAgent& agent) {
    // Registering twice has no effect. An agent that left and came back within one step finds its
    // old slot null and is appended anew.
    if (std::find(_agents.begin(), _agents.end(), &agent) == _agents.end()) _agents.push_back(&agent);
}

void NavigationWorld::Unregister(NavMeshAgent& agent) {
    auto it = std::find(_agents.begin(), _agents.end(), &agent);
    if (it == _agents.end()) return;
    if (_stepping) {
        *it = nullptr;
    } else {
        _agents.erase(it);
    }
}

}  // namespace engine
