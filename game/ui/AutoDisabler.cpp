/*
 * Uses a tween sequence holding a single interval as a timer that switches the owner off.
 */
#include "game/ui/AutoDisabler.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"

void AutoDisabler::Reflect(engine::TypeBuilder<AutoDisabler>& t) {
    t.Field("_disableTime", &AutoDisabler::_disableTime);
}

void AutoDisabler::OnEnable() {
    // Ends the count of an earlier enabling, which could otherwise switch the object off too soon.
    _timer.Kill();
    _timer = GameServices::Tweens(*this).Sequence().AppendInterval(_disableTime).SetLink(*this).OnComplete([this] {
        Owner().SetActive(false);
    });
}
