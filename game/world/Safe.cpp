/*
 * Runs the base handler's use and OnUsed() first, and only then ends the component's work, at once
 * or when the handle has turned.
 */
#include "game/world/Safe.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"

void Safe::Reflect(engine::TypeBuilder<Safe>& t) {
    t.Base<ItemHandler>();
    t.Field("_handle", &Safe::_handle);
}

void Safe::Use(Item* item) {
    ItemHandler::Use(item);
    OnUsed();
    // With no handle there is no tween to wait for, so the component is switched off here.
    if (!_handle) {
        SetEnabled(false);
        return;
    }
    _handleTween = GameServices::Tweens(*this)
                       .LocalRotate(*_handle, engine::Vec3(0.0f, 0.0f, 120.0f), 0.5f, engine::RotateMode::Shortest)
                       .SetLink(*this)
                       .OnComplete([this] { SetEnabled(false); });
}
