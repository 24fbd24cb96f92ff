// Rotator: turns its object by _rotation degrees per second (scaled time)
// about its own axes.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class Rotator : public engine::Component {
public:
    const char* TypeName() const override { return "Rotator"; }
    static void Reflect(engine::TypeBuilder<Rotator>& t);

protected:
    void Update() override;

private:
    engine::Vec3 _rotation{0.0f};
};
