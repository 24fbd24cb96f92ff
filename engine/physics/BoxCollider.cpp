/*
 * Publishes the box's two editable values by name and copies them, still unscaled, into the
 * description the physics world builds from.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>();
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

}  // namespace engine
