/*
 * Forwards requests for copies to the SceneManager of a Runtime, which does the copying. The
 * object forms reach that runtime through `original`, while the template forms are handed it, as a
 * name alone leads to none. The module is looked up again on each call, so nothing is cached here.
 */
#include "engine/scene/Instantiate.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {
// Logs the missing module for all four functions below, which then only test for null.
SceneManager* Manager(Runtime& runtime) {
    SceneManager* m = runtime.GetModule<SceneManager>();
    if (!m) Log::Error("Instantiate: the runtime has no SceneManager module");
    return m;
}
}  // namespace

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
    SceneManager* m = Manager(original.GetRuntime());
    return m ? m->Instantiate(original, parent) : nullptr;
}

SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation, SceneObject* parent) {
    SceneManager* m = Manager(original.GetRuntime());
    return m ? m->Instantiate(original, position, rotation, parent) : nullptr;
}

SceneObject* InstantiateTemplate(Runtime& runtime, const std::string& name, SceneObject* parent) {
    SceneManager* m = Manager(runtime);
    return m ? m->InstantiateTemplate(name, parent) : nullptr;
}

SceneObject* InstantiateTemplate(Runtime& runtime, const std::string& name, const Vec3& position,
                                 const Quat& rotation, SceneObject* parent) {
    SceneManager* m = Manager(runtime);
    return m ? m->InstantiateTemplate(name, position, rotation, parent) : nullptr;
}

}  // namespace engine
