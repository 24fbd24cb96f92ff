/*
 * Registers the sphere's centre and radius for reflection, and copies both unscaled into the
 * description that BuildShape later scales and turns into a Bullet shape.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>();
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

}  // namespace engine
