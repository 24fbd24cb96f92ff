// CapsuleCollider: a capsule along one local axis. `height` is the full
// height including both caps; a height below twice the radius gives a sphere.
// Scale: the axis component scales the height, the larger of the other two
// scales the radius.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

template <typename T> class TypeBuilder;

class CapsuleCollider : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = X, 1 = Y, 2 = Z; anything else is an error (Y is used)

    static void Reflect(TypeBuilder<CapsuleCollider>& t);
    ColliderShape Shape() const override;
    const char* TypeName() const override { return "CapsuleCollider"; }
};

}  // namespace engine
