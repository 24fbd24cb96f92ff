// CarConstructor: the escape car. Its part slots are item handlers; once the
// last of them has been used (in any order) the label becomes "escape" and
// interacting with the car wins the game. The car is reachable by the
// interaction probe only after its seat is in (OnSeatInstalled, called by
// name from a scene hook such as an animation event).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/player/IInteractable.h"

class ItemHandler;

namespace engine {
template <typename T> class TypeBuilder;
}

class CarConstructor : public engine::Component, public IInteractable {
public:
    const char* TypeName() const override { return "CarConstructor"; }
    static void Reflect(engine::TypeBuilder<CarConstructor>& t);

    std::string GetLabel() override { return _itemLabel; }
    // Wins the game once every part is in; logs "Car interact" either way.
    void Interact() override;

    bool CanEscape() const { return _canEscape; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CheckLocks() const;
    void OnItemInstalled();
    // Moves the car onto the interaction layer.
    void OnSeatInstalled();

    std::vector<engine::Ref<ItemHandler>> _locks;
    std::string _itemLabel;
    std::string _itemLabelLocalizedString;
    bool _canEscape = false;
    std::vector<engine::Subscription> _subscriptions;
};
