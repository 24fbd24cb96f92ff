// SceneTransform: a scene object's place in the hierarchy and in the world.
//
// Each SceneObject owns exactly one transform. Local values (position,
// rotation, scale) are stored; world values are derived from the parent chain
// and cached until something above or at this node changes. Rotations are
// unit quaternions; Euler angles are degrees in the order documented in
// engine/math/Math.h. Scale is applied before rotation, as usual; world
// rotation ignores non-uniform scale of the parents (it composes rotations).
//
// Reparenting goes through SceneObject::SetParent, which keeps the world pose
// or the local pose as asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class SceneObject;

// Change notice for a module that mirrors world poses (physics), so that it
// visits the transforms that moved instead of every one it mirrors at every
// step: TransformMoved is called whenever the node's WorldVersion moves (its
// own change, an ancestor's, a new parent).
class TransformWatcher {
public:
    virtual void TransformMoved() = 0;

protected:
    ~TransformWatcher() = default;
};

class SceneTransform {
public:
    explicit SceneTransform(SceneObject& owner) : _owner(&owner) {}
    SceneTransform(const SceneTransform&) = delete;
    SceneTransform& operator=(const SceneTransform&) = delete;

    SceneObject& Owner() const { return *_owner; }
    SceneTransform* Parent() const { return _parent; }
    const std::vector<SceneTransform*>& Children() const { return _children; }
    int ChildCount() const { return int(_children.size()); }
    SceneTransform* GetChild(int index) const;
    // The direct child with this name, or a path "a/b/c" below this node; null if none.
    SceneTransform* Find(const std::string& path) const;
    // Position among the parent's children (or among the scene's roots: 0).
    int SiblingIndex() const;
    // True when `other` is this transform or one of its ancestors.
    bool IsChildOf(const SceneTransform& other) const;

    // Local pose, relative to the parent.
    const Vec3& LocalPosition() const { return _localPosition; }
    const Quat& LocalRotation() const { return _localRotation; }
    const Vec3& LocalScale() const { return _localScale; }
    Vec3 LocalEulerAngles() const { return math::ToEuler(_localRotation); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::FromEuler(degrees)); }
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    // World pose.
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
    // World scale as the product of the local scales up the chain.
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::FromEuler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    // World axes of this node: rotation applied to +Z, +X, +Y.
    Vec3 Forward() const { return Rotation() * math::Forward; }
    Vec3 Right() const { return Rotation() * math::Right; }
    Vec3 Up() const { return Rotation() * math::Up; }

    // Local space <-> world space.
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const;
    const Mat4& LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;

    // Moves by `delta` in world space (or in local axes when `local`).
    void Translate(const Vec3& delta, bool local = false);
    // Rotates by Euler `degrees`, about local axes (default) or world axes.
    void Rotate(const Vec3& degrees, bool local = true);
    // Turns forward towards a world point, keeping up near `worldUp`.
    void LookAt(const Vec3& target, const Vec3& worldUp = math::Up);

    // Changes whenever this node's world pose may have changed (its own or an
    // ancestor's change). Backends compare it with the value they last saw.
    uint64_t WorldVersion() const { return _worldVersion; }
    // The one watcher of this node (null: none). Whoever sets it clears it
    // before it goes away; the physics world uses it for its colliders and bodies.
    void SetWatcher(TransformWatcher* watcher) { _watcher = watcher; }
    TransformWatcher* Watcher() const { return _watcher; }

private:
    friend class SceneObject;
    friend class Runtime;
    void MarkDirty();
    void UpdateWorld() const;
    void AttachTo(SceneTransform* parent, int index = -1);  // hierarchy only
    void Detach();

    SceneObject* _owner;
    SceneTransform* _parent = nullptr;
    std::vector<SceneTransform*> _children;

    Vec3 _localPosition{0.0f};
    Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 _localScale{1.0f};

    // Cached world values; valid when !_dirty. A dirty node implies dirty descendants.
    mutable bool _dirty = true;
    mutable Mat4 _localToWorld{1.0f};
    mutable Quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 _worldPosition{0.0f};
    uint64_t _worldVersion = 1;
    TransformWatcher* _watcher = nullptr;
};

}  // namespace engine
