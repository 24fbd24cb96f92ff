/*
 * Exposes a surface's settings to reflection and runs its bake through the runtime's
 * NavigationWorld. Bake first writes the agent settings into the world, because BakeFromScene
 * reads them from there, then bakes only the owner's scene and logs the time taken.
 */
#include "engine/navigation/NavMeshSurface.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
    t.Field("walkableLayers", &NavMeshSurface::walkableLayers);
    t.Field("obstacleLayers", &NavMeshSurface::obstacleLayers);
    t.Field("agentRadius", &NavMeshSurface::agentRadius);
    t.Field("agentHeight", &NavMeshSurface::agentHeight);
    t.Field("maxClimb", &NavMeshSurface::maxClimb);
    t.Field("maxSlope", &NavMeshSurface::maxSlope);
    t.Method("Bake", &NavMeshSurface::Bake);
}

bool NavMeshSurface::Bake() {
    NavigationWorld& world = NavigationWorld::Of(GetRuntime());
    // Starts from the world's current settings so that the fields not set here keep their values.
    // The result is stored back and also applies to later bakes by other callers.
    NavMeshBuildSettings settings = world.BuildSettings();
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    settings.maxClimb = maxClimb;
    settings.maxSlope = maxSlope;
    world.SetBuildSettings(settings);
    const auto start = std::chrono::steady_clock::now();
    // Holds the latest attempt only: a failed rebake makes Baked() false.
    _baked = world.BakeFromScene(GetRuntime(), walkableLayers, obstacleLayers, Owner().Scene());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", ms);
    if (_baked) Log::Info("NavMeshSurface: baked " + Owner().Name() + " in " + text + " ms");
    else Log::Error("NavMeshSurface: the bake of " + Owner().Name() + " failed");
    return _baked;
}

}  // namespace engine
