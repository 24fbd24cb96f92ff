/*
 * Turns a back press into a tap on whichever button is open to it. Update watches for the press
 * and calls Back, which uses OnTop to find the target and sends a pointer down and up through the
 * input's sink. The panels keep no open or closed state here; it is worked out afresh from the UI
 * at each press.
 */
#include "game/ui/MenuQuit.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/PlatformModule.h"
#include "engine/platform/PointerSink.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

void MenuQuit::Reflect(engine::TypeBuilder<MenuQuit>& t) {
    t.Field("_closeButtons", &MenuQuit::_closeButtons);
    t.Field("_quitButton", &MenuQuit::_quitButton);
    t.Method("Quit", &MenuQuit::Quit);
}

void MenuQuit::Quit() {
    engine::Log::Info("Quit from the main menu");
    GetRuntime().RequestQuit();
}

namespace {

// Whether the UI's hit at the button's centre is the button (or a part of it).
bool OnTop(engine::UiSystem& ui, engine::RectTransform& button) {
    if (!button.Owner().ActiveInHierarchy()) return false;
    const engine::Rect r = button.WorldRect();
    if (r.width < 1.0f || r.height < 1.0f) return false;
    // The hit may be a child such as the button's label, so the walk goes up through the parents
    // until it meets the button. A hit on a covering panel reaches the root without meeting it and
    // gives false.
    for (engine::SceneObject* o = ui.Raycast(r.Center()); o; o = o->Parent())
        if (o == &button.Owner()) return true;
    return false;
}

}  // namespace

bool MenuQuit::Back() {
    auto* ui = GetRuntime().GetModule<engine::UiSystem>();
    auto* platform = GetRuntime().GetModule<engine::PlatformModule>();
    if (!ui || !platform) return false;
    engine::PointerSink* sink = platform->GetPlatform().GetInput().Sink();
    if (!sink) return false;
    engine::RectTransform* target = nullptr;
    // The first button on top wins, so the list order decides if several pass.
    for (const auto& ref : _closeButtons)
        if (engine::RectTransform* b = ref.Get(); b && OnTop(*ui, *b)) {
            target = b;
            break;
        }
    // The quit button is considered only when no close button was found.
    if (!target)
        if (engine::RectTransform* quit = _quitButton.Get(); quit && OnTop(*ui, *quit)) target = quit;
    if (!target) return false;
    const engine::Vec2 at = target->WorldRect().Center();
    // Down and up share one id and one point, which makes them a complete tap; a down alone would
    // leave the pointer pressed.
    sink->PointerDown(BackPointerId, engine::PointerButton::Left, at);
    sink->PointerUp(BackPointerId, engine::PointerButton::Left, at);
    return true;
}

void MenuQuit::Update() {
    auto* platform = GetRuntime().GetModule<engine::PlatformModule>();
    if (!platform) return;
    const engine::Input& input = platform->GetPlatform().GetInput();
    if (engine::DesktopControls::AwaitingBinding()) return;  // the key is the binding's answer
    if (input.WasKeyPressed(engine::Key::Escape) || input.WasPadButtonPressed(engine::PadButton::B)) Back();
}
