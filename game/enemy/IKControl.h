// IKControl: turns the enemy's head toward the player's view point while the
// enemy attacks a player lying in a hide place. Enemy switches it through
// ikActive; when it is off the animator's own pose stands.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Animator;
class SceneTransform;
template <typename T> class TypeBuilder;
}  // namespace engine

class IKControl : public engine::Component {
public:
    const char* TypeName() const override { return "IKControl"; }
    static void Reflect(engine::TypeBuilder<IKControl>& t);

    // The animator on this object, fetched before the first frame.
    engine::Animator* animator = nullptr;
    // Whether the head look is applied.
    bool ikActive = false;
    // What to look at: the player's CameraTarget, fetched before the first frame.
    engine::Ref<engine::SceneTransform> lookObj;

protected:
    void Start() override;
    void OnAnimatorIK(int layerIndex) override;
};
