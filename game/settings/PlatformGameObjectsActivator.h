// PlatformGameObjectsActivator: shows the scene objects meant for the
// platform the game runs on (touch controls on phones, key hints on the
// desktop) and hides the others, before its first frame.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
template <typename T> class TypeBuilder;
}  // namespace engine

class PlatformGameObjectsActivator : public engine::Component {
public:
    const char* TypeName() const override { return "PlatformGameObjectsActivator"; }
    static void Reflect(engine::TypeBuilder<PlatformGameObjectsActivator>& t);

    // Mobile: the mobile objects active, the desktop ones inactive; otherwise the reverse.
    void Apply(bool mobile);

protected:
    void Start() override;

private:
    std::vector<engine::Ref<engine::SceneObject>> _desktopObjects;
    std::vector<engine::Ref<engine::SceneObject>> _mobileObjects;
};
