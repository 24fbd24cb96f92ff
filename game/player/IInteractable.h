// IInteractable: anything the player can aim at. The component must sit on the
// object the interaction probe reports for a hit: the object of the collider's
// rigid body, or the collider's own object when it has none.
#pragma once

#include <string>

class IInteractable {
public:
    virtual ~IInteractable() = default;
    // The player pressed interact while aiming at it.
    virtual void Interact() = 0;
    // The label the HUD shows while the player aims at it; may be empty.
    virtual std::string GetLabel() = 0;
};
