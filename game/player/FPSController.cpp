/*
 * Turns input vectors into body movement and view rotation. GroundedCheck sets the flag that
 * JumpAndGravity uses to hold or build up the fall speed, and Move combines that speed with the
 * walk in one controller call. CameraRotation turns the body, which sets the axes the next Move
 * walks along. Crouching and standing both go through SetHeight, which relies on the standing
 * height and camera offset measured in Start.
 */
#include "game/player/FPSController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/player/CustomInputs.h"
#include "game/player/Player.h"
#include "game/settings/Settings.h"

namespace MyFPSController {

void FPSController::Reflect(engine::TypeBuilder<FPSController>& t) {
    t.Field("_moveSpeed", &FPSController::_moveSpeed);
    t.Field("_crouchSpeed", &FPSController::_crouchSpeed);
    t.Field("_rotationSpeed", &FPSController::_rotationSpeed);
    t.Field("_crouchHeight", &FPSController::_crouchHeight);
    t.Field("_groundedOffset", &FPSController::_groundedOffset);
    t.Field("_groundedRadius", &FPSController::_groundedRadius);
    t.Field("_groundLayers", &FPSController::_groundLayers);
    t.Field("_topClamp", &FPSController::_topClamp);
    t.Field("_bottomClamp", &FPSController::_bottomClamp);
}

void FPSController::Awake() {
    _characterController = GetComponent<engine::CharacterController>();
    _player = GetComponent<Player>();
    _cameraTarget = _player ? _player->CameraTarget() : nullptr;
    if (!_characterController) engine::Log::Error("FPSController on '" + Owner().Path() + "' has no CharacterController");
}

// The stored pitch is kept: the next look step turns the pivot back to it.
void FPSController::OnEnable() {
    if (_cameraTarget) _cameraTarget->SetLocalRotation(engine::math::Identity());
}

void FPSController::Start() {
    // Looked up here and not in Awake, because the input reader may not have been created yet at
    // that point.
    _input = CustomInputs::Instance.Get();
    if (_characterController) {
        _normalHeight = _characterController->height;
        _characterController->center = engine::Vec3(0.0f, _normalHeight * 0.5f, 0.0f);
    }
    // With a height of 2.0 and the pivot at 1.8 the offset is 0.2, so crouching to 1.2 puts the
    // pivot at 1.0.
    _cameraOffsetY = _normalHeight - (_cameraTarget ? _cameraTarget->LocalPosition().y : 0.0f);
}

void FPSController::GroundedCheck() {
    const engine::Vec3 p = Transform().Position();
    // Subtracting the default offset of -0.14 raises the centre 0.14 above the feet; with radius
    // 0.25 the sphere reaches 0.11 below them.
    const engine::Vec3 center(p.x, p.y - _groundedOffset, p.z);
    _isGrounded = engine::PhysicsWorld::Of(GetRuntime())
                      .CheckSphere(center, _groundedRadius, _groundLayers.value, engine::QueryTriggerInteraction::Ignore);
}

// No jumping; the fall speed has no cap (gravity is negative, so the
// terminal-velocity test always passes while falling).
void FPSController::JumpAndGravity() {
    // On the ground the fall speed is reset to a small downward value instead of zero, which keeps
    // the capsule pressed down and stops speed building up while standing.
    if (_isGrounded && _verticalVelocity < 0.0f) _verticalVelocity = -2.0f;
    if (_verticalVelocity < _terminalVelocity) _verticalVelocity += _gravity * Time().DeltaTime();
}

// The vertical velocity is applied only here: while walking is locked (a
// hidden player) the character neither walks nor falls.
void FPSController::Move() {
    if (_input) _input->ReadMove();
    const engine::Vec2 m = _input ? _input->Move() : engine::Vec2(0.0f);
    float targetSpeed = _player && _player->IsCrouch() ? _crouchSpeed : _moveSpeed;
    if (glm::dot(m, m) < 1e-10f) targetSpeed = 0.0f;
    // The direction is normalised below, so the stick's deflection counts only here: half
    // deflection at move speed 4 gives 2.
    _speed = targetSpeed * glm::length(m);

    const engine::Vec3 direction =
        engine::math::Normalize(Transform().Right() * m.x + Transform().Forward() * m.y);
    const float dt = Time().DeltaTime();
    if (_characterController)
        _characterController->Move(direction * (_speed * dt) + engine::Vec3(0.0f, _verticalVelocity, 0.0f) * dt);
}

// Look input is a drag amount per frame, so it is not scaled by frame time.
void FPSController::CameraRotation() {
    if (_input) _input->ReadLook();
    const engine::Vec2 l = _input ? _input->Look() : engine::Vec2(0.0f);
    const float s = Settings::Instance ? Settings::Instance->Sensitivity() : 1.0f;
    _pitch += s * l.y * _rotationSpeed;
    _rotationVelocity = s * _rotationSpeed * l.x;
    if (_pitch < -360.0f) _pitch += 360.0f;
    if (_pitch > 360.0f) _pitch -= 360.0f;
    // The wrap above removes one turn at most; this clamp sets the final limit. At pitch 87, an
    // input of 5 with both factors at 1 gives 92, which is cut to 89.
    _pitch = engine::math::Clamp(_pitch, _bottomClamp, _topClamp);

    // Pitch goes to the pivot alone, so looking up or down does not tilt the axes Move walks
    // along.
    if (_cameraTarget) _cameraTarget->SetLocalEulerAngles(engine::Vec3(_pitch, 0.0f, 0.0f));
    Transform().Rotate(engine::Vec3(0.0f, _rotationVelocity, 0.0f));
}

void FPSController::SitDown() { SetHeight(_crouchHeight); }

void FPSController::StandUp() { SetHeight(_normalHeight); }

// A false result changes nothing: the character stays crouched and the caller may try again later.
bool FPSController::TryStandUp() {
    if (Headroom() > _normalHeight) {
        StandUp();
        return true;
    }
    return false;
}

void FPSController::SetHeight(float height) {
    // The capsule changes at once while the camera glides, so collisions use the new height before
    // the view arrives.
    if (_characterController) {
        _characterController->height = height;
        _characterController->center = engine::Vec3(0.0f, height * 0.5f, 0.0f);
    }
    if (_cameraTarget) GameServices::Tweens(*this).LocalMoveY(*_cameraTarget, height - _cameraOffsetY, 0.25f);
}

float FPSController::Headroom() const {
    constexpr float maxDistance = 3.0f;
    const float radius = _characterController ? _characterController->radius : 0.5f;
    engine::RaycastHit hit;
    if (engine::PhysicsWorld::Of(GetRuntime())
            .SphereCast(Transform().Position(), radius, Transform().Up(), maxDistance, _groundLayers.value,
                        engine::QueryTriggerInteraction::Ignore, &hit))
        return hit.distance;
    // Nothing hit counts as 3 units free, so a standing height of 3 or more would never pass
    // TryStandUp.
    return maxDistance;
}

}  // namespace MyFPSController
