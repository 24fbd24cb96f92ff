// Door: swings (rotates) or slides between a closed and an opened pose when
// the player interacts with it, refuses while any of its locks is locked, can
// be opened by the enemy, and shuts itself when the enemy comes near or has
// passed (its trigger volume). An occlusion portal on the door is open while
// the door is open or moving, so rooms behind closed doors are not drawn.
//
// `IsOpen` flips only when a motion has finished; requests during a motion
// are ignored.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/player/IInteractable.h"

class ItemHandler;

namespace engine {
class Collider;
class OcclusionPortal;
template <typename T> class TypeBuilder;
}  // namespace engine

class Door : public engine::Component, public IInteractable {
public:
    const char* TypeName() const override { return "Door"; }
    static void Reflect(engine::TypeBuilder<Door>& t);

    bool IsOpen() const { return _isOpen; }
    bool InProcess() const { return _inProcess; }
    // True while any handler of `_locks` is still locked.
    bool IsLocked() const { return CheckLocks(); }
    bool AutoOpen() const { return _autoOpen; }
    bool CanEnemyUnlock() const { return _canEnemyUnlock; }

    // Doors show the interaction prompt without a label.
    std::string GetLabel() override { return ""; }
    // Opens or closes the door; a locked door plays its locked sound and
    // shows its hint instead, a moving one ignores the request.
    void Interact() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool CheckLocks() const;
    // Closes an open, idle door as the enemy passes; no lock check.
    void EnemyAutoClose();
    void SetPortalState(bool state);
    void OnFinished();
    void PlaySound(const engine::SoundClipPtr& clip) const;
    static bool IsEnemy(const engine::Collider& other);

    // Rotation for rotatable = true; Else - Position.
    engine::Vec3 _openedRotation{0.0f};  // Euler degrees
    engine::Vec3 _closedRotation{0.0f};  // Euler degrees
    bool _rotatable = true;
    engine::Vec3 _openedPosition{0.0f};
    // Taken from the door's local position before the first frame.
    engine::Vec3 _closedPosition{0.0f};
    engine::SoundClipPtr _openSound;
    engine::SoundClipPtr _closeSound;
    engine::SoundClipPtr _isLockedSound;
    std::string _lockInfo;
    std::string _lockInfoLocalizedString;
    std::vector<engine::Ref<ItemHandler>> _locks;
    bool _canEnemyUnlock = false;
    // Close when the enemy enters the trigger volume.
    bool _autoCloseBefore = true;
    // Close when the enemy leaves the trigger volume.
    bool _autoCloseAfter = false;
    // The enemy may open this door.
    bool _autoOpen = false;
    float _duration = 0.5f;  // seconds, every motion
    engine::OcclusionPortal* _occlusionPortal = nullptr;  // on the same object, may be absent

    bool _isOpen = false;
    bool _inProcess = false;
    engine::Tween _motion;
};
