/*
 * Turns the class of whatever the player's probe finds into one InteractKind and switches the icon
 * objects to match. The probe is asked again each frame, so no target is remembered between
 * frames.
 */
#include "game/player/InteractIcon.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/IInteractable.h"
#include "game/player/Player.h"
#include "game/world/BrokenDoor.h"
#include "game/world/Door.h"
#include "game/world/HidePlace.h"
#include "game/world/Item.h"

// A new IInteractable class gets the Use icon unless a case for it is added here.
InteractKind InteractKindOf(const IInteractable* target) {
    if (!target) return InteractKind::None;
    if (dynamic_cast<const Item*>(target)) return InteractKind::Take;
    if (dynamic_cast<const Door*>(target) || dynamic_cast<const BrokenDoor*>(target)) return InteractKind::Open;
    if (dynamic_cast<const HidePlace*>(target)) return InteractKind::Hide;
    // Item handlers take the held item; the car is got into.
    return InteractKind::Use;
}

void InteractIcon::Reflect(engine::TypeBuilder<InteractIcon>& t) {
    t.Field("_takeIcon", &InteractIcon::_takeIcon);
    t.Field("_useIcon", &InteractIcon::_useIcon);
    t.Field("_openIcon", &InteractIcon::_openIcon);
    t.Field("_hideIcon", &InteractIcon::_hideIcon);
}

// A missing or deactivated player counts as aiming at nothing.
void InteractIcon::LateUpdate() {
    Player* player = Player::Instance.Get();
    Show(player && player->Owner().ActiveInHierarchy() ? InteractKindOf(player->Probe()) : InteractKind::None);
}

void InteractIcon::Show(InteractKind kind) {
    const std::pair<engine::SceneObject*, InteractKind> icons[] = {
        {_takeIcon.Get(), InteractKind::Take},
        {_useIcon.Get(), InteractKind::Use},
        {_openIcon.Get(), InteractKind::Open},
        {_hideIcon.Get(), InteractKind::Hide},
    };
    // None has no row, so it turns all four off; Open gives off, off, on, off. SetActive is called
    // just where the state differs, since this runs every frame.
    for (const auto& [icon, its] : icons)
        if (icon && icon->ActiveSelf() != (its == kind)) icon->SetActive(its == kind);
}
