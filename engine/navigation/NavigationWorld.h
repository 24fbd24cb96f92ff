// NavigationWorld: the runtime's navigation module. Holds the current navmesh,
// bakes it (with a cache of recent bakes) and moves every live NavMeshAgent
// once per physics step (see NavMeshAgent.h for the order).
//
// Typical use at level load, once the level's objects exist:
//   NavigationWorld::Of(runtime).BakeFromScene(runtime, walkable, obstacles, levelScene);
// live agents then snap onto the new mesh. Agents enabled before any mesh
// exists wait, off the mesh, until one is set.
//
// A shipped mesh (NavMeshFile.h): BakeFromScene given a file loads the mesh
// from it when the file's key matches the scene's geometry and settings, and
// bakes (saying why in the log) when it does not.
//
// Gates (NavMeshGate.h): a bake from the scene remembers which gate number
// belongs to which scene object; live gates register here and their state is
// applied to the current mesh (on a change, when a mesh is installed, and at
// the start of each physics step for fields written directly).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Module.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/scene/LayerMask.h"

namespace engine {

class NavMeshAgent;
class NavMeshGate;
class SceneObject;

class NavigationWorld : public EngineModule {
public:
    // The runtime's navigation module, added on first use.
    static NavigationWorld& Of(Runtime& runtime);

    int Order() const override { return OrderNavigation; }

    // The agent settings bakes use (a project setting).
    const NavMeshBuildSettings& BuildSettings() const { return _settings; }
    void SetBuildSettings(const NavMeshBuildSettings& settings) { _settings = settings; }

    // Bakes `geometry` with BuildSettings() (or takes the cached bake of the
    // same input) and makes it the current mesh. On failure (logged) the
    // current mesh is kept and it returns false.
    bool BakeFromGeometry(const NavMeshGeometry& geometry);
    // Collects the static colliders of `runtime` (NavMeshSceneSource: solid,
    // no rigid body, layer in a mask; only `scene` when >= 0) and bakes them
    // as above. Call it once the level's objects exist (after the scene load).
    bool BakeFromScene(const Runtime& runtime, LayerMask walkableLayers, LayerMask obstacleLayers = {},
                       int scene = -1);
    // Where the current mesh came from.
    enum class Source { None, Baked, Cached, Shipped };
    // The same, but first tries the mesh shipped in `shipped`: taken when the
    // file is sound and its key is the scene's; otherwise the scene is baked
    // (or taken from the cache) and the reason logged.
    bool BakeFromScene(const Runtime& runtime, LayerMask walkableLayers, LayerMask obstacleLayers, int scene,
                       const std::filesystem::path& shipped);
    Source LastSource() const { return _source; }
    // NavMeshBuilder::Key of the input the current mesh was made from (0 for
    // a mesh set with SetNavMesh): what a shipped file of it is keyed by.
    uint64_t MeshKey() const { return _meshKey; }
    // Replaces the current mesh (null clears it); live agents snap onto it.
    // The mesh's gates are opened and belong to no gate component.
    void SetNavMesh(std::shared_ptr<NavMesh> mesh);
    // The current mesh, or null.
    NavMesh* Mesh() const { return _mesh.get(); }
    const std::shared_ptr<NavMesh>& SharedMesh() const { return _mesh; }
    NavMeshBuilder& Builder() { return _builder; }

    // NavMesh::SamplePosition on the current mesh; false without a mesh.
    bool SamplePosition(const Vec3& point, float maxDistance, NavMeshHit* hit) const;

    // Live agents, in the order they were enabled.
    int AgentCount() const;

    // Moves every live agent by one step.
    void OnFixedStep(Runtime& runtime, float dt) override;

    // Used by NavMeshAgent when it becomes live / stops being live.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);

    // The current mesh's gate number of the gate on `object`; -1 when the
    // bake had none there (or the mesh was not baked from the scene).
    int GateNumber(const SceneObject& object) const;
    // Used by NavMeshGate: when it becomes live / stops being live (its floor
    // opens), and to apply its state to the current mesh.
    void RegisterGate(NavMeshGate& gate);
    void UnregisterGate(NavMeshGate& gate);
    void SyncGate(NavMeshGate& gate);

private:
    struct GateEntry {
        NavMeshGate* gate;
        uint64_t owner;  // InstanceId of its scene object
    };
    // Makes `mesh` current with these gate owners (by gate number) and applies the live gates.
    void Install(std::shared_ptr<NavMesh> mesh, std::vector<uint64_t> gateOwners);
    // Applies one gate's state; true when the mesh changed.
    bool Apply(const GateEntry& entry);
    void NotifyGatesChanged();

    NavMeshBuildSettings _settings;
    NavMeshBuilder _builder;
    Source _source = Source::None;
    uint64_t _meshKey = 0;
    std::shared_ptr<NavMesh> _mesh;
    // Null entries are agents that left while the list was being walked.
    std::vector<NavMeshAgent*> _agents;
    bool _stepping = false;
    std::vector<GateEntry> _gates;
    std::vector<uint64_t> _gateOwners;  // by gate number of the current mesh
};

}  // namespace engine
