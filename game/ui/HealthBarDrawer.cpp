/*
 * Keeps a bar turned along the camera's view of it and slides its fill towards a target fraction.
 * SetValue only records the target; Update moves the image there over the following frames, so a
 * sudden change of value is shown gradually.
 */
#include "game/ui/HealthBarDrawer.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneTransform.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"

void HealthBarDrawer::Reflect(engine::TypeBuilder<HealthBarDrawer>& t) {
    t.Field("_healthBarImage", &HealthBarDrawer::_healthBarImage);
    t.Field("_reduceSpeed", &HealthBarDrawer::_reduceSpeed);
    t.Field("_target", &HealthBarDrawer::_target);
}

void HealthBarDrawer::Awake() { _mainCamera = GetRuntime().FindObjectOfType<engine::Camera>(); }

void HealthBarDrawer::Update() {
    if (_mainCamera && !_mainCamera->IsDestroyed()) {
        const engine::Vec3 toBar = Transform().Position() - _mainCamera->Transform().Position();
        // A bar exactly at the camera's position gives no direction to look along, so it keeps its
        // rotation.
        if (engine::math::Normalize(toBar) != engine::Vec3(0.0f))
            Transform().SetRotation(engine::math::LookRotation(toBar));
    }
    // The speed is in fill per second: at 2, a frame of 0.02 s moves the fill by at most 0.04.
    if (_healthBarImage)
        _healthBarImage->fillAmount = engine::math::MoveTowards(_healthBarImage->fillAmount, _target,
                                                                _reduceSpeed * GetRuntime().Time().DeltaTime());
}

void HealthBarDrawer::SetValue(int newValue, int maxValue) {
    // The casts avoid integer division: 30 of 40 gives 0.75, not 0. A maximum of 0 empties the bar
    // instead of dividing by zero.
    _target = maxValue == 0 ? 0.0f : float(newValue) / float(maxValue);
}
