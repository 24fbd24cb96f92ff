// Instantiate: live copies of objects and templates, from anywhere that has
// an object (game code calls these from its components).
//
// They go through the Runtime's SceneManager module (SceneManager.h explains
// what is copied); without one they log an error and return null.
#pragma once

#include <string>

#include "engine/math/Math.h"

namespace engine {

class Runtime;
class SceneObject;

// A copy of `original` under `parent` (null: a root of the active scene), with the original's local pose.
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
// A copy placed at a world position and rotation.
SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         SceneObject* parent = nullptr);
// A copy of template `name` (content/prefabs/<name>.json).
SceneObject* InstantiateTemplate(Runtime& runtime, const std::string& name, SceneObject* parent = nullptr);
SceneObject* InstantiateTemplate(Runtime& runtime, const std::string& name, const Vec3& position,
                                 const Quat& rotation, SceneObject* parent = nullptr);

}  // namespace engine
