// Object: the base of everything that lives in a scene (scene objects and
// components), and Ref<T>, a weak reference that turns null once its target is
// destroyed.
//
// Destruction is deferred (see Runtime.h): Destroy() marks an object and the
// engine deletes it at the end of the frame. Between the two, IsDestroyed() is
// true and Ref<T> still resolves; after deletion Ref<T> returns null.
#pragma once

#include <cstdint>
#include <memory>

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

// A weak reference to an Object-derived T. Cheap to copy; Get() is null once
// the target was deleted.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) { Reset(target); }  // NOLINT: implicit from a pointer by design

    void Reset(T* target = nullptr) {
        _target = target;
        if (target) {
            _life = static_cast<const Object*>(target)->LifeToken();
        } else {
            _life.reset();
        }
    }
    T* Get() const { return _target && !_life.expired() ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Alive and not marked for destruction.
    bool IsAlive() const {
        T* t = Get();
        return t && !static_cast<const Object*>(t)->IsDestroyed();
    }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* _target = nullptr;
    std::weak_ptr<const void> _life;
};

}  // namespace engine
