// RegisterPhysicsTypes: registers the physics components with the scene's
// type registry under the names scenes use: "BoxCollider", "SphereCollider",
// "CapsuleCollider", "MeshCollider", "Rigidbody", "CharacterController",
// "PhysicsLayerSettings". The application calls it once at start-up, before
// loading scenes.
#pragma once

namespace engine {

class TypeRegistry;

void RegisterPhysicsTypes(TypeRegistry& types);

}  // namespace engine
