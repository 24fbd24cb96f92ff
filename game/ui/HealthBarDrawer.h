// HealthBarDrawer: a bar in the 3D world. Every frame it faces away from the
// main camera (its forward points from the camera to the bar) and its fill
// moves toward the target by at most _reduceSpeed per second (scaled time).
// The main camera is the first live camera found on creation.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Camera;
class Image;
template <typename T> class TypeBuilder;
}  // namespace engine

class HealthBarDrawer : public engine::Component {
public:
    const char* TypeName() const override { return "HealthBarDrawer"; }
    static void Reflect(engine::TypeBuilder<HealthBarDrawer>& t);

    // The fill the bar moves to: newValue / maxValue (0 for a maxValue of 0).
    void SetValue(int newValue, int maxValue);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Image> _healthBarImage;
    float _reduceSpeed = 2.0f;
    float _target = 1.0f;
    engine::Ref<engine::Camera> _mainCamera;
};
