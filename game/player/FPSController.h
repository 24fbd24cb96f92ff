// FPSController: first-person movement on the character controller — ground
// test, gravity, walking relative to the body's facing, crouching with a
// lower capsule and a tweened camera height, the headroom test for standing
// up, and look (pitch on the camera pivot, yaw on the body). It has no frame
// hook of its own: Player calls GroundedCheck, JumpAndGravity, Move and
// CameraRotation every frame, in that order.
//
// The capsule stands on the object's origin: every height change puts its
// centre at half its height, so the origin stays at the feet.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/LayerMask.h"

class Player;

namespace engine {
class CharacterController;
class SceneTransform;
template <typename T> class TypeBuilder;
}  // namespace engine

namespace MyFPSController {

class CustomInputs;

class FPSController : public engine::Component {
public:
    const char* TypeName() const override { return "FPSController"; }
    static void Reflect(engine::TypeBuilder<FPSController>& t);

    // Result of the last ground test.
    bool IsGrounded() const { return _isGrounded; }

    void GroundedCheck();
    void JumpAndGravity();
    void Move();
    void CameraRotation();
    // Crouched capsule height, camera lowered over 0.25 s.
    void SitDown();
    // Standing capsule height, camera raised over 0.25 s.
    void StandUp();
    // Stands up only where the headroom is above the standing height.
    bool TryStandUp();

    float Pitch() const { return _pitch; }
    float Speed() const { return _speed; }
    float VerticalVelocity() const { return _verticalVelocity; }
    float NormalHeight() const { return _normalHeight; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    // Free distance above the feet along the body's up axis, at most 3.
    float Headroom() const;
    void SetHeight(float height);

    float _moveSpeed = 4.0f;
    float _crouchSpeed = 1.0f;
    // Degrees per unit of look input, before sensitivity.
    float _rotationSpeed = 1.0f;
    float _crouchHeight = 1.2f;
    // Useful for rough ground: the ground sphere's centre lies this far below the feet.
    float _groundedOffset = -0.14f;
    // Should match the radius of the character controller.
    float _groundedRadius = 0.25f;
    // Ground layers, also used for the ceiling test.
    engine::LayerMask _groundLayers;
    float _topClamp = 89.0f;
    float _bottomClamp = -89.0f;

    float _gravity = -9.81f;
    float _terminalVelocity = 53.0f;

    bool _isGrounded = false;
    float _normalHeight = 2.0f;
    // The pivot stays this far below the top of the capsule.
    float _cameraOffsetY = 0.0f;
    float _pitch = 0.0f;
    float _speed = 0.0f;
    float _rotationVelocity = 0.0f;
    float _verticalVelocity = 0.0f;

    engine::Ref<engine::SceneTransform> _cameraTarget;
    engine::CharacterController* _characterController = nullptr;  // on this object
    engine::Ref<CustomInputs> _input;
    // On this object: destroyed with it.
    Player* _player = nullptr;
};

}  // namespace MyFPSController
