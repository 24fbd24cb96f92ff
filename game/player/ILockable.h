// ILockable: an interactable that can be locked and opened with an item. No
// type implements it; item handlers offer the same operations directly.
#pragma once

#include "game/player/IInteractable.h"

class Item;

class ILockable : public IInteractable {
public:
    virtual bool IsLocked() = 0;
    virtual bool IsNeedRemoveAfterOpen() = 0;
    virtual bool TryUse(Item* item) = 0;
};
