// Collider: the base of every shape the physics world knows (box, sphere,
// capsule, triangle mesh, and the character controller's capsule).
//
// A collider takes part in physics while it is live (enabled, its object
// active in the hierarchy). Its layer is its object's layer; the world's
// collision matrix and every query's layer mask look at it. Shapes are given
// in the object's local space and follow the object's world pose and scale.
//
// Rigid bodies: a collider belongs to the live Rigidbody on its own object or
// on its nearest ancestor (AttachedRigidbody). Solid convex colliders of a
// body form one compound shape that moves with the body. Triggers and mesh
// colliders never join the compound: they follow their own transform and
// still report the body as theirs.
//
// Designer-set values are the public fields. The world does not look at
// every collider's fields at every step: after writing a field of a live
// collider (isTrigger, a shape's size, centre, radius, height, direction, a
// mesh collider's primitive), call FieldsChanged(), and the edit is taken in
// at the next physics step. Fields written before the next step after the
// collider became live need no notice (a new collider is read whole then),
// nor do a character controller's (each Move reads them), layer changes
// (SetLayer sends the notice) or animation tracks (they send it). Moving or
// scaling an object, enabling, disabling and reparenting are seen by the very
// next query.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

template <typename T> class TypeBuilder;

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderProxy;
}

// What a collider asks the world to build, in its object's local space,
// before the object's scale is applied.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};     // box: full extents
    float radius = 0.5f; // sphere, capsule
    float height = 2.0f; // capsule: total height including both caps
    int direction = 1;   // capsule axis: 0 = X, 1 = Y, 2 = Z
    // Mesh: world-independent vertices and three indices per triangle, owned
    // by the collider; `meshVersion` changes whenever they do.
    const std::vector<Vec3>* vertices = nullptr;
    const std::vector<uint32_t>* indices = nullptr;
    uint64_t meshVersion = 0;
    bool valid = true;  // false: nothing to build (bad data, already logged)
};

class Collider : public Component {
public:
    // A trigger reports overlaps (OnTriggerEnter/Exit) and blocks nothing.
    bool isTrigger = false;

    static void Reflect(TypeBuilder<Collider>& t);
    // The live Rigidbody on this object or its nearest ancestor; null if none.
    Rigidbody* AttachedRigidbody() const;
    // The object whose components receive this collider's contacts besides
    // its own: the attached rigid body's object, or the collider's own object.
    SceneObject& BodyObject() const;
    int Layer() const;

    // The shape to build; subclasses describe themselves.
    virtual ColliderShape Shape() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    detail::ColliderProxy* _proxy = nullptr;  // owned by the world while registered
};

}  // namespace engine
