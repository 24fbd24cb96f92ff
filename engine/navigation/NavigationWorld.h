// NavigationWorld: the runtime's navigation module. Holds the current navmesh,
// bakes it (with a cache of recent bakes) and moves every live NavMeshAgent
// once per physics step (see NavMeshAgent.h for the order).
//
// Typical use at level load, once the level's objects exist:
//   NavigationWorld::Of(runtime).BakeFromScene(runtime, walkable, obstacles, levelScene);
// live agents then snap onto the new mesh. Agents enabled before any mesh
// exists wait, off the mesh, until one is set.
#pragma once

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
    // Replaces the current mesh (null clears it); live agents snap onto it.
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

private:
    NavMeshBuildSettings _settings;
    NavMeshBuilder _builder;
    std::shared_ptr<NavMesh> _mesh;
    // Null entries are agents that left while the list was being walked.
    std::vector<NavMeshAgent*> _agents;
    bool _stepping = false;
};

}  // namespace engine
