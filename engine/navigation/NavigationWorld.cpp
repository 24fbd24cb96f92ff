#include "engine/navigation/NavigationWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshAgent.h"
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
    SetNavMesh(std::move(mesh));
    return true;
}

bool NavigationWorld::BakeFromScene(const Runtime& runtime, LayerMask walkableLayers, LayerMask obstacleLayers,
                                    int scene) {
    NavMeshGeometry geometry;
    const int taken = NavMeshSceneSource::Collect(runtime, walkableLayers, obstacleLayers, geometry, scene);
    if (taken == 0) {
        Log::Error("NavigationWorld: no static colliders on the walkable layers to bake");
        return false;
    }
    return BakeFromGeometry(geometry);
}

void NavigationWorld::SetNavMesh(std::shared_ptr<NavMesh> mesh) {
    if (mesh == _mesh) return;
    _mesh = std::move(mesh);
    for (size_t i = 0; i < _agents.size(); ++i)
        if (_agents[i]) _agents[i]->OnNavMeshChanged();
}

bool NavigationWorld::SamplePosition(const Vec3& point, float maxDistance, NavMeshHit* hit) const {
    if (!_mesh) {
        if (hit) *hit = NavMeshHit{point, Vec3(0.0f), 0.0f, false};
        return false;
    }
    return _mesh->SamplePosition(point, maxDistance, hit);
}

int NavigationWorld::AgentCount() const {
    return int(std::count_if(_agents.begin(), _agents.end(), [](const NavMeshAgent* a) { return a != nullptr; }));
}

void NavigationWorld::OnFixedStep(Runtime& /*runtime*/, float dt) {
    _stepping = true;
    // Agents enabled during the walk are appended and step from the next step.
    const size_t count = _agents.size();
    for (size_t i = 0; i < count; ++i)
        if (_agents[i]) _agents[i]->Step(_mesh, dt);
    _stepping = false;
    _agents.erase(std::remove(_agents.begin(), _agents.end(), nullptr), _agents.end());
}

void NavigationWorld::Register(NavMeshAgent& agent) {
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
