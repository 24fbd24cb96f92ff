/*
 * Carries a handler from locked to used. TryUse decides whether the held item fits and calls the
 * virtual Use, whose base version does the unlocking; the subclass then calls OnUsed, at once or
 * when its animation ends. IsLocked() therefore turns false before ItemUsedEvent is raised,
 * sometimes well before.
 */
#include "game/world/ItemHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClipField.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/GameServices.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsConsts.h"
#include "game/flow/LevelLogic.h"
#include "game/player/Layers.h"
#include "game/settings/Settings.h"
#include "game/world/Item.h"

void ItemHandler::Reflect(engine::TypeBuilder<ItemHandler>& t) {
    t.Field("_itemID", &ItemHandler::_itemID);
    t.Field("_itemLabel", &ItemHandler::_itemLabel);
    t.Field("_itemLabelLocalizedString", &ItemHandler::_itemLabelLocalizedString);
    t.Field("_lockInfo", &ItemHandler::_lockInfo);
    t.Field("_lockInfoLocalizedString", &ItemHandler::_lockInfoLocalizedString);
    t.Field("_analyticsName", &ItemHandler::_analyticsName);
    t.Field("_isNeedRemoveAfterOpen", &ItemHandler::_isNeedRemoveAfterOpen);
    t.Field("_isLocked", &ItemHandler::_isLocked);
    t.Field("_usedSound", &ItemHandler::_usedSound);
    t.Method("Interact", &ItemHandler::Interact);
}

// The translations replace whatever texts the scene stored in these two fields, and are fetched
// again at each enable.
void ItemHandler::OnEnable() {
    _itemLabel = GameServices::Translate(*this, _itemLabelLocalizedString);
    _lockInfo = GameServices::Translate(*this, _lockInfoLocalizedString);
}

bool ItemHandler::TryUse(Item* item) {
    // Use clears this flag, so a second call stops here and does not start the use again.
    if (!_isLocked) return false;
    if (_itemID == ItemID::Empty) {
        Use(item);
        return true;
    }
    // The null test has to come before KeyID(), because an empty hand arrives as null; it gets the
    // same hint as a wrong item.
    if (!item || item->KeyID() != _itemID) {
        if (LevelLogic::Instance) LevelLogic::Instance->ShowLockInfo(_lockInfo);
        return false;
    }
    Use(item);
    return true;
}

// The used handler moves to the layer the interaction probe ignores.
void ItemHandler::Use(Item*) {
    _itemLabel.clear();
    _isLocked = false;
    Owner().SetLayer(Layers::PlayerIgnore);
}

void ItemHandler::OnUsed() {
    if (_usedSound) {
        // With no Settings instance the sound plays at volume 1.
        const float volume = Settings::Instance ? Settings::Instance->SoundVolume() : 1.0f;
        engine::AudioSource::PlayClipAtPoint(GetRuntime(), _usedSound, Transform().Position(), volume);
    }
    ItemUsedEvent.Raise();
    Analytics::LogEvent(AnalyticsConsts::Event_LockUnlocked, _analyticsName);
}
