// PoolBase<T>: a pool of copies of one template component T, reused instead of
// created and destroyed each time. An entry is free while its scene object is
// inactive in the hierarchy and in use while it is active. The pool only
// grows (one copy per spawn that finds nothing free, when AutoExpand is set)
// and never shrinks; the free test is a scan in creation order.
//
// Copies are made with engine::Instantiate from the template's scene object
// (an object kept inactive in the scene, typically) as children of Container.
// An entry destroyed by someone else is neither free nor in use.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTransform.h"
#include "engine/math/Math.h"
#include "engine/scene/Instantiate.h"
#include "game/audio/IPool.h"

template <typename T>
class PoolBase : public IPool {
public:
    // `count` inactive copies of `prefab` at the top level of the active scene.
    PoolBase(T& prefab, int count) : PoolBase(prefab, count, nullptr) {}
    // `count` inactive copies of `prefab` under `container` (null: top level).
    PoolBase(T& prefab, int count, engine::SceneTransform* container)
        : _prefab(&prefab), _container(container ? &container->Owner() : nullptr) {
        CreatePool(count);
    }

    // Null once the template's object is gone.
    T* Prefab() const { return _prefab.Get(); }
    engine::SceneTransform* Container() const { return _container.Get() ? &_container->Transform() : nullptr; }

    // Whether a spawn may grow the pool when nothing is free.
    bool AutoExpand = true;

    // A free entry set active or not per `activate`; when none is free, a new
    // copy if AutoExpand, otherwise null.
    T* Spawn(bool activate) {
        T* obj = nullptr;
        if (TryGetObject(obj)) {
            obj->Owner().SetActive(activate);
            return obj;
        }
        if (AutoExpand) return CreateObject(activate);
        return nullptr;
    }
    // As Spawn(activate), the entry first moved to the world `position`.
    T* Spawn(const engine::Vec3& position, bool activate) {
        T* obj = nullptr;
        if (!TryGetObject(obj)) {
            if (!AutoExpand) return nullptr;
            obj = CreateObject(false);
            if (!obj) return nullptr;
        }
        obj->Transform().SetPosition(position);
        obj->Owner().SetActive(activate);
        return obj;
    }

    std::vector<engine::Component*> Pool() const override {
        std::vector<engine::Component*> out;
        for (const engine::Ref<T>& entry : _pool)
            if (T* t = entry.Get()) out.push_back(t);
        return out;
    }
    std::vector<engine::Component*> SpawnedList() const override {
        std::vector<engine::Component*> out;
        for (const engine::Ref<T>& entry : _pool)
            if (T* t = entry.Get(); t && t->Owner().ActiveInHierarchy()) out.push_back(t);
        return out;
    }
    void DespawnAll() override {
        for (const engine::Ref<T>& entry : _pool)
            if (T* t = entry.Get()) t->Owner().SetActive(false);
    }

    // Number of entries ever created.
    int Count() const { return int(_pool.size()); }

private:
    void CreatePool(int count) {
        _pool.clear();
        _pool.reserve(size_t(count > 0 ? count : 0));
        for (int i = 0; i < count; ++i) CreateObject(false);
    }
    T* CreateObject(bool activate) {
        engine::SceneObject* parent = _container.Get();
        if (!_prefab) return nullptr;  // the template went with its scene: no more copies
        engine::SceneObject* copy = engine::Instantiate(_prefab->Owner(), parent);
        if (!copy) return nullptr;  // logged by Instantiate
        copy->SetActive(activate);
        T* obj = copy->GetComponent<T>();
        if (!obj) {
            engine::Log::Error("PoolBase: the copy of '" + _prefab->Owner().Name() + "' has no pooled component");
            return nullptr;
        }
        _pool.emplace_back(obj);
        return obj;
    }
    bool TryGetObject(T*& obj) const {
        for (const engine::Ref<T>& entry : _pool) {
            T* t = entry.Get();
            if (t && !t->Owner().ActiveInHierarchy()) {
                obj = t;
                return true;
            }
        }
        obj = nullptr;
        return false;
    }

    engine::Ref<T> _prefab;
    engine::Ref<engine::SceneObject> _container;
    std::vector<engine::Ref<T>> _pool;
};
