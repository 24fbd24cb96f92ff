/*
 * Stores local poses and derives world poses on demand. Setters write local values and call
 * MarkDirty, which invalidates the whole subtree; world getters go through UpdateWorld, which
 * refreshes stale ancestors first and then caches the result. World setters convert their argument
 * into the parent's space and end in the local setters, so every pose change takes the same
 * invalidation path.
 */
#include "engine/core/SceneTransform.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"

namespace engine {

SceneTransform* SceneTransform::GetChild(int index) const {
    if (index < 0 || index >= int(_children.size())) return nullptr;
    return _children[index];
}

// Consumes one name per pass, descending a level each time; among siblings with equal names the
// first wins. Empty parts are not skipped, so "a/" looks for a child of "a" whose name is empty.
SceneTransform* SceneTransform::Find(const std::string& path) const {
    const SceneTransform* node = this;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneTransform* next = nullptr;
        for (SceneTransform* c : node->_children) {
            if (c->Owner().Name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        node = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneTransform*>(node);
}

int SceneTransform::SiblingIndex() const {
    if (!_parent) return 0;
    const auto& c = _parent->_children;
    return int(std::find(c.begin(), c.end(), this) - c.begin());
}

bool SceneTransform::IsChildOf(const SceneTransform& other) const {
    for (const SceneTransform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

void SceneTransform::MarkDirty() {
    // No early out on an already dirty node: every change must move the
    // versions of the whole subtree.
    _dirty = true;
    ++_worldVersion;
    // The watcher runs before the descendants are marked, so their cached poses can still be the
    // old ones during this call.
    if (_watcher) _watcher->TransformMoved();
    for (SceneTransform* c : _children) c->MarkDirty();
}

void SceneTransform::UpdateWorld() const {
    if (!_dirty) return;
    if (_parent) {
        // The parent's cache has to be current before it is multiplied in; the recursion stops at
        // the first clean ancestor.
        _parent->UpdateWorld();
        _localToWorld = _parent->_localToWorld * math::TRS(_localPosition, _localRotation, _localScale);
        // Normalizing keeps rounding errors from building up along a deep chain.
        _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
    } else {
        _localToWorld = math::TRS(_localPosition, _localRotation, _localScale);
        _worldRotation = _localRotation;
    }
    _worldPosition = Vec3(_localToWorld[3]);
    _dirty = false;
}

void SceneTransform::SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    MarkDirty();
}

void SceneTransform::SetLocalRotation(const Quat& q) {
    _localRotation = glm::normalize(q);
    MarkDirty();
}

void SceneTransform::SetLocalScale(const Vec3& s) {
    _localScale = s;
    MarkDirty();
}

void SceneTransform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    MarkDirty();
}

Vec3 SceneTransform::Position() const {
    UpdateWorld();
    return _worldPosition;
}

Quat SceneTransform::Rotation() const {
    UpdateWorld();
    return _worldRotation;
}

// Multiplies per axis without using the cache: local 2 under parents 3 and 0.5 gives 3. Rotations
// between the levels are not taken into account.
Vec3 SceneTransform::LossyScale() const {
    Vec3 s = _localScale;
    for (const SceneTransform* t = _parent; t; t = t->_parent) s *= t->_localScale;
    return s;
}

void SceneTransform::SetPosition(const Vec3& p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void SceneTransform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * q : q);
}

void SceneTransform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (_parent) {
        // Both conversions depend on the parent alone, so they can be done together and the
        // subtree is invalidated once instead of twice.
        SetLocalPositionAndRotation(_parent->InverseTransformPoint(p), glm::inverse(_parent->Rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}

Vec3 SceneTransform::TransformPoint(const Vec3& local) const {
    return Vec3(LocalToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 SceneTransform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocalMatrix() * Vec4(world, 1.0f));
}

// Undoes rotation only, so the vector keeps its length whatever the scale.
Vec3 SceneTransform::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

const Mat4& SceneTransform::LocalToWorldMatrix() const {
    UpdateWorld();
    return _localToWorld;
}

// Inverted anew on every call; only the forward matrix is cached.
Mat4 SceneTransform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

void SceneTransform::Translate(const Vec3& delta, bool local) {
    // A local delta is rotated but not scaled, so its length is in world units even under a scaled
    // parent.
    SetPosition(Position() + (local ? Rotation() * delta : delta));
}

void SceneTransform::Rotate(const Vec3& degrees, bool local) {
    const Quat r = math::FromEuler(degrees);
    if (local) {
        // Multiplying on the right turns about the node's own axes; the world case below
        // multiplies on the left of the world rotation.
        SetLocalRotation(_localRotation * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void SceneTransform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 d = target - Position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(math::LookRotation(d, worldUp));
}

void SceneTransform::AttachTo(SceneTransform* parent, int index) {
    // Leaving the old parent first means `index` counts the list without this node: moving A to 1
    // in [A, B, C] gives [B, A, C].
    Detach();
    _parent = parent;
    if (parent) {
        auto& c = parent->_children;
        // A negative or too large index appends.
        if (index < 0 || index > int(c.size())) {
            c.push_back(this);
        } else {
            c.insert(c.begin() + index, this);
        }
    }
    MarkDirty();
}

// Does not mark the node dirty; AttachTo does so once the new parent is in place.
void SceneTransform::Detach() {
    if (_parent) {
        auto& c = _parent->_children;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
        _parent = nullptr;
    }
}

}  // namespace engine
