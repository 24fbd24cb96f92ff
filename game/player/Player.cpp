/*
 * While not locked, each frame advances movement, probes along the view and turns an interact
 * press into a handler use, a pick-up or the target's own action. Hiding spans two calls made by
 * the hide place, Hide and Unhide; between them _hidePlace and _lockedMovement tell the crouch,
 * movement and catch code that the player is hidden. Catch states 1 and 3 empty the hand, free the
 * hide place and set _isLocked, which stops Update until OnDisable clears it.
 */
#include "game/player/Player.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/LevelLogic.h"
#include "game/player/CustomInputs.h"
#include "game/player/FPSController.h"
#include "game/player/IInteractable.h"
#include "game/player/Inventory.h"
#include "game/world/HidePlace.h"
#include "game/world/Item.h"
#include "game/world/ItemHandler.h"

using MyFPSController::CustomInputs;

void Player::Reflect(engine::TypeBuilder<Player>& t) {
    t.Field("_isLocked", &Player::_isLocked);
    t.Field("_lockedMovement", &Player::_lockedMovement);
    t.Field("_flashLight", &Player::_flashLight);
    t.Field("_cameraTarget", &Player::_cameraTarget);
    t.Field("_playerEyesCamera", &Player::_playerEyesCamera);
    t.Field("_interactDistance", &Player::_interactDistance);
    t.Field("_interactLayers", &Player::_interactLayers);
    t.Field("playerMoving", &Player::playerMoving);
    // Run-time state, read-only (traces and scenario conditions); a catch
    // shows in _isLocked.
    t.RunTime("HidePlace", &Player::HidePlace);
    t.RunTime("IsCrouch", &Player::IsCrouch);
    t.Method("CatchPlayer", &Player::CatchPlayer);
    t.Method("DropItem", &Player::DropItem);
    t.Method("SetCrouch", &Player::SetCrouch);
    t.Method("OnHidePlaceExit", &Player::OnHidePlaceExit);
}

// Either component may be absent, so the uses below test the pointers first.
void Player::Awake() {
    Instance = this;
    _fpsController = GetComponent<MyFPSController::FPSController>();
    _inventory = GetComponent<Inventory>();
}

// Without a difficulty manager the level counts as not dark and the flashlight goes off.
void Player::Start() {
    const bool dark = DifficultyLevelManager::Instance && DifficultyLevelManager::Instance->DarkMode();
    if (_flashLight) _flashLight->SetActive(dark);
}

bool Player::IsGrounded() const { return _fpsController && _fpsController->IsGrounded(); }

void Player::Update() {
    // The two locks differ in reach: _isLocked stops everything here, while _lockedMovement skips
    // Move alone, so a hidden player can still look around and interact.
    if (_isLocked) return;
    if (_fpsController) {
        _fpsController->GroundedCheck();
        _fpsController->JumpAndGravity();
        if (!_lockedMovement) _fpsController->Move();
        _fpsController->CameraRotation();
    }
    InteractionStep();
}

// A thin sphere along the centre of view; only the first hit counts, so a
// non-interactable object in front of an interactable one hides it.
IInteractable* Player::Probe() const {
    if (!_playerEyesCamera) return nullptr;
    const engine::Vec3 origin = _playerEyesCamera->Position();
    const engine::Vec3 direction = engine::math::Normalize(_playerEyesCamera->Forward());
    engine::RaycastHit hit;
    // The mask also decides what can block the view: an object on a layer outside _interactLayers
    // is passed through, even in front of a target.
    if (!engine::PhysicsWorld::Of(GetRuntime())
             .SphereCast(origin, 0.03f, direction, _interactDistance, _interactLayers.value,
                         engine::QueryTriggerInteraction::UseGlobal, &hit))
        return nullptr;
    engine::SceneObject* object = hit.Object();
    return object ? object->GetComponent<IInteractable>() : nullptr;
}

void Player::InteractionStep() {
    AbilityToInteractChangedEvent.Raise(false, std::string());
    IInteractable* target = Probe();
    if (!target) return;
    AbilityToInteractChangedEvent.Raise(true, target->GetLabel());

    // Asked only while something is aimed at: a press made before waits for it.
    if (!CustomInputs::Instance || !CustomInputs::Instance->GetButtonInteractDown()) return;

    // An empty hand reaches TryUse as null, so the handler decides whether it needs an item.
    // TryUse must stay first in the condition: the held item is destroyed after a successful use,
    // and then just for handlers that consume it.
    if (auto* handler = dynamic_cast<ItemHandler*>(target)) {
        ::Item* held = _inventory ? _inventory->Item() : nullptr;
        if (handler->TryUse(held) && handler->IsNeedRemoveAfterOpen() && _inventory) _inventory->RemoveItem();
    } else if (auto* item = dynamic_cast<::Item*>(target)) {
        if (_inventory) _inventory->AddItem(*item);
    } else {
        target->Interact();
    }
}

void Player::SetCrouch() {
    // IsGrounded is false without a controller, so the button then does nothing. Refusing while
    // hidden keeps the posture Hide chose until Unhide.
    if (!IsGrounded() || _hidePlace) return;
    if (_isCrouch) StandUp(true);
    else Crouch();
}

void Player::Crouch() {
    if (_fpsController) _fpsController->SitDown();
    _isCrouch = true;
    CrouchedEvent.Raise();
}

// With the headroom check a low ceiling keeps the player crouched, silently.
void Player::StandUp(bool checkHeadroom) {
    // A refused TryStandUp returns before the flag and the event, so listeners go on seeing a
    // crouched player. With no controller, the flag and event change alone.
    if (_fpsController) {
        if (checkHeadroom) {
            if (!_fpsController->TryStandUp()) return;
        } else {
            _fpsController->StandUp();
        }
    }
    _isCrouch = false;
    StandUpEvent.Raise();
}

void Player::Hide(::HidePlace& hidePlace) {
    _hidePlace = &hidePlace;
    // Keeps Move from working against the half-second tween to enterPlace.
    _lockedMovement = true;
    engine::TweenManager& tweens = GameServices::Tweens(*this);
    if (engine::SceneTransform* enter = hidePlace.enterPlace.Get()) {
        tweens.Move(Transform(), enter->Position(), 0.5f);
        tweens.Rotate(Transform(), enter->Rotation(), 0.5f);
    }
    if (_cameraTarget) tweens.LocalRotate(*_cameraTarget, engine::Vec3(0.0f), 0.5f, engine::RotateMode::Shortest);
    // Calls Crouch directly, since SetCrouch refuses once _hidePlace is set. Other postures leave
    // the crouch state alone: a player who enters one crouched also leaves it crouched.
    if (hidePlace.BodyPostureType() == ::BodyPostureType::Sitting) Crouch();
    EnteredHidePlaceEvent.Raise(&hidePlace);
}

void Player::Unhide() {
    if (!_hidePlace) return;
    // The move out comes before StandUp, so headroom is asked for with the player already at
    // outPlace. If it is refused, the player is out but still crouched.
    if (engine::SceneTransform* out = _hidePlace->outPlace.Get())
        Transform().SetPositionAndRotation(out->Position(), out->Rotation());
    if (_cameraTarget) _cameraTarget->SetLocalRotation(engine::math::Identity());
    _lockedMovement = false;
    if (_hidePlace->BodyPostureType() == ::BodyPostureType::Sitting) StandUp(true);
    ExitedHidePlaceEvent.Raise();
    _hidePlace.Reset();
}

// The place is made free again for after the respawn; the player is not moved.
void Player::ReleaseHidePlace() {
    if (!_hidePlace) return;
    // _lockedMovement is left set here, unlike in Unhide; OnDisable clears it.
    _hidePlace->EnemyPulls();
    ExitedHidePlaceEvent.Raise();
    _hidePlace.Reset();
}

// The states are independent entries and no order is checked: 1 secures the player and 2 starts
// the kill wait, while 3 does both in one call with a longer wait, 4.0 instead of 3.0. Other
// values do nothing.
void Player::CatchPlayer(int state) {
    switch (state) {
        case 1:
            if (_inventory) _inventory->DropItem();
            ReleaseHidePlace();
            _isLocked = true;
            // Skips the headroom check, which could otherwise leave a caught player crouched.
            StandUp(false);
            break;
        case 2:
            if (LevelLogic::Instance) LevelLogic::Instance->StartRoutine(LevelLogic::Instance->WaitKillAnim(3.0f));
            break;
        case 3:
            // Taken out of a hide place: the hand is inside it, behind its
            // front, where the item would be lost for good. It falls where
            // the player comes out instead.
            if (_inventory && _hidePlace && _hidePlace->outPlace)
                _inventory->DropItemAt(_hidePlace->outPlace->Position() + engine::Vec3(0.0f, 1.0f, 0.0f));
            else if (_inventory)
                _inventory->DropItem();
            _isLocked = true;
            // Must follow the drop: it clears _hidePlace, whose outPlace gives the drop position.
            // With outPlace at height 2, the item starts falling from 3.
            ReleaseHidePlace();
            StandUp(false);
            if (LevelLogic::Instance) LevelLogic::Instance->StartRoutine(LevelLogic::Instance->WaitKillAnim(4.0f));
            break;
        case 4:
            if (LevelLogic::Instance) LevelLogic::Instance->ScreenBlood(0);
            break;
        default:
            break;
    }
}

void Player::DropItem() {
    if (_inventory) _inventory->DropItem();
}

void Player::OnHidePlaceExit() {
    // The exit starts at the place, not with Unhide, because the place is what calls Unhide.
    if (_hidePlace) _hidePlace->Interact();
}

// Deactivation is how the level logic respawns a caught player.
void Player::OnDisable() {
    // No exit event is raised and _isCrouch is not touched; after catch state 1 or 3,
    // ReleaseHidePlace and StandUp have already dealt with both.
    _hidePlace.Reset();
    _isLocked = false;
    _lockedMovement = false;
    if (_cameraTarget) _cameraTarget->SetLocalRotation(engine::math::Identity());
}
