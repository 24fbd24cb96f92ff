// NavMeshSurface: a scene's navmesh set-up as a component, so a scene file can
// say what its navmesh is made of. When the scene starts (the component's
// Start) it bakes the static colliders of its own scene (walkableLayers to walk
// on, obstacleLayers to keep away from) with its agent settings and makes the
// result the current mesh; live agents snap onto it. The scene's NavMeshGates
// are baked in as gates (NavMeshGate.h). The bake time is logged
// ("NavMeshSurface: baked <name> in <ms> ms") for load profiling.
//
// shippedMesh names a baked mesh shipped with the content (a path relative to
// the content directory, NavMeshFile.h): when its key matches this scene's
// geometry and settings it is loaded instead of baked ("NavMeshSurface:
// loaded <name> from <file> in <ms> ms"); when it does not, the log says so
// and the scene is baked as without one. The content generator writes it.
//
// Only the agent settings are here; the voxel and region settings keep the
// NavMeshBuildSettings defaults.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/LayerMask.h"

namespace engine {

template <typename T> class TypeBuilder;

class NavMeshSurface : public Component {
public:
    LayerMask walkableLayers = LayerMask::Of(0);
    LayerMask obstacleLayers{};
    float agentRadius = 0.3f;
    float agentHeight = 2.0f;
    float maxClimb = 0.35f;
    float maxSlope = 45.0f;
    std::string shippedMesh;

    static void Reflect(TypeBuilder<NavMeshSurface>& t);
    // Bakes now; false (logged) when the bake failed and the previous mesh stays.
    bool Bake();
    bool Baked() const { return _baked; }

protected:
    void Start() override { Bake(); }

private:
    bool _baked = false;
};

}  // namespace engine
