/*
 * Decides at start whether the hint is still needed, then keeps its wording in step with the
 * device in use until the player has learned the controls. Each Update first lets UsedThisFrame
 * correct _device, then adds to the _moved and _looked flags, and ends in either Finish or Show.
 * Show turns device, capture preference and language into text, and skips the work while neither
 * term nor language has changed. The stored DoneKey links runs: Finish writes it and Start reads
 * it.
 */
#include "game/ui/ControlsLine.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/PlatformModule.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/player/CustomInputs.h"

namespace {

using engine::DesktopControls;
using A = DesktopControls::Action;

// Replaces only the first occurrence of the mark; a text without it stays as it is, so a
// translation may leave a mark out.
void Replace(std::string& text, const std::string& mark, const std::string& with) {
    if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), with);
}

// Which kind of input this frame shows in use, if any.
bool UsedThisFrame(const engine::Input& input, ControlsLine::Device& device) {
    // The order sets the priority: touch, then pad, then keys and mouse. A frame with a held pad
    // button and a moving mouse therefore reports Pad. `device` is written only when the result is
    // true.
    if (input.TouchCount() > 0) {
        device = ControlsLine::Device::Touch;
        return true;
    }
    for (int b = 0; b < int(engine::PadButton::Count); ++b)
        if (input.IsPadButtonDown(engine::PadButton(b))) {
            device = ControlsLine::Device::Pad;
            return true;
        }
    // The absolute value counts both directions of an axis: -0.7 passes, while exactly 0.5 does
    // not.
    for (int a = 0; a < int(engine::PadAxis::Count); ++a)
        if (std::abs(input.PadAxisValue(engine::PadAxis(a))) > 0.5f) {
            device = ControlsLine::Device::Pad;
            return true;
        }
    bool keys = input.MouseDelta() != engine::Vec2(0.0f);
    // `!keys` ends the scan at the first key found and skips it entirely when the mouse has moved.
    for (int k = int(engine::Key::Unknown) + 1; !keys && k < int(engine::Key::Count); ++k)
        keys = input.IsKeyDown(engine::Key(k)) || input.WasKeyPressed(engine::Key(k));
    for (auto b : {engine::MouseButton::Left, engine::MouseButton::Right, engine::MouseButton::Middle})
        keys = keys || input.IsMouseButtonDown(b);
    if (keys) device = ControlsLine::Device::KeysAndMouse;
    return keys;
}

}  // namespace

void ControlsLine::Reflect(engine::TypeBuilder<ControlsLine>& t) {
    t.Field("_view", &ControlsLine::_view);
    t.Field("_text", &ControlsLine::_text);
}

void ControlsLine::Start() {
    if (engine::Services::Of(GetRuntime()).Prefs().GetInt(DoneKey, 0) != 0) {
        _done = true;
        if (engine::SceneObject* view = _view.Get()) view->SetActive(false);
        SetEnabled(false);
        return;
    }
    if (auto* platform = GetRuntime().GetModule<engine::PlatformModule>()) {
        engine::Platform& p = platform->GetPlatform();
        // Mobile is tested first, so a phone with a controller connected still starts as Touch.
        // Without a platform module the default KeysAndMouse stays.
        _device = p.IsMobile() ? Device::Touch : p.GetInput().PadCount() > 0 ? Device::Pad : Device::KeysAndMouse;
    }
    Show();
}

void ControlsLine::Update() {
    if (_done) return;
    if (auto* platform = GetRuntime().GetModule<engine::PlatformModule>()) {
        Device used = _device;
        if (UsedThisFrame(platform->GetPlatform().GetInput(), used)) _device = used;
    }
    if (const MyFPSController::CustomInputs* inputs = MyFPSController::CustomInputs::Instance.Get()) {
        // The flags latch, so moving and looking may happen in different frames: a move in frame
        // 10 and a look in frame 200 finish the line in frame 200.
        _moved = _moved || inputs->Move() != engine::Vec2(0.0f);
        _looked = _looked || inputs->Look() != engine::Vec2(0.0f);
    }
    // Returns before Show, which would activate the view again if the device had changed in this
    // same frame.
    if (_moved && _looked) {
        Finish();
        return;
    }
    Show();
}

void ControlsLine::Show() {
    engine::Services& services = engine::Services::Of(GetRuntime());
    const bool captured = services.Prefs().GetInt(DesktopControls::CapturePreference, 1) != 0;
    const char* term = _device == Device::Touch ? TouchTerm
                       : _device == Device::Pad ? PadTerm
                       : captured               ? KeysTerm
                                                : KeysDragTerm;
    engine::Localization& words = services.Localization();
    // Compares the term by its characters. _shownTerm starts empty and equals none of the terms,
    // so the first call gets past this and fills the text.
    if (term == _shownTerm && words.CurrentLanguage() == _shownLanguage) return;
    _shownTerm = term;
    _shownLanguage = words.CurrentLanguage();
    std::string text = words.TranslateForDisplay(term);
    // Touch takes the else branch too; there a mark its text lacks is simply not replaced.
    if (_device == Device::Pad) {
        Replace(text, "{1}", DesktopControls::Label(DesktopControls::BindingOf(A::Interact).pad));
    } else {
        std::string walk;
        // The separator is added from the second key on: labels W, A, S and D give "W A S D" in
        // this binding order, with no leading space.
        for (A a : {A::MoveForward, A::MoveLeft, A::MoveBack, A::MoveRight})
            walk += (walk.empty() ? "" : " ") + DesktopControls::Label(DesktopControls::BindingOf(a).key);
        Replace(text, "{0}", walk);
        Replace(text, "{1}", DesktopControls::Label(DesktopControls::BindingOf(A::Interact).key));
    }
    if (engine::Text* line = _text.Get()) line->SetText(std::move(text));
    if (engine::SceneObject* view = _view.Get(); view && !view->ActiveSelf()) view->SetActive(true);
}

void ControlsLine::Finish() {
    _done = true;
    if (engine::SceneObject* view = _view.Get()) view->SetActive(false);
    engine::Services::Of(GetRuntime()).Prefs().SetInt(DoneKey, 1);
    SetEnabled(false);
}
