/*
 * Polls the keyboard each frame and hands the result to the movement component found on the same
 * object, as a vector with sideways input alone.
 */
#include "game/player/CharacterInputController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "game/GameServices.h"
#include "game/player/IControllable.h"

void CharacterInputController::Awake() {
    _controllable = GetComponent<IControllable>();
    if (!_controllable) {
        engine::Log::Error("There is no IControllable component on the object: " + Owner().Name());
        // Switching the component off stops Update, so the error is logged once.
        SetEnabled(false);
    }
}

void CharacterInputController::Update() {
    if (_controllable) _controllable->Move(engine::Vec3(HorizontalAxis(), 0.0f, 0.0f));
}

float CharacterInputController::HorizontalAxis() const {
    const engine::Input* input = GameServices::Input(*this);
    if (!input) return 0.0f;
    // Opposite keys held together add up to 0; two keys for one side still count once.
    float x = 0.0f;
    if (input->IsKeyDown(engine::Key::D) || input->IsKeyDown(engine::Key::Right)) x += 1.0f;
    if (input->IsKeyDown(engine::Key::A) || input->IsKeyDown(engine::Key::Left)) x -= 1.0f;
    return x;
}
