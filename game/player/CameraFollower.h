// CameraFollower: follows a target's pose smoothly, after every frame. Used
// only where a scene places it.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class SceneTransform;
template <typename T> class TypeBuilder;
}  // namespace engine

class CameraFollower : public engine::Component {
public:
    const char* TypeName() const override { return "CameraFollower"; }
    static void Reflect(engine::TypeBuilder<CameraFollower>& t);

protected:
    void LateUpdate() override;

private:
    engine::Ref<engine::SceneTransform> _target;
    float _lerpRate = 10.0f;
};
