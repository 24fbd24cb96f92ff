#include "game/player/BasicRigidBodyPush.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"
#include "game/world/PushCaller.h"

void BasicRigidBodyPush::Reflect(engine::TypeBuilder<BasicRigidBodyPush>& t) {
    t.Field("_pushLayers", &BasicRigidBodyPush::_pushLayers);
    t.Field("_canPush", &BasicRigidBodyPush::_canPush);
    t.Field("_pushPower", &BasicRigidBodyPush::_pushPower);
}

// A bumped object on a push layer is shoved along the walk (not when walked
// down onto) and, if it makes a noise when bumped, makes it — also when it
// has no rigid body to push.
void BasicRigidBodyPush::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    engine::SceneObject* object = hit.Object();
    if (!_canPush || !object || !_pushLayers.Contains(object->Layer())) return;

    engine::Rigidbody* body = hit.rigidbody;
    if (body && hit.moveDirection.y >= -0.3f) {
        body->isKinematic = false;
        const engine::Vec3 push(hit.moveDirection.x, 0.0f, hit.moveDirection.z);
        body->AddForce(push * (_pushPower * 60.0f * Time().DeltaTime()), engine::ForceMode::Impulse);
    }
    if (auto* caller = object->GetComponent<PushCaller>()) caller->Push();
}
