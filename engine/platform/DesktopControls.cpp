/*
 * Turns held keys into joystick deflection and into pointer presses on the on-screen buttons.
 * While enabled, the component is registered as an input source, and Poll compares the current key
 * state with _held and _stickDriven to decide what to send. Those flags pair each press with one
 * later release. Disabling cancels whatever is still held.
 */
#include "engine/platform/DesktopControls.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformModule.h"
#include "engine/platform/PointerSink.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Row i owns _held[i], _heldAt[i] and pointer id FirstKeyPointerId - i, so P and Escape, both in
// row 4, share pointer -104. A new row means growing all three arrays.
const std::array<DesktopControls::Binding, 5> DesktopControls::kBindings = {{
    {Key::E, Key::Unknown, &DesktopControls::interactButton},
    {Key::C, Key::Unknown, &DesktopControls::crouchButton},
    {Key::G, Key::Unknown, &DesktopControls::dropButton},
    {Key::Q, Key::Unknown, &DesktopControls::unhideButton},
    {Key::P, Key::Escape, &DesktopControls::pauseButton},
}};

void DesktopControls::Reflect(TypeBuilder<DesktopControls>& t) {
    t.Field("joystick", &DesktopControls::joystick);
    t.Field("interactButton", &DesktopControls::interactButton);
    t.Field("crouchButton", &DesktopControls::crouchButton);
    t.Field("dropButton", &DesktopControls::dropButton);
    t.Field("unhideButton", &DesktopControls::unhideButton);
    t.Field("pauseButton", &DesktopControls::pauseButton);
}

void DesktopControls::OnEnable() {
    if (auto* p = GetRuntime().GetModule<PlatformModule>()) p->GetPlatform().AddInputSource(this);
}

void DesktopControls::OnDisable() {
    // Must happen here: once removed, the component gets no further Poll that could end its
    // presses.
    ReleaseAll(_lastSink);
    if (auto* p = GetRuntime().GetModule<PlatformModule>()) p->GetPlatform().RemoveInputSource(this);
}

void DesktopControls::ReleaseAll(PointerSink* sink) {
    for (size_t i = 0; i < _held.size(); ++i) {
        if (_held[i] && sink) sink->PointerCancel(FirstKeyPointerId - int(i));
        _held[i] = false;
    }
    if (_stickDriven) {
        if (Joystick* j = joystick.Get()) j->SetExternalInput(Vec2(0.0f));
        _stickDriven = false;
    }
}

namespace {

// A button a finger could press: active, and its graphic (if any) shown.
bool Pressable(RectTransform& rect) {
    if (!rect.Owner().ActiveInHierarchy()) return false;
    if (auto* g = rect.Owner().GetComponent<Graphic>()) return g->IsLive();
    return true;
}

}  // namespace

void DesktopControls::Poll(const Input& input, PointerSink* sink, float) {
    _lastSink = sink;
    if (Joystick* stick = joystick.Get()) {
        Vec2 v(0.0f);
        if (input.IsKeyDown(Key::D) || input.IsKeyDown(Key::Right)) v.x += 1.0f;
        if (input.IsKeyDown(Key::A) || input.IsKeyDown(Key::Left)) v.x -= 1.0f;
        if (input.IsKeyDown(Key::W) || input.IsKeyDown(Key::Up)) v.y += 1.0f;
        if (input.IsKeyDown(Key::S) || input.IsKeyDown(Key::Down)) v.y -= 1.0f;
        // With _stickDriven set, one zero is sent after the keys are let go; from then on the
        // stick is left alone. D with W gives (1, 1), normalized to about (0.71, 0.71).
        if (v != Vec2(0.0f) || _stickDriven) {
            stick->SetExternalInput(math::Normalize(v));
            _stickDriven = v != Vec2(0.0f);
        }
    }
    if (!sink) return;
    for (size_t i = 0; i < kBindings.size(); ++i) {
        const Binding& b = kBindings[i];
        const int id = FirstKeyPointerId - int(i);
        const bool down = input.IsKeyDown(b.key) || (b.alternate != Key::Unknown && input.IsKeyDown(b.alternate));
        RectTransform* rect = (this->*b.button).Get();
        // Tests the key's state, not its edge, so a key already down presses the button once it
        // becomes pressable.
        if (down && !_held[i] && rect && Pressable(*rect)) {
            _heldAt[i] = rect->WorldRect().Center();
            sink->PointerDown(id, PointerButton::Left, _heldAt[i]);
            _held[i] = true;
        } else if (!down && _held[i]) {
            // No Pressable check: a button hidden or moved since still gets its release, at the
            // spot pressed.
            sink->PointerUp(id, PointerButton::Left, _heldAt[i]);
            _held[i] = false;
        }
    }
}

}  // namespace engine
