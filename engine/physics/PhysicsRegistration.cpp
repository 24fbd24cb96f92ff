/*
 * Ties component classes to their scene names, one call per type: the template argument picks the
 * C++ class and the string gives the name, so a further physics component needs its own line here
 * and its own include above.
 */
#include "engine/physics/PhysicsRegistration.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsLayerSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& types) {
    types.Register<BoxCollider>("BoxCollider");
    types.Register<SphereCollider>("SphereCollider");
    types.Register<CapsuleCollider>("CapsuleCollider");
    types.Register<MeshCollider>("MeshCollider");
    types.Register<Rigidbody>("Rigidbody");
    types.Register<CharacterController>("CharacterController");
    types.Register<PhysicsLayerSettings>("PhysicsLayerSettings");
}

}  // namespace engine
