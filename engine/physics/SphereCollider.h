// SphereCollider: a sphere in its object's local space. A non-uniform scale
// uses its largest component for the radius.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

template <typename T> class TypeBuilder;

class SphereCollider : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;  // before scale; negative is an error

    static void Reflect(TypeBuilder<SphereCollider>& t);
    ColliderShape Shape() const override;
    const char* TypeName() const override { return "SphereCollider"; }
};

}  // namespace engine
