/*
 * Copies one object's active state in the hierarchy to another object's own active flag, on
 * enabling and again in each LateUpdate, both times through Follow().
 */
#include "game/ui/ActiveStateFollower.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

void ActiveStateFollower::Reflect(engine::TypeBuilder<ActiveStateFollower>& t) {
    t.Field("_source", &ActiveStateFollower::_source);
    t.Field("_view", &ActiveStateFollower::_view);
}

void ActiveStateFollower::OnEnable() {
    // Hiding its own object would stop the following for good.
    if (_view.Get() == &Owner()) {
        engine::Log::Error("ActiveStateFollower on '" + Owner().Path() + "': _view is its own object; it needs a child");
        // With the reference cleared, Follow() returns early and the component does nothing.
        _view.Reset();
    }
    Follow();
}

void ActiveStateFollower::LateUpdate() { Follow(); }

void ActiveStateFollower::Follow() {
    engine::SceneObject* view = _view.Get();
    if (!view) return;
    engine::SceneObject* source = _source.Get();
    const bool show = source && !source->IsDestroyed() && source->ActiveInHierarchy();
    // Compares the view's own flag: an inactive parent above it must not cause a SetActive on
    // every frame.
    if (view->ActiveSelf() != show) view->SetActive(show);
}
