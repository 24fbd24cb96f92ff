// IPoolable: what a pooled object could offer to hear about its own spawn and
// despawn. Declared beside the pool; no pooled object of the game uses it.
#pragma once

#include "engine/core/Event.h"

class IPoolable {
public:
    virtual ~IPoolable() = default;

    virtual engine::Event<>& SpawnedEvent() = 0;
    virtual engine::Event<>& DespawnedEvent() = 0;
    virtual void Spawn() = 0;
    virtual void Despawn() = 0;
};
