// IControllable: a character an input adapter can drive. CharacterInputController
// drives it; no type of the game implements it.
#pragma once

#include "engine/math/Math.h"

class IControllable {
public:
    virtual ~IControllable() = default;
    virtual void Move(engine::Vec3 direction) = 0;
    virtual void Jump() = 0;
};
