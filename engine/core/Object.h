// Object: the base of everything that lives in a scene (scene objects and
// components), and Ref<T>, a weak reference that turns null once its target is
// destroyed.
//
// Destruction is deferred (see Runtime.h): Destroy() marks an object and the
// engine deletes it at the end of the frame. Between the two, IsDestroyed() is
// true and Ref<T> still resolves; after deletion Ref<T> returns null.
//
// OWNERSHIP (the rule for every field, static or not, in engine, sdk, game
// and app types):
//   - Another scene object, or a component of another scene object, is held
//     through Ref<T>: it reads null once that object is deleted (a Destroy, a
//     scene unload, the runtime going), so a late read finds nothing instead
//     of freed memory. A static `Instance` is such a Ref too: set on
//     creation, never cleared by hand.
//   - A raw pointer only for what the holder owns, or for what outlives it by
//     construction: a component of the holder's own object (deleted with
//     it), the runtime and its modules and services, what the holder created
//     and deletes itself. Such a field carries a short comment saying which.
//   - Plain data owned by value (std::unique_ptr, containers) needs no word.
// A raw pointer held across a frame boundary to anything else is a fault.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the process's lifetime, never reused.
    uint64_t InstanceId() const { return _instanceId; }
    // True once Destroy() was called on this object or an owner of it.
    bool IsDestroyed() const { return _destroyed; }

    // The token that Ref<T> watches; it dies with the object.
    std::weak_ptr<const void> LifeToken() const { return _life; }

protected:
    friend class Runtime;
    friend class SceneObject;
    bool _destroyed = false;

private:
    uint64_t _instanceId;
    std::shared_ptr<const void> _life;
};

// A weak reference to an Object-derived T, to an interface that only
// Object-derived classes implement, or to a SceneTransform (which reads null
// once its scene object is deleted). Cheap to copy; Get() is null once the
// target was deleted.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) { Reset(target); }  // NOLINT: implicit from a pointer by design

    void Reset(T* target = nullptr) {
        _target = target;
        const Object* object = AsObject(target);
        if (object) {
            _life = object->LifeToken();
        } else {
            _target = nullptr;
            _life.reset();
        }
    }
    T* Get() const { return _target && !_life.expired() ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Alive and not marked for destruction.
    bool IsAlive() const {
        const Object* object = AsObject(Get());
        return object && !object->IsDestroyed();
    }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    static const Object* AsObject(const T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return target;
        } else if constexpr (std::is_polymorphic_v<T>) {
            return dynamic_cast<const Object*>(target);
        } else {
            // A scene object's transform (not an Object itself) lives exactly
            // as long as its object, so the object's token is watched.
            return target ? static_cast<const Object*>(&target->Owner()) : nullptr;
        }
    }

    T* _target = nullptr;
    std::weak_ptr<const void> _life;
};

}  // namespace engine
