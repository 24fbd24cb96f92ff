// ActiveStateFollower: shows its `_view` exactly while `_source` is active in
// the hierarchy, checked every frame after the updates and routines (so a
// change made by a routine shows in the same frame). The tutorial's HUD lines
// follow the tutorial's highlight objects this way: the lines need no hook in
// the tutorial. A missing or destroyed source hides the view.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
template <typename T> class TypeBuilder;
}  // namespace engine

class ActiveStateFollower : public engine::Component {
public:
    const char* TypeName() const override { return "ActiveStateFollower"; }
    static void Reflect(engine::TypeBuilder<ActiveStateFollower>& t);

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Follow();

    engine::Ref<engine::SceneObject> _source;  // the object watched, in any loaded scene
    engine::Ref<engine::SceneObject> _view;    // shown while the source is active; not this object
};
