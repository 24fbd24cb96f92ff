/*
 * Lets keyboard, mouse and pad work a HUD made of on-screen controls, by driving its joystick
 * directly and sending pointer presses to its buttons and look field. OnEnable registers the
 * object as an input source with the platform, and OnDisable lifts whatever is still held before
 * unregistering. Poll then reads one shared binding table, which BindKey, BindPad and LoadBindings
 * edit by swapping, so that no key or pad button serves two slots. Each HUD button has its own
 * pointer id, and a further pointer is dragged over the look field for mouse and right-stick look.
 */
#include "engine/platform/DesktopControls.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PadNavigator.h"
#include "engine/platform/PlatformModule.h"
#include "engine/platform/PointerSink.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/PreferenceStore.h"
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
    // Rows must stand in the order of the Action values, because lookups index the table by
    // action. Key::Unknown marks an empty second key and PadButton::Count an empty pad slot. No
    // key or pad button appears twice, which the swapping in PutKey and PutPad relies on.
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
    // The first key is asked without a check for Unknown: BindKey refuses that value, and
    // LoadBindings falls back to the defaults if an action ends up with it. The other two slots
    // may be empty and are tested first.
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
    // The deflection isn't rescaled, so it jumps from zero to the dead zone's size at the edge.
    // Above length 1 only the direction is kept: (1, 1) has length 1.41 and becomes about (0.71,
    // 0.71).
    if (length < DesktopControls::PadDeadZone) return Vec2(0.0f);
    return length > 1.0f ? v / length : v;
}

// The sort order of the root canvas above `object`, or none.
bool CanvasOrderOf(SceneObject& object, int& order) {
    // The walk starts at the object itself and stops at the nearest Canvas, whose root supplies
    // the order. `order` is left untouched when there is none.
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
    // One table serves every DesktopControls instance. Callers get a reference to it, so an edit
    // takes effect at the next Poll.
    static Bindings bindings = DefaultBindings();
    return bindings;
}

void DesktopControls::ResetKeyBindings() { KeyBindings() = DefaultBindings(); }

const char* DesktopControls::ActionName(Action action) {
    switch (action) {
        case Action::Interact: return "Interact";
        case Action::Crouch: return "Crouch";
        case Action::Drop: return "Drop";
        case Action::Unhide: return "Unhide";
        case Action::Pause: return "Pause";
        case Action::MoveForward: return "MoveForward";
        case Action::MoveBack: return "MoveBack";
        case Action::MoveLeft: return "MoveLeft";
        case Action::MoveRight: return "MoveRight";
        case Action::Count: break;
    }
    return "";
}

namespace {

std::string Spaced(const std::string& name) {
    if (name.empty()) return "-";
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // A space goes only between a lower-case letter and a capital, so "LeftShift" becomes
        // "Left Shift" while "F11" stays whole. "DpadUp" is split first and then turns into "D-pad
        // Up".
        if (i > 0 && name[i] >= 'A' && name[i] <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z') out += ' ';
        out += name[i];
    }
    if (out.rfind("Dpad", 0) == 0) out.replace(0, 4, "D-pad");
    return out;
}

}  // namespace

std::string DesktopControls::Label(Key key) {
    // Relies on Num0 to Num9 being consecutive values: the offset from Num0 is the digit shown.
    if (key >= Key::Num0 && key <= Key::Num9) return std::string(1, char('0' + (int(key) - int(Key::Num0))));
    return Spaced(KeyName(key));
}

std::string DesktopControls::Label(PadButton button) { return Spaced(PadButtonName(button)); }

bool DesktopControls::IsFixedKey(Key key) {
    // Unknown and Count are not real keys. Escape is kept out because Poll always treats it as
    // Pause, whatever that action is bound to.
    return key == Key::Unknown || key == Key::Count || key == Key::Escape || key == Key::F11 || key == Key::F12 ||
           key == Key::LeftAlt || key == Key::RightAlt;
}

namespace {

// Puts `key` into `slot`; whichever other key slot held it takes the slot's
// old key. Returns whether another slot gave it up.
bool PutKey(Bindings& table, Key& slot, Key key) {
    // `slot` must be a reference into `table`, since it is told apart from the others by address.
    // `key` must not be Unknown: several second slots can hold that at once, and the first of them
    // would wrongly receive the old key. Callers clear a slot by assigning Unknown directly.
    // Stopping at the first match is enough because a real key sits in at most one slot.
    for (DesktopControls::KeyBinding& b : table)
        for (Key* other : {&b.key, &b.alternate})
            if (other != &slot && *other == key) {
                *other = slot;
                slot = key;
                return true;
            }
    slot = key;
    return false;
}

bool PutPad(Bindings& table, PadButton& slot, PadButton button) {
    // Same rules as PutKey, with PadButton::Count as the empty value that must not be passed in.
    for (DesktopControls::KeyBinding& b : table)
        if (&b.pad != &slot && b.pad == button) {
            b.pad = slot;
            slot = button;
            return true;
        }
    slot = button;
    return false;
}

// The values index kSuffix in FieldOf, so both lists must keep the same order.
enum class Slot { Key, Key2, Pad };
constexpr Slot kSlots[] = {Slot::Key, Slot::Key2, Slot::Pad};

std::string FieldOf(DesktopControls::Action action, Slot slot) {
    static constexpr const char* kSuffix[] = {".Key", ".Key2", ".Pad"};
    return std::string(DesktopControls::BindingPreferencePrefix) + DesktopControls::ActionName(action) +
           kSuffix[static_cast<int>(slot)];
}

std::string ValueOf(const DesktopControls::KeyBinding& b, Slot slot) {
    switch (slot) {
        case Slot::Key: return KeyName(b.key);
        // An empty slot is written as "None" rather than left out, because LoadBindings keeps the
        // default for a missing entry and a cleared second key would come back.
        case Slot::Key2: return b.alternate == Key::Unknown ? "None" : KeyName(b.alternate);
        case Slot::Pad: return b.pad == PadButton::Count ? "None" : PadButtonName(b.pad);
    }
    return "";
}

}  // namespace

DesktopControls::BindResult DesktopControls::BindKey(Action action, Key key) {
    if (IsFixedKey(key) || action == Action::Count) return BindResult::Refused;
    Bindings& table = KeyBindings();
    KeyBinding& mine = table[static_cast<size_t>(action)];
    if (mine.key == key) return BindResult::Unchanged;
    // Giving Interact the key C leaves Crouch with E and reports Swapped. The other holder may
    // also be this action's own second slot: binding Pause to Key::Pause moves P there.
    return PutKey(table, mine.key, key) ? BindResult::Swapped : BindResult::Bound;
}

DesktopControls::BindResult DesktopControls::BindPad(Action action, PadButton button) {
    if (button == PadButton::Count || action == Action::Count) return BindResult::Refused;
    Bindings& table = KeyBindings();
    KeyBinding& mine = table[static_cast<size_t>(action)];
    if (mine.pad == button) return BindResult::Unchanged;
    return PutPad(table, mine.pad, button) ? BindResult::Swapped : BindResult::Bound;
}

void DesktopControls::LoadBindings(PreferenceStore& prefs) {
    // Stored entries are laid over the defaults, so an action without entries keeps its default
    // unless a swap changes it. If Interact is stored with C, Crouch receives E at once, and a
    // stored E for Crouch then changes nothing.
    ResetKeyBindings();
    Bindings& table = KeyBindings();
    const std::string file = prefs.FilePath().empty() ? std::string(PreferenceStore::kFileName) : prefs.FilePath().string();
    // Keys already claimed by an accepted entry. Refusing a second claim also means a later swap
    // can't take a key away from an entry applied earlier.
    std::vector<Key> namedKeys;
    std::vector<PadButton> namedPads;
    for (size_t a = 0; a < table.size(); ++a) {
        const Action action = static_cast<Action>(a);
        KeyBinding& b = table[a];
        for (Slot slot : kSlots) {
            const std::string field = FieldOf(action, slot);
            if (!prefs.HasKey(field)) continue;
            static constexpr const char* kNotAString = "\x01";
            const std::string value = prefs.GetString(field, kNotAString);
            std::string fault;
            // HasKey has already found the field, so getting the fallback back is taken to mean a
            // value of another type.
            if (value == kNotAString) {
                fault = "the value is not a string";
            } else if (slot == Slot::Pad) {
                const PadButton pad = value == "None" ? PadButton::Count : PadButtonFromName(value);
                if (value != "None" && pad == PadButton::Count) fault = "\"" + value + "\" is no pad button";
                else if (pad != PadButton::Count &&
                         std::find(namedPads.begin(), namedPads.end(), pad) != namedPads.end())
                    fault = value + " is bound twice";
                if (fault.empty()) {
                    if (pad == PadButton::Count) b.pad = PadButton::Count;
                    else PutPad(table, b.pad, pad);
                    namedPads.push_back(pad);
                    continue;
                }
            } else {
                const bool none = slot == Slot::Key2 && value == "None";
                const Key key = none ? Key::Unknown : KeyFromName(value);
                if (!none && key == Key::Unknown) fault = "\"" + value + "\" is no key";
                else if (!none && IsFixedKey(key)) fault = value + " keeps its own role and cannot be bound";
                else if (!none && std::find(namedKeys.begin(), namedKeys.end(), key) != namedKeys.end())
                    fault = value + " is bound twice";
                if (fault.empty()) {
                    Key& target = slot == Slot::Key ? b.key : b.alternate;
                    if (none) target = Key::Unknown;
                    else PutKey(table, target, key);
                    if (!none) namedKeys.push_back(key);
                    continue;
                }
            }
            Log::Error(file + ": " + field + ": " + fault + "; the entry is dropped (kept " + ValueOf(b, slot) + ")");
            // Dropping the entry keeps the same fault from being reported again at the next load.
            prefs.DeleteKey(field);
        }
    }
    // Entries that only make sense together (a first key moved to another
    // action's second slot, without the entry that gave this one a new key).
    for (size_t a = 0; a < table.size(); ++a)
        if (table[a].key == Key::Unknown) {
            // Example: C stored as Interact's second key, with no new first key for Crouch. The
            // swap hands Crouch the empty value that slot held, leaving it without a first key.
            // This can only be judged after the loop, since a later entry may still fill the gap.
            Log::Error(file + ": " + FieldOf(static_cast<Action>(a), Slot::Key) +
                       ": the action is left without a key; every binding is back to its default");
            ResetKeyBindings();
            ForgetBindings(prefs);
            return;
        }
}

void DesktopControls::SaveBindings(PreferenceStore& prefs) {
    const Bindings& table = KeyBindings();
    // The whole table is written, defaults included, so both sides of a swap are stored together.
    for (size_t a = 0; a < table.size(); ++a)
        for (Slot slot : kSlots) prefs.SetString(FieldOf(static_cast<Action>(a), slot), ValueOf(table[a], slot));
}

void DesktopControls::ForgetBindings(PreferenceStore& prefs) {
    // Only the stored entries go; the table in memory keeps its bindings until ResetKeyBindings or
    // LoadBindings runs.
    for (size_t a = 0; a < static_cast<size_t>(Action::Count); ++a)
        for (Slot slot : kSlots) prefs.DeleteKey(FieldOf(static_cast<Action>(a), slot));
}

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
    // The stored preference replaces the reflected value whenever Services is present, and a
    // missing preference counts as on.
    if (auto* services = GetRuntime().GetModule<Services>())
        captureMouse = services->Prefs().GetInt(CapturePreference, 1) != 0;
    if (auto* p = GetRuntime().GetModule<PlatformModule>()) {
        _platform = &p->GetPlatform();
        _platform->AddInputSource(this);
    }
}

void DesktopControls::OnDisable() {
    // No sink is passed in here, so the one from the latest Poll receives the cancels and must
    // still be alive.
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
        // Ids count down from FirstKeyPointerId by button index and must match those Poll used for
        // the press. The flags are cleared even without a sink, so a later Poll starts with
        // nothing held.
        if (_held[i] && sink) sink->PointerCancel(FirstKeyPointerId - int(i));
        _held[i] = false;
    }
    if (_lookHeld && sink) sink->PointerCancel(MouseLookPointerId);
    _lookHeld = false;
    // The joystick is zeroed only if this object last moved it, leaving other input to it alone.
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
        // Anything visible on a screen-space canvas sorted above the HUD gives the mouse back.
        // Elements at the HUD's own order don't count, and neither does the pad navigator's
        // highlight, which would otherwise end the capture just by being drawn.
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
    // Look input has ended, so the pointer is lifted where it last was.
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
        // The first spot whose raycast returns the look field wins; on a field 800 wide the first
        // try is 400 from its left edge. If buttons cover all of them, nothing is pressed and the
        // next Poll tries again.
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
    // Mouse motion is already a distance for this frame, while the stick gives a speed and needs
    // `dt`. Without the factor, pad look would depend on the frame rate.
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
        // Keys win over the stick. Forward and right together give about (0.71, 0.71), no faster
        // than one key; opposite keys cancel to zero, and the stick is read instead.
        if (v != Vec2(0.0f)) v = math::Normalize(v);
        else v = Stick(input, PadAxis::LeftX, PadAxis::LeftY);
        // After the input returns to rest, zero is sent once to stop the joystick, and then it is
        // left alone.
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
        // If the capture ends while the mouse button is held, `down` loses it here and the pointer
        // is lifted below, unless a bound key still holds it.
        if (action == Action::Interact && captured) {  // the captured mouse's left button
            down = down || input.IsMouseButtonDown(MouseButton::Left);
            pressed = pressed || input.WasMouseButtonPressed(MouseButton::Left);
        }
        RectTransform* rect = ButtonFor(action).Get();
        // `pressed` catches a tap that began and ended between two polls, which gives a down and
        // an up in this same pass. `down` lets a key already held press a button that becomes
        // pressable later.
        if ((down || pressed) && !_held[i] && rect && Pressable(*rect)) {
            // The press position is kept so that the release lands on the same spot even if the
            // button moves or hides meanwhile.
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
