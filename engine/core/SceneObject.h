// SceneObject: a named node of a scene with a layer, an active flag, a
// transform and components.
//
//  - ActiveSelf() is its own flag; ActiveInHierarchy() is true when it and
//    every ancestor are active (and the object has finished being created).
//  - Layers are 0..31; a layer mask has bit (1 << layer) set.
//  - Components are found by type with dynamic_cast, so an interface type
//    (IInteractable) finds the component that implements it. Lookups skip
//    components marked for destruction.
//  - Objects are created and destroyed through the Runtime; the Runtime owns
//    them. Every object belongs to one scene (see Runtime::Roots): a root to
//    the scene it was created in, a child to its parent's.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneTransform.h"

namespace engine {

class Component;
class Runtime;

class SceneObject final : public Object {
public:
    SceneObject(Runtime& runtime, std::string name);
    ~SceneObject() override;

    Runtime& GetRuntime() const { return *_runtime; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // "Root/Child/Grandchild": the names from the scene root down.
    std::string Path() const;

    int Layer() const { return _layer; }
    // Sets the layer (clamped to 0..31, with an error for values outside); a
    // new layer is a change notice to every component (Component::FieldsChanged).
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Activates or deactivates this object; components below change liveness
    // (Awake/OnEnable/OnDisable) at once, in hierarchy order.
    void SetActive(bool active);

    SceneTransform& Transform() { return _transform; }
    const SceneTransform& Transform() const { return _transform; }
    SceneObject* Parent() const;
    std::vector<SceneObject*> Children() const;
    // Reparents under `parent` (null: becomes a root of its scene). With
    // worldPositionStays the world pose is kept, otherwise the local pose.
    // Refuses (logged) to parent under itself or a descendant.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);

    // The scene this object belongs to (a handle given by the Runtime).
    int Scene() const { return _scene; }

    // Creates a component of type T on this object. On an active object it is
    // awoken and enabled at once.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Attaches an already constructed component (scene loader, cloning).
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <typename T> T* GetComponent() const {
        for (const auto& c : _components)
            if (!c->IsDestroyed())
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (!c->IsDestroyed())
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // First T on this object or a descendant (depth first, this object first).
    // Inactive objects are skipped unless includeInactive.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (SceneTransform* c : _transform.Children())
            if (T* t = c->Owner().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(includeInactive, out);
        return out;
    }
    // First T on this object or its nearest ancestor that has one.
    template <typename T> T* GetComponentInParent() const {
        for (const SceneTransform* t = &_transform; t; t = t->Parent())
            if (T* c = t->Owner().GetComponent<T>()) return c;
        return nullptr;
    }
    // Every component, in the order they were added (including ones marked for destruction).
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Runtime;
    friend class Component;
    template <typename T> void CollectInChildren(bool includeInactive, std::vector<T*>& out) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& c : _components)
            if (!c->IsDestroyed())
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (SceneTransform* c : _transform.Children()) c->Owner().CollectInChildren<T>(includeInactive, out);
    }
    Component* Attach(std::unique_ptr<Component> component);

    Runtime* _runtime;
    std::string _name;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _ready = false;  // creation finished: lifecycle calls may run
    bool _deleting = false;  // being deleted at the end of this frame
    int _scene = 0;
    SceneTransform _transform;
    std::vector<std::unique_ptr<Component>> _components;
};

// Component's lookups, defined here where SceneObject is complete.
template <typename T> T* Component::GetComponent() const { return _owner->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _owner->GetComponentInChildren<T>(includeInactive);
}
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _owner->GetComponentsInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const { return _owner->GetComponentInParent<T>(); }

}  // namespace engine
