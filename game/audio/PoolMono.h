// PoolMono<T>: the same pool as PoolBase<T> for code that has no use for the
// IPool view: spawn, grow and despawn-all only (no Pool, no SpawnedList).
#pragma once

#include "game/audio/PoolBase.h"

template <typename T>
class PoolMono {
public:
    PoolMono(T& prefab, int count) : _pool(prefab, count) {}
    PoolMono(T& prefab, int count, engine::SceneTransform* container) : _pool(prefab, count, container) {}

    T* Prefab() const { return _pool.Prefab(); }
    engine::SceneTransform* Container() const { return _pool.Container(); }
    bool AutoExpand() const { return _pool.AutoExpand; }
    void SetAutoExpand(bool autoExpand) { _pool.AutoExpand = autoExpand; }

    T* Spawn(bool activate) { return _pool.Spawn(activate); }
    T* Spawn(const engine::Vec3& position, bool activate) { return _pool.Spawn(position, activate); }
    void DespawnAll() { _pool.DespawnAll(); }
    int Count() const { return _pool.Count(); }

private:
    PoolBase<T> _pool;
};
