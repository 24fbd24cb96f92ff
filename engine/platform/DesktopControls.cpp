#include "engine/platform/DesktopControls.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PadNavigator.h"
#include "engine/platform/PlatformModule.h"
#include "engine/platform/PointerSink.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

using Bindings = std::array<DesktopControls::KeyBinding, static_cast<size_t>(DesktopControls::Action::Count)>;

Bindings DefaultBindings() {
    using A = DesktopControls::Action;
    return {{
        {A::Interact, Key::E, Key::Unknown, PadButton::A},
        {A::Crouch, Key::C, Key::Unknown, PadButton::X},
        {A::Drop, Key::G, Key::Unknown, PadButton::Y},
        {A::Unhide, Key::Q, Key::Unknown, PadButton::B},
        {A::Pause, Key::P, Key::Pause, PadButton::Start},
        {A::MoveForward, Key::W, Key::Up, PadButton::Count},
        {A::MoveBack, Key::S, Key::Down, PadButton::Count},
        {A::MoveLeft, Key::A, Key::Left, PadButton::Count},
        {A::MoveRight, Key::D, Key::Right, PadButton::Count},
    }};
}

// A button a finger could press: active, and its graphic (if any) shown.
bool Pressable(RectTransform& rect) {
    if (!rect.Owner().ActiveInHierarchy()) return false;
    if (auto* g = rect.Owner().GetComponent<Graphic>()) return g->IsLive();
    return true;
}

bool Down(const Input& input, const DesktopControls::KeyBinding& b) {
    return input.IsKeyDown(b.key) || (b.alternate != Key::Unknown && input.IsKeyDown(b.alternate)) ||
           (b.pad != PadButton::Count && input.IsPadButtonDown(b.pad));
}

bool Pressed(const Input& input, const DesktopControls::KeyBinding& b) {
    return input.WasKeyPressed(b.key) || (b.alternate != Key::Unknown && input.WasKeyPressed(b.alternate)) ||
           (b.pad != PadButton::Count && input.WasPadButtonPressed(b.pad));
}

// A stick's deflection, zero inside the dead zone, at most 1 long.
Vec2 Stick(const Input& input, PadAxis x, PadAxis y) {
    const Vec2 v(input.PadAxisValue(x), input.PadAxisValue(y));
    const float length = glm::length(v);
    if (length < DesktopControls::PadDeadZone) return Vec2(0.0f);
    return length > 1.0f ? v / length : v;
}

// The sort order of the root canvas above `object`, or none.
bool CanvasOrderOf(SceneObject& object, int& order) {
    for (SceneObject* o = &object; o; o = o->Parent()) {
        if (auto* c = o->GetComponent<Canvas>()) {
            order = c->RootCanvas().sortOrder;
            return true;
        }
    }
    return false;
}

}  // namespace

Bindings& DesktopControls::KeyBindings() {
    static Bindings bindings = DefaultBindings();
    return bindings;
}

void DesktopControls::ResetKeyBindings() { KeyBindings() = DefaultBindings(); }

void DesktopControls::Reflect(TypeBuilder<DesktopControls>& t) {
    t.Field("joystick", &DesktopControls::joystick);
    t.Field("interactButton", &DesktopControls::interactButton);
    t.Field("crouchButton", &DesktopControls::crouchButton);
    t.Field("dropButton", &DesktopControls::dropButton);
    t.Field("unhideButton", &DesktopControls::unhideButton);
    t.Field("pauseButton", &DesktopControls::pauseButton);
    t.Field("lookField", &DesktopControls::lookField);
    t.Field("freeingPanels", &DesktopControls::freeingPanels);
    t.Field("captureMouse", &DesktopControls::captureMouse);
}

void DesktopControls::OnEnable() {
    if (auto* services = GetRuntime().GetModule<Services>())
        captureMouse = services->Prefs().GetInt(CapturePreference, 1) != 0;
    if (auto* p = GetRuntime().GetModule<PlatformModule>()) {
        _platform = &p->GetPlatform();
        _platform->AddInputSource(this);
    }
}

void DesktopControls::OnDisable() {
    ReleaseAll(_lastSink);
    if (_platform) {
        _platform->SetPointerCaptureWanted(false);
        _platform->RemoveInputSource(this);
    }
    _platform = nullptr;
}

Ref<RectTransform> DesktopControls::ButtonFor(Action action) const {
    switch (action) {
        case Action::Interact: return interactButton;
        case Action::Crouch: return crouchButton;
        case Action::Drop: return dropButton;
        case Action::Unhide: return unhideButton;
        case Action::Pause: return pauseButton;
        default: return {};
    }
}

void DesktopControls::ReleaseAll(PointerSink* sink) {
    for (size_t i = 0; i < _held.size(); ++i) {
        if (_held[i] && sink) sink->PointerCancel(FirstKeyPointerId - int(i));
        _held[i] = false;
    }
    if (_lookHeld && sink) sink->PointerCancel(MouseLookPointerId);
    _lookHeld = false;
    if (_stickDriven) {
        if (Joystick* j = joystick.Get()) j->SetExternalInput(Vec2(0.0f));
        _stickDriven = false;
    }
}

bool DesktopControls::WantsCapture() {
    if (!captureMouse) return false;
    RectTransform* look = lookField.Get();
    if (!look || !look->Owner().ActiveInHierarchy()) return false;
    for (const Ref<SceneObject>& panel : freeingPanels)
        if (const SceneObject* p = panel.Get(); p && p->ActiveInHierarchy()) return false;
    int hudOrder = 0;
    if (!CanvasOrderOf(look->Owner(), hudOrder)) return false;
    if (auto* ui = GetRuntime().GetModule<UiSystem>()) {
        for (const UiSystem::Element& e : ui->Elements())
            if (e.sortOrder > hudOrder && e.canvas && e.canvas->IsScreenSpace() && e.graphic &&
                e.canvas != PadNavigator::HighlightCanvas() &&
                e.rect.width >= 1.0f && e.rect.height >= 1.0f && e.graphic->DrawColor(e.alpha).a > 0.01f)
                return false;  // seen: shown, not shrunk to nothing, not transparent
    }
    return true;
}

void DesktopControls::PollLook(const Input& input, PointerSink& sink, float dt) {
    const bool captured = input.MouseCaptured();
    const Vec2 padLook = Stick(input, PadAxis::RightX, PadAxis::RightY);
    RectTransform* look = lookField.Get();
    // The pad looks only where a finger could: over the HUD alone.
    const bool padLooks = padLook != Vec2(0.0f) && (captured || WantsCapture());
    if ((!captured && !padLooks) || !look) {
        if (_lookHeld) sink.PointerUp(MouseLookPointerId, PointerButton::Left, _lookAt);
        _lookHeld = false;
        return;
    }
    if (!_lookHeld) {
        // Press where the look field itself is hit, clear of the buttons on it.
        const Rect r = look->WorldRect();
        static constexpr float kSpots[][2] = {{0.5f, 0.5f}, {0.5f, 0.75f}, {0.25f, 0.5f}, {0.75f, 0.5f},
                                              {0.5f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
        UiSystem* ui = GetRuntime().GetModule<UiSystem>();
        for (const auto& spot : kSpots) {
            const Vec2 p(r.x + r.width * spot[0], r.y + r.height * spot[1]);
            if (!ui || ui->Raycast(p) == &look->Owner()) {
                _lookFrom = _lookAt = p;
                _lookHeld = true;
                sink.PointerDown(MouseLookPointerId, PointerButton::Left, p);
                break;
            }
        }
        if (!_lookHeld) return;
    }
    Vec2 d = captured ? input.MouseDelta() * MouseLookGain : Vec2(0.0f);
    if (padLooks) d += padLook * (PadLookSpeed * dt);  // the pointer up looks up, as a finger
    if (d == Vec2(0.0f)) return;
    // The pointer wanders off with the motion; far away it lifts and presses
    // at its spot again (in this frame, before the move) to keep its precision.
    if (glm::length(_lookAt - _lookFrom) > 4096.0f) {
        sink.PointerUp(MouseLookPointerId, PointerButton::Left, _lookAt);
        sink.PointerDown(MouseLookPointerId, PointerButton::Left, _lookFrom);
        _lookAt = _lookFrom;
    }
    _lookAt += d;
    sink.PointerMove(MouseLookPointerId, _lookAt);
}

void DesktopControls::Poll(const Input& input, PointerSink* sink, float unscaledDeltaTime) {
    _lastSink = sink;
    if (_platform) _platform->SetPointerCaptureWanted(WantsCapture());
    const Bindings& bindings = KeyBindings();
    auto binding = [&](Action a) -> const KeyBinding& { return bindings[static_cast<size_t>(a)]; };
    if (Joystick* stick = joystick.Get()) {
        Vec2 v(0.0f);
        if (Down(input, binding(Action::MoveRight))) v.x += 1.0f;
        if (Down(input, binding(Action::MoveLeft))) v.x -= 1.0f;
        if (Down(input, binding(Action::MoveForward))) v.y += 1.0f;
        if (Down(input, binding(Action::MoveBack))) v.y -= 1.0f;
        if (v != Vec2(0.0f)) v = math::Normalize(v);
        else v = Stick(input, PadAxis::LeftX, PadAxis::LeftY);
        if (v != Vec2(0.0f) || _stickDriven) {
            stick->SetExternalInput(v);
            _stickDriven = v != Vec2(0.0f);
        }
    }
    if (!sink) return;
    const bool captured = input.MouseCaptured();
    for (size_t i = 0; i < kButtons; ++i) {
        const Action action = static_cast<Action>(i);
        const KeyBinding& b = binding(action);
        const int id = FirstKeyPointerId - int(i);
        bool down = Down(input, b);
        bool pressed = Pressed(input, b);
        if (action == Action::Pause) {  // Escape's fixed role
            down = down || input.IsKeyDown(Key::Escape);
            pressed = pressed || input.WasKeyPressed(Key::Escape);
        }
        if (action == Action::Interact && captured) {  // the captured mouse's left button
            down = down || input.IsMouseButtonDown(MouseButton::Left);
            pressed = pressed || input.WasMouseButtonPressed(MouseButton::Left);
        }
        RectTransform* rect = ButtonFor(action).Get();
        if ((down || pressed) && !_held[i] && rect && Pressable(*rect)) {
            _heldAt[i] = rect->WorldRect().Center();
            sink->PointerDown(id, PointerButton::Left, _heldAt[i]);
            _held[i] = true;
        }
        if (!down && _held[i]) {  // also at once after a press of this same frame
            sink->PointerUp(id, PointerButton::Left, _heldAt[i]);
            _held[i] = false;
        }
    }
    PollLook(input, *sink, unscaledDeltaTime);
}

}  // namespace engine
