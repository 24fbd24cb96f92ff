// ControlsLine: the HUD's line of the first level start of an installation,
// saying how to walk, look and interact with the input in use (touch, keys
// and mouse, or a game controller), with the keys and buttons the player has
// bound (DesktopControls' table). It shows until the player has both moved
// and looked (CustomInputs' move and look vectors, each non-zero once) and
// then stores DoneKey, so it never shows again; a level left before that
// shows it again at the next start.
//
// The input in use: a touch makes it touch, a pad button or a stick past
// half way the controller, a key, a mouse button or mouse motion the keys
// and mouse; before any of these, a phone is touch, a desktop with a
// controller connected the controller, else the keys and mouse. The line
// follows each change and the interface language.
//
// `_view` (shown while the line is) sits on the HUD canvas under its panels,
// which are opaque, so the pause and end panels cover it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class Text;
template <typename T> class TypeBuilder;
}  // namespace engine

class ControlsLine : public engine::Component {
public:
    const char* TypeName() const override { return "ControlsLine"; }
    static void Reflect(engine::TypeBuilder<ControlsLine>& t);

    static constexpr const char* DoneKey = "controls_line_done";
    // The line's terms: {0} the walking keys, {1} the interact key or button.
    static constexpr const char* KeysTerm = "hud_controls_keys";          // the mouse captured
    static constexpr const char* KeysDragTerm = "hud_controls_keys_drag";  // capture switched off
    static constexpr const char* PadTerm = "hud_controls_pad";
    static constexpr const char* TouchTerm = "hud_controls_touch";

    enum class Device { Touch, KeysAndMouse, Pad };
    Device InUse() const { return _device; }

protected:
    void Start() override;
    void Update() override;

private:
    void Show();
    void Finish();

    engine::Ref<engine::SceneObject> _view;
    engine::Ref<engine::Text> _text;

    Device _device = Device::KeysAndMouse;
    bool _moved = false, _looked = false, _done = false;
    std::string _shownTerm, _shownLanguage;
};
