/*
 * Keeps a scene node's state and hands the consequences of a change to the Runtime: activation,
 * reparenting and component registration each update local data first or delegate it, then let the
 * Runtime settle liveness. The hierarchy itself lives in the transforms, so parent, children and
 * path are all read through them.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : _runtime(&runtime), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::Path() const {
    std::string path = _name;
    for (const SceneTransform* t = _transform.Parent(); t; t = t->Parent()) path = t->Owner().Name() + "/" + path;
    return path;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        // Out of range values are reported and then clamped, so 40 becomes 31 and -3 becomes 0;
        // the comparison below sees the clamped value.
        Log::Error("SceneObject '" + Path() + "': layer " + std::to_string(layer) + " is outside 0..31");
        layer = std::clamp(layer, 0, 31);
    }
    if (_layer == layer) return;
    _layer = layer;
    for (const auto& c : _components)
        if (!c->IsDestroyed()) c->FieldsChanged();
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    _runtime->UpdateActivation(*this, false);
}

SceneObject* SceneObject::Parent() const {
    return _transform.Parent() ? &_transform.Parent()->Owner() : nullptr;
}

std::vector<SceneObject*> SceneObject::Children() const {
    std::vector<SceneObject*> out;
    out.reserve(_transform.Children().size());
    for (SceneTransform* c : _transform.Children()) out.push_back(&c->Owner());
    return out;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == Parent()) return;
    if (parent && parent->Transform().IsChildOf(_transform)) {
        Log::Error("SceneObject '" + Path() + "': cannot be parented under itself or its descendant '" +
                   parent->Path() + "'");
        return;
    }
    // The world pose must be read before Reroot, because afterwards the same getters would answer
    // relative to the new parent.
    const Vec3 worldPos = _transform.Position();
    const Quat worldRot = _transform.Rotation();
    const Vec3 worldScale = _transform.LossyScale();
    _runtime->Reroot(*this, parent);
    if (worldPositionStays) {
        _transform.SetPositionAndRotation(worldPos, worldRot);
        const Vec3 parentScale = parent ? parent->Transform().LossyScale() : Vec3(1.0f);
        // Divides out the new parent's scale per axis: world 6 under parent 2 gives local 3. A
        // zero parent axis cannot be divided out, so the world value is used as the local one.
        _transform.SetLocalScale(Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                                      parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                                      parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
    }
    _runtime->UpdateActivation(*this, false);
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set before registration so that the Runtime never sees an ownerless component.
    // `component` must not be null.
    raw->_owner = this;
    _components.push_back(std::move(component));
    _runtime->RegisterComponent(*raw);
    // Until creation has finished, liveness is left alone here.
    if (_ready) _runtime->UpdateLiveness(*raw);
    return raw;
}

}  // namespace engine
