// FallingObjectPlaceholder: a trigger volume on the enemy's route; when the
// enemy walks through it, every falling object it gathers is put back home.
#pragma once

#include <vector>

#include "engine/core/Component.h"

class FallingObject;

namespace engine {
template <typename T> class TypeBuilder;
}

class FallingObjectPlaceholder : public engine::Component {
public:
    const char* TypeName() const override { return "FallingObjectPlaceholder"; }
    static void Reflect(engine::TypeBuilder<FallingObjectPlaceholder>& t);

    // GetBack on every gathered falling object, in order.
    void PutItBack();

    const std::vector<engine::Ref<FallingObject>>& FallingObjects() const { return _fallingObjects; }

protected:
    // Gathers the falling objects on this object and its active descendants.
    void Start() override;

private:
    std::vector<engine::Ref<FallingObject>> _fallingObjects;
};
