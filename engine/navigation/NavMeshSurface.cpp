/*
 * Turns a scene component's settings into a navmesh bake on the runtime's NavigationWorld. Baking
 * first hands the agent settings to the world, then asks it to load the shipped mesh or bake the
 * owner's scene, and logs the outcome with the time taken.
 */
#include "engine/navigation/NavMeshSurface.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
    t.Field("walkableLayers", &NavMeshSurface::walkableLayers);
    t.Field("obstacleLayers", &NavMeshSurface::obstacleLayers);
    t.Field("agentRadius", &NavMeshSurface::agentRadius);
    t.Field("agentHeight", &NavMeshSurface::agentHeight);
    t.Field("maxClimb", &NavMeshSurface::maxClimb);
    t.Field("maxSlope", &NavMeshSurface::maxSlope);
    t.Field("shippedMesh", &NavMeshSurface::shippedMesh);
    t.Method("Bake", &NavMeshSurface::Bake);
}

bool NavMeshSurface::Bake() {
    NavigationWorld& world = NavigationWorld::Of(GetRuntime());
    // Starts from the world's current settings and replaces just the four agent values, so the
    // voxel and region values carry over. They must be set before BakeFromScene, which both bakes
    // with them and hashes them into the key a shipped file has to match.
    NavMeshBuildSettings settings = world.BuildSettings();
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    settings.maxClimb = maxClimb;
    settings.maxSlope = maxSlope;
    world.SetBuildSettings(settings);
    const auto start = std::chrono::steady_clock::now();
    // Left empty when no mesh is named, which makes BakeFromScene skip the file. Without a
    // SceneManager the name is used as a path as it stands.
    std::filesystem::path shipped;
    if (!shippedMesh.empty()) {
        const SceneManager* scenes = GetRuntime().GetModule<SceneManager>();
        shipped = scenes ? scenes->ContentDirectory() / shippedMesh : std::filesystem::path(shippedMesh);
    }
    _baked = world.BakeFromScene(GetRuntime(), walkableLayers, obstacleLayers, Owner().Scene(), shipped);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", ms);
    // The source is looked at only after a success: a failed bake returns before updating it, so
    // it would still describe the earlier mesh.
    if (_baked && world.LastSource() == NavigationWorld::Source::Shipped)
        Log::Info("NavMeshSurface: loaded " + Owner().Name() + " from " + shippedMesh + " in " + text + " ms");
    else if (_baked) Log::Info("NavMeshSurface: baked " + Owner().Name() + " in " + text + " ms");
    else Log::Error("NavMeshSurface: the bake of " + Owner().Name() + " failed");
    return _baked;
}

}  // namespace engine
