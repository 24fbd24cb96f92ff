/*
 * Splits a use into two stages. Use unlocks the handler and starts the flight, and the completion
 * callback of the move tween calls OnUsed, so for 0.7 s the handler is no longer locked while
 * ItemUsedEvent is still to come.
 */
#include "game/world/ItemInstaller.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/world/Item.h"

void ItemInstaller::Reflect(engine::TypeBuilder<ItemInstaller>& t) {
    t.Base<ItemHandler>();
    t.Field("_notInstalledView", &ItemInstaller::_notInstalledView);
    t.Field("_installedView", &ItemInstaller::_installedView);
    t.Field("_rateUsAfterUsed", &ItemInstaller::_rateUsAfterUsed);
}

void ItemInstaller::Use(Item* item) {
    ItemHandler::Use(item);
    // Without a view there is no flight whose end could report the use, so it is reported here;
    // the rating request is skipped on this path.
    if (!_installedView) {
        engine::Log::Error("ItemInstaller on '" + Owner().Path() + "' has no _installedView");
        OnUsed();
        return;
    }
    engine::SceneTransform& view = _installedView->Transform();
    // The part starts where the player holds it (an Empty handler may get no item).
    if (item) view.SetPositionAndRotation(item->Transform().Position(), item->Transform().Rotation());
    if (_notInstalledView) _notInstalledView->SetActive(false);
    _installedView->SetActive(true);
    engine::TweenManager& tweens = GameServices::Tweens(*this);
    // The turn takes 0.3 s of the 0.7 s flight, so the part covers the last 0.4 s already aligned
    // with its mount.
    _rotate = tweens.LocalRotate(view, engine::Vec3(0.0f), 0.3f, engine::RotateMode::Shortest);
    _move = tweens.LocalMove(view, engine::Vec3(0.0f), 0.7f).SetLink(*this).OnComplete([this] {
        OnUsed();
        if (_rateUsAfterUsed && AnalyticsManager::Instance) AnalyticsManager::Instance->TryAskRateUs();
    });
}
