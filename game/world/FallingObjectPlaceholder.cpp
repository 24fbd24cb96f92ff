/*
 * Collects the falling objects below this one once at start and sends them all home on request.
 */
#include "game/world/FallingObjectPlaceholder.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/world/FallingObject.h"

void FallingObjectPlaceholder::Reflect(engine::TypeBuilder<FallingObjectPlaceholder>& t) {
    t.Method("PutItBack", &FallingObjectPlaceholder::PutItBack);
}

void FallingObjectPlaceholder::Start() {
    // Objects parented here later are not picked up.
    const std::vector<FallingObject*> found = GetComponentsInChildren<FallingObject>();
    _fallingObjects.assign(found.begin(), found.end());
    if (_fallingObjects.empty()) engine::Log::Error("Need add a FallingObject: " + Owner().Name());
}

void FallingObjectPlaceholder::PutItBack() {
    // References emptied since the start are skipped, and an empty list makes this do nothing.
    for (const engine::Ref<FallingObject>& object : _fallingObjects)
        if (object) object->GetBack();
}
