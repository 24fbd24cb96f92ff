// IPool: a pool of components seen without its component type.
#pragma once

#include <vector>

namespace engine {
class Component;
}

class IPool {
public:
    virtual ~IPool() = default;

    // Every entry, in creation order.
    virtual std::vector<engine::Component*> Pool() const = 0;
    // The entries in use (scene object active in the hierarchy), in pool order;
    // computed anew on each call.
    virtual std::vector<engine::Component*> SpawnedList() const = 0;
    // Deactivates every entry.
    virtual void DespawnAll() = 0;
};
