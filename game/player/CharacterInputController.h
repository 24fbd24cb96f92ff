// CharacterInputController: drives the IControllable on its object with the
// "Horizontal" input axis every frame. Without an IControllable it reports
// the error on creation and stays off. Used only where a scene places it.
#pragma once

#include "engine/core/Component.h"

class IControllable;

namespace engine {
template <typename T> class TypeBuilder;
}

class CharacterInputController : public engine::Component {
public:
    const char* TypeName() const override { return "CharacterInputController"; }
    static void Reflect(engine::TypeBuilder<CharacterInputController>&) {}

    // The "Horizontal" axis from the keyboard: D / Right +1, A / Left -1.
    float HorizontalAxis() const;

protected:
    void Awake() override;
    void Update() override;

private:
    IControllable* _controllable = nullptr;  // on this object
};
