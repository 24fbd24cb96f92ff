// ItemHandler: a world object opened, repaired or destroyed by using the
// right item on it — a lock, a padlock, a safe, a part to install, something
// to break. Subclasses differ in what they show and do once used. Doors and
// escape constructors ask a handler whether it is still locked or listen to
// its ItemUsedEvent.
//
// The player calls TryUse with the held item (never Interact); when it
// succeeds and IsNeedRemoveAfterOpen() is set, the inventory destroys the item.
#pragma once

#include <string>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/player/IInteractable.h"
#include "game/player/ItemID.h"

class Item;

namespace engine {
template <typename T> class TypeBuilder;
}

class ItemHandler : public engine::Component, public IInteractable {
public:
    const char* TypeName() const override { return "ItemHandler"; }
    static void Reflect(engine::TypeBuilder<ItemHandler>& t);

    bool IsLocked() const { return _isLocked; }
    bool IsNeedRemoveAfterOpen() const { return _isNeedRemoveAfterOpen; }
    std::string GetLabel() override { return _itemLabel; }
    const std::string& GetLockInfo() const { return _lockInfo; }
    ItemID NeededItem() const { return _itemID; }
    // Handlers are used only through TryUse.
    void Interact() override {}

    // Uses the handler with `item` (null: empty hand). A handler that needs
    // no item (Empty) accepts any hand; otherwise the item's ID must match,
    // or the lock hint is shown. A used handler refuses silently.
    bool TryUse(Item* item);

    // Raised when the handler has been used.
    engine::Event<> ItemUsedEvent;

protected:
    void OnEnable() override;
    // Marks the handler used; subclasses extend it and call OnUsed at their moment.
    virtual void Use(Item* item);
    // Sound, event and analytics of a completed use.
    virtual void OnUsed();

    // The item this handler needs; Empty means any hand, also an empty one.
    ItemID _itemID = ItemID::Empty;
    std::string _itemLabel;
    std::string _itemLabelLocalizedString;
    std::string _lockInfo;
    std::string _lockInfoLocalizedString;
    std::string _analyticsName;
    // If this value = true, then the item is deleted after use (for example for
    // keys must be true, for hammer this value must be false).
    bool _isNeedRemoveAfterOpen = true;
    bool _isLocked = true;
    engine::SoundClipPtr _usedSound;
};
