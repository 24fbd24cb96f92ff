/*
 * Asks the platform once, in Start, whether it is mobile, and switches two lists of scene objects
 * to opposite states.
 */
#include "game/settings/PlatformGameObjectsActivator.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformModule.h"
#include "engine/scene/TypeBuilder.h"

void PlatformGameObjectsActivator::Reflect(engine::TypeBuilder<PlatformGameObjectsActivator>& t) {
    t.Field("_desktopObjects", &PlatformGameObjectsActivator::_desktopObjects);
    t.Field("_mobileObjects", &PlatformGameObjectsActivator::_mobileObjects);
}

// A runtime without a platform is a desktop tool.
void PlatformGameObjectsActivator::Start() {
    auto* platform = GetRuntime().GetModule<engine::PlatformModule>();
    Apply(platform && platform->GetPlatform().IsMobile());
}

void PlatformGameObjectsActivator::Apply(bool mobile) {
    // The desktop list is applied second, so it decides for an object in both: on mobile such an
    // object ends inactive, on desktop active. Unset references are skipped.
    for (const engine::Ref<engine::SceneObject>& o : _mobileObjects)
        if (o) o->SetActive(mobile);
    for (const engine::Ref<engine::SceneObject>& o : _desktopObjects)
        if (o) o->SetActive(!mobile);
}
