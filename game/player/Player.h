// Player: the player character. Once per frame it runs the movement steps of
// FPSController in a fixed order, casts the interaction probe from the eye
// camera, tells the HUD what can be interacted with and acts on the interact
// button. It owns the crouch state, the hide-place state (entered and left on
// behalf of HidePlace) and the player's side of being caught by the enemy.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/scene/LayerMask.h"

class HidePlace;
class IInteractable;
class Inventory;

namespace MyFPSController {
class FPSController;
}

namespace engine {
class SceneObject;
class SceneTransform;
template <typename T> class TypeBuilder;
}  // namespace engine

class Player : public engine::Component {
public:
    const char* TypeName() const override { return "Player"; }
    static void Reflect(engine::TypeBuilder<Player>& t);

    // Set on creation; reads null once that object is destroyed (a scene unload
    // leaves none dangling), so nothing clears it by hand.
    static inline engine::Ref<Player> Instance;

    static inline engine::Event<> CrouchedEvent;
    // Also raised when the player was standing already (a catch).
    static inline engine::Event<> StandUpEvent;
    static inline engine::Event<::HidePlace*> EnteredHidePlaceEvent;
    // Raised while HidePlace still names the place; it is cleared right after.
    static inline engine::Event<> ExitedHidePlaceEvent;
    // Every frame: false, then true with the label while something is aimed at.
    static inline engine::Event<bool, const std::string&> AbilityToInteractChangedEvent;

    bool IsCrouch() const { return _isCrouch; }
    ::HidePlace* HidePlace() const { return _hidePlace.Get(); }
    engine::SceneTransform* PlayerEyesCamera() const { return _playerEyesCamera.Get(); }
    engine::SceneTransform* CameraTarget() const { return _cameraTarget.Get(); }
    bool IsGrounded() const;
    bool IsLocked() const { return _isLocked; }
    bool IsMovementLocked() const { return _lockedMovement; }

    // playerMoving is read by the enemy; the game never changes it.
    bool playerMoving = false;

    // Called by the hide place the player enters / leaves.
    void Hide(::HidePlace& hidePlace);
    void Unhide();
    // The course of a catch by the enemy, states 1 to 4.
    void CatchPlayer(int state);
    // The drop button.
    void DropItem();
    // The crouch button: toggles crouching, not while airborne or hidden.
    void SetCrouch();
    // The unhide button: leaves the hide place the player is in.
    void OnHidePlaceExit();
    // What the interaction probe finds now (null: nothing interactable in
    // reach); the HUD's interact icon asks it too.
    IInteractable* Probe() const;
    float InteractDistance() const { return _interactDistance; }
    uint32_t InteractLayers() const { return _interactLayers.value; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void InteractionStep();
    void Crouch();
    void StandUp(bool checkHeadroom);
    void ReleaseHidePlace();

    bool _isLocked = false;
    bool _lockedMovement = false;
    // Active exactly in dark mode.
    engine::Ref<engine::SceneObject> _flashLight;
    // Pitch pivot of the view.
    engine::Ref<engine::SceneTransform> _cameraTarget;
    // It must be the camera: origin and direction of the probe and of a throw.
    engine::Ref<engine::SceneTransform> _playerEyesCamera;
    float _interactDistance = 2.0f;
    engine::LayerMask _interactLayers;

    MyFPSController::FPSController* _fpsController = nullptr;  // on this object
    Inventory* _inventory = nullptr;  // on this object
    bool _isCrouch = false;
    engine::Ref<::HidePlace> _hidePlace;
};
