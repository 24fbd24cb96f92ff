/*
 * Switches the footprint marker off at start and maps each stash size class to a side length.
 */
#include "game/world/Stash.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

void Stash::Reflect(engine::TypeBuilder<Stash>& t) {
    t.Field("_stashType", &Stash::_stashType);
    t.Field("_footing", &Stash::_footing);
}

float Stash::FootingSize(::StashType type) {
    switch (type) {
        case ::StashType::Small: return 0.4f;
        case ::StashType::Middle: return 0.7f;
        case ::StashType::Big: return 1.1f;
    }
    // Only a value outside the three classes gets here; it counts as Small.
    return 0.4f;
}

void Stash::Start() {
    if (_footing) _footing->SetActive(false);
}
