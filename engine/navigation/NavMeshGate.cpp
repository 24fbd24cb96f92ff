/*
 * Connects a gate component to the NavigationWorld, which does the actual opening and closing of
 * polygons. Enabling registers the gate; disabling, destroying and destruction all end in the same
 * Leave call, which clears the world pointer so that repeats do nothing. Between those points,
 * state changes are passed on at once.
 */
#include "engine/navigation/NavMeshGate.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

NavMeshGate::~NavMeshGate() { Leave(); }

void NavMeshGate::Reflect(TypeBuilder<NavMeshGate>& t) {
    t.Field("center", &NavMeshGate::center);
    t.Field("size", &NavMeshGate::size);
    t.Field("open", &NavMeshGate::open);
    t.Method("SetOpen", &NavMeshGate::SetOpen);
}

void NavMeshGate::SetOpen(bool value) {
    open = value;
    // While unregistered, the gate just stores the value.
    if (_world) _world->SyncGate(*this);
}

bool NavMeshGate::IsBaked() const {
    // A disabled gate holds no world pointer, so the module is looked up instead and may be
    // absent.
    const NavigationWorld* world = _world ? _world : GetRuntime().GetModule<NavigationWorld>();
    if (!world || !world->Mesh()) return false;
    return world->Mesh()->GatePolygonCount(world->GateNumber(Owner())) > 0;
}

std::vector<Vec3> NavMeshGate::WorldCorners() const {
    const Mat4& toWorld = Transform().LocalToWorldMatrix();
    const Vec3 half = glm::abs(size) * 0.5f;
    std::vector<Vec3> corners;
    // The bits of i choose the signs of x, y and z: i = 5 gives +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        corners.push_back(Vec3(toWorld * Vec4(center + corner, 1.0f)));
    }
    return corners;
}

void NavMeshGate::OnEnable() {
    _world = &NavigationWorld::Of(GetRuntime());
    _world->RegisterGate(*this);
}

void NavMeshGate::OnDisable() { Leave(); }

void NavMeshGate::OnDestroy() { Leave(); }

void NavMeshGate::Leave() {
    if (_world) _world->UnregisterGate(*this);
    _world = nullptr;
}

}  // namespace engine
