// HidePlace: a wardrobe, bed or chest the player can hide in. Interacting
// enters it when empty and leaves it when occupied; each interaction is
// followed by 1.5 s in which further interactions are ignored. Moving the
// player and changing his posture is Player::Hide / Player::Unhide.
#pragma once

#include <string>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/player/BodyPostureType.h"
#include "game/player/IInteractable.h"

class Player;

namespace engine {
class ClipPlayer;
class SceneTransform;
template <typename T> class TypeBuilder;
}  // namespace engine

class HidePlace : public engine::Component, public IInteractable {
public:
    const char* TypeName() const override { return "HidePlace"; }
    static void Reflect(engine::TypeBuilder<HidePlace>& t);

    ::BodyPostureType BodyPostureType() const { return _bodyPostureType; }
    bool InProcess() const { return _inProcess; }
    bool CanUse() const { return _canUse; }

    std::string GetLabel() override { return ""; }
    // Enters or leaves, unless the place is still busy with the last interaction.
    void Interact() override;
    void Enter(Player& player);
    void Exit(Player& player);
    // The enemy took the player out: the place is empty and free at once.
    void EnemyPulls();

    // Player position after interact with hide place.
    engine::Ref<engine::SceneTransform> enterPlace;
    // The position the player moves to after leaving hide place.
    engine::Ref<engine::SceneTransform> outPlace;
    // The position the enemy moves to when he wants to get the player out of hide place.
    engine::Ref<engine::SceneTransform> enemyPosition;
    // Set enemy Animator int value.
    int enemyAnimationState = 0;
    // The name of the animation that will be played when the enemy removes the player from hide place.
    std::string cameraAnimationName;
    // Player camera rotation X limit (-10, 10).
    engine::Vec2 clampCameraX{-10.0f, 10.0f};
    // Player camera rotation Y limit (-10, 10).
    engine::Vec2 clampCameraY{-10.0f, 10.0f};
    // Player hiding sound.
    engine::SoundClipPtr hideSound;
    // Player leave hide place sound.
    engine::SoundClipPtr unhideSound;
    // Animation for hide place object (for example, chest cap open/close).
    engine::Ref<engine::ClipPlayer> hidePlaceAnimation;
    // Animation hide name.
    std::string hidePlaceHideAnimationName;
    // Animation unhide name.
    std::string hidePlaceUnhideAnimationName;

private:
    ::BodyPostureType _bodyPostureType = ::BodyPostureType::Standing;
    bool _canUse = true;
    bool _inProcess = false;
};
