#include "game/enemy/IKControl.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneTransform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/Player.h"

void IKControl::Reflect(engine::TypeBuilder<IKControl>& t) { t.Field("ikActive", &IKControl::ikActive); }

void IKControl::Start() {
    animator = GetComponent<engine::Animator>();
    if (Player::Instance) lookObj = Player::Instance->CameraTarget();
}

// Full weights on every part of the look, every pass, while it is on: the
// head is pulled onto the player's eyes whatever the attack clip does.
void IKControl::OnAnimatorIK(int /*layerIndex*/) {
    if (!ikActive || !lookObj || !animator) return;
    animator->SetLookAtWeight(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    animator->SetLookAtPosition(lookObj->Position());
}
