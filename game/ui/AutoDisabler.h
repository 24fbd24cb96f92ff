// AutoDisabler: deactivates its object _disableTime seconds (scaled time)
// after each enabling; enabling it again restarts the count.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/TweenSequence.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class AutoDisabler : public engine::Component {
public:
    const char* TypeName() const override { return "AutoDisabler"; }
    static void Reflect(engine::TypeBuilder<AutoDisabler>& t);

protected:
    void OnEnable() override;

private:
    float _disableTime = 3.0f;
    engine::TweenSequence _timer;
};
