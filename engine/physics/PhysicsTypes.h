// Small value types shared by the physics components and queries.
#pragma once

#include <cstdint>

namespace engine {

// Layer masks are plain bits: layer n is (1u << n).
constexpr uint32_t AllLayers = 0xFFFFFFFFu;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  // the world's queriesHitTriggers setting (true by default)
    Ignore,     // triggers are never hit
    Collide,    // triggers are hit like solid colliders
};

// How Rigidbody::AddForce interprets its vector.
enum class ForceMode {
    Force,           // newtons, applied over the next physics step (mass matters)
    Acceleration,    // units/s², applied over the next physics step (mass ignored)
    Impulse,         // newton-seconds, an instant change of momentum (velocity += v / mass)
    VelocityChange,  // units/s, an instant change of velocity (mass ignored)
};

// Which sides of a CharacterController touched something during its last Move.
enum class CollisionFlags : uint32_t {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint32_t(a) | uint32_t(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint32_t(a) & uint32_t(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
// True when any flag of `test` is set in `flags`.
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags test) { return (uint32_t(flags) & uint32_t(test)) != 0; }

// Axes a rigid body may not move or turn along (bits, combinable).
enum RigidbodyConstraints : uint32_t {
    ConstraintsNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

}  // namespace engine
