/*
 * Runs inside ItemHandler::TryUse: the base Use unlocks the handler first, then the views are
 * swapped, and two tweens of equal length turn and move the installed view together. The use is
 * reported without waiting for them, so listeners of ItemUsedEvent react while the part is still
 * moving.
 */
#include "game/world/ItemBoltInstaller.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"

void ItemBoltInstaller::Reflect(engine::TypeBuilder<ItemBoltInstaller>& t) {
    t.Base<ItemHandler>();
    t.Field("_notInstalledView", &ItemBoltInstaller::_notInstalledView);
    t.Field("_installedView", &ItemBoltInstaller::_installedView);
}

void ItemBoltInstaller::Use(Item* item) {
    ItemHandler::Use(item);
    if (_notInstalledView) _notInstalledView->SetActive(false);
    if (_installedView) {
        _installedView->SetActive(true);
        engine::TweenManager& tweens = GameServices::Tweens(*this);
        engine::SceneTransform& view = _installedView->Transform();
        // A literal turn to 360 degrees: the part really spins once.
        _spin = tweens.LocalRotate(view, engine::Vec3(360.0f, 0.0f, 0.0f), 0.7f, engine::RotateMode::Full)
                    .SetEase(engine::Ease::Linear);
        _move = tweens.LocalMove(view, engine::Vec3(0.0f), 0.7f).SetEase(engine::Ease::Linear);
    }
    // Outside the view check, so a handler without an installed view still completes its use.
    OnUsed();
}
