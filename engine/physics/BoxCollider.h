// BoxCollider: an oriented box in its object's local space.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

template <typename T> class TypeBuilder;

class BoxCollider : public Collider {
public:
    Vec3 center{0.0f};  // local offset of the box's centre
    Vec3 size{1.0f};    // full extents along the local axes, before scale; negative values are an error

    static void Reflect(TypeBuilder<BoxCollider>& t);
    ColliderShape Shape() const override;
    const char* TypeName() const override { return "BoxCollider"; }
};

}  // namespace engine
