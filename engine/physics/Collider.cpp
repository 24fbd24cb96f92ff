#include "engine/physics/Collider.h"

#include <typeinfo>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
}

// The physics world asks this of every collider at every step: a type
// comparison (Rigidbody is final) instead of a dynamic cast per component.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const SceneTransform* t = &Transform(); t; t = t->Parent()) {
        for (const auto& c : t->Owner().Components()) {
            const Component& component = *c;
            if (typeid(component) != typeid(Rigidbody)) continue;
            auto* rb = static_cast<Rigidbody*>(c.get());
            if (rb->IsLive() && !rb->IsDestroyed()) return rb;
        }
    }
    return nullptr;
}

SceneObject& Collider::BodyObject() const {
    Rigidbody* rb = AttachedRigidbody();
    return rb ? rb->Owner() : Owner();
}

int Collider::Layer() const { return Owner().Layer(); }

void Collider::OnEnable() {
    _world = &PhysicsWorld::Of(GetRuntime());
    _world->Register(*this);
}

void Collider::OnFieldsChanged() {
    if (_world && _proxy) _world->ColliderChanged(*this);
}

void Collider::OnDisable() {
    if (_world) _world->Unregister(*this);
}

}  // namespace engine
