/*
 * Runs the key and pad binding page as a small state machine driven once a frame. Listen picks a
 * mode and an action and raises DesktopControls' awaiting flag; Update skips one look, then takes
 * the next press, hands it to DesktopControls and redraws. The bindings themselves live in
 * DesktopControls, so ShowCells rereads its table after each change instead of keeping a copy. The
 * flag stays up for one more frame after an answer or a cancel, which is why ending a wait is
 * split between _mode and _releaseNext. Say remembers its last arguments so that the line can be
 * written again in another language.
 */
#include "game/settings/ControlsScreen.h"

#include <array>

#include "engine/core/Runtime.h"
#include "engine/platform/Input.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/PlatformModule.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

using engine::DesktopControls;
// Count closes the Action enumeration, so it serves as both the number of rows and the exclusive
// bound for an action index.
constexpr int kActions = static_cast<int>(DesktopControls::Action::Count);

// Only the first occurrence is replaced, and a text without the mark stays as it is, so a
// translation may leave out a placeholder.
void Replace(std::string& text, const std::string& mark, const std::string& with) {
    if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), with);
}

}  // namespace

void ControlsScreen::Reflect(engine::TypeBuilder<ControlsScreen>& t) {
    t.Field("_keyCells", &ControlsScreen::_keyCells);
    t.Field("_padCells", &ControlsScreen::_padCells);
    t.Field("_line", &ControlsScreen::_line);
    t.Field("_captureToggle", &ControlsScreen::_captureToggle);
    t.Method("ListenKey", &ControlsScreen::ListenKey);
    t.Method("ListenPad", &ControlsScreen::ListenPad);
    t.Method("StopListening", &ControlsScreen::StopListening);
    t.Method("ResetDefaults", &ControlsScreen::ResetDefaults);
    t.Method("SwitchMouseCapture", &ControlsScreen::SwitchMouseCapture);
}

std::string ControlsScreen::ActionTerm(int action) {
    return std::string("controls/") + DesktopControls::ActionName(static_cast<DesktopControls::Action>(action));
}

void ControlsScreen::Start() {
    const engine::PreferenceStore& prefs = engine::Services::Of(GetRuntime()).Prefs();
    // Set without notifying, so that showing the stored choice does not run a change handler. With
    // nothing stored, capture shows as on.
    if (engine::Toggle* toggle = _captureToggle.Get())
        toggle->SetIsOnWithoutNotify(prefs.GetInt(DesktopControls::CapturePreference, 1) != 0);
    ShowCells();
    Say(HintTerm);
}

void ControlsScreen::OnDisable() { StopListening(); }

// Starts a wait, or moves a running one to another cell. An index outside the table is ignored and
// leaves a running wait untouched. Clearing _releaseNext matters when a cell is chosen right after
// an answer: the release still pending from that answer would otherwise drop the awaiting flag in
// the middle of the new wait.
void ControlsScreen::Listen(Mode mode, int action) {
    if (action < 0 || action >= kActions) return;
    _mode = mode;
    _action = action;
    _armed = false;
    _releaseNext = false;
    DesktopControls::SetAwaitingBinding(true);
    ShowCells();
    Say(mode == Mode::Key ? PressKeyTerm : PressPadTerm, action);
}

// Stores what is held now, indexed by the enumerators' values. Update compares the next look
// against it to find presses whose edge was lost.
void ControlsScreen::Remember(const engine::Input& input) {
    for (size_t k = 0; k < _keysDown.size(); ++k) _keysDown[k] = input.IsKeyDown(static_cast<engine::Key>(k));
    for (size_t b = 0; b < _padsDown.size(); ++b) _padsDown[b] = input.IsPadButtonDown(static_cast<engine::PadButton>(b));
}

void ControlsScreen::ListenKey(int action) { Listen(Mode::Key, action); }
void ControlsScreen::ListenPad(int action) { Listen(Mode::Pad, action); }

// Drops the awaiting flag at once, even when no wait is running: after an answer _mode is already
// None while the flag is still up for a frame, and a closing page cannot count on another Update
// to lower it. The cells and the line are rewritten only if a wait was really cut short.
void ControlsScreen::StopListening() {
    const bool was = _mode != Mode::None;
    _mode = Mode::None;
    _releaseNext = false;
    DesktopControls::SetAwaitingBinding(false);
    if (was) {
        ShowCells();
        Say(HintTerm);
    }
}

void ControlsScreen::ResetDefaults() {
    // Comes first because it may write the hint; the reset message below then replaces it, and no
    // cell is left showing dots.
    StopListening();
    DesktopControls::ResetKeyBindings();
    // Deletes the stored entries instead of storing the defaults as if they were choices.
    DesktopControls::ForgetBindings(engine::Services::Of(GetRuntime()).Prefs());
    ShowCells();
    Say(ResetTerm);
}

void ControlsScreen::SwitchMouseCapture(bool capture) {
    engine::Services::Of(GetRuntime()).Prefs().SetInt(DesktopControls::CapturePreference, capture ? 1 : 0);
}

void ControlsScreen::ShowCells() {
    for (int a = 0; a < kActions; ++a) {
        const DesktopControls::KeyBinding& b = DesktopControls::BindingOf(static_cast<DesktopControls::Action>(a));
        // Only the cell being waited for shows dots; the other cell of the same row keeps its
        // binding.
        const bool waitsKey = _mode == Mode::Key && _action == a, waitsPad = _mode == Mode::Pad && _action == a;
        std::string keys = DesktopControls::Label(b.key);
        if (b.alternate != engine::Key::Unknown) keys += " / " + DesktopControls::Label(b.alternate);
        // The left stick always walks, a button or not.
        const bool walks = a >= static_cast<int>(DesktopControls::Action::MoveForward);
        const std::string pad =
            walks && b.pad == engine::PadButton::Count ? "Left Stick" : DesktopControls::Label(b.pad);
        // A scene may supply fewer cells than there are actions, or leave some unset; those rows
        // are skipped.
        if (a < int(_keyCells.size()))
            if (engine::Text* cell = _keyCells[a].Get()) cell->SetText(waitsKey ? "..." : keys);
        if (a < int(_padCells.size()))
            if (engine::Text* cell = _padCells[a].Get()) cell->SetText(waitsPad ? "..." : pad);
    }
}

// Keeps its arguments and the language before looking for the text object, so Update does not see
// a language change on every frame when the line is missing. A negative action leaves {0}
// unreplaced.
void ControlsScreen::Say(const std::string& term, int action, const std::string& key) {
    _said = term;
    _saidAction = action;
    _saidKey = key;
    engine::Localization& words = engine::Services::Of(GetRuntime()).Localization();
    _language = words.CurrentLanguage();
    engine::Text* line = _line.Get();
    if (!line) return;
    std::string text = words.TranslateForDisplay(term);
    if (action >= 0) Replace(text, "{0}", words.TranslateForDisplay(ActionTerm(action)));
    Replace(text, "{1}", key);
    line->SetText(std::move(text));
}

void ControlsScreen::Update() {
    engine::Localization& words = engine::Services::Of(GetRuntime()).Localization();
    // Stands before the early returns, so the line follows a language change even when no wait is
    // running.
    if (words.CurrentLanguage() != _language) Say(_said, _saidAction, _saidKey);
    if (_releaseNext) {  // the answer's frame has passed: the menus hear presses again
        _releaseNext = false;
        DesktopControls::SetAwaitingBinding(false);
    }
    // The pending release above has to run before this return, since _mode is already None once an
    // answer has been taken.
    if (_mode == Mode::None) return;
    auto* platform = GetRuntime().GetModule<engine::PlatformModule>();
    if (!platform) return;
    const engine::Input& input = platform->GetPlatform().GetInput();
    // A press is an edge of this frame, or a key or button down now that was
    // up at the last look (events fed between frames lose their edge).
    std::array<bool, size_t(engine::Key::Count)> keysUpBefore{};
    std::array<bool, size_t(engine::PadButton::Count)> padsUpBefore{};
    // Copied from the previous look before Remember overwrites it. For example, a key that was up
    // then and is down now counts as pressed even if the input reports no edge for it.
    for (size_t k = 0; k < keysUpBefore.size(); ++k) keysUpBefore[k] = !_keysDown[k];
    for (size_t b = 0; b < padsUpBefore.size(); ++b) padsUpBefore[b] = !_padsDown[b];
    const bool first = !_armed;
    Remember(input);
    // This first look only records what is held. A key still down from choosing the cell is
    // therefore known as down, and holding it on does not answer; it has to be released and
    // pressed again.
    if (first) {  // the press that chose the cell is no answer
        _armed = true;
        return;
    }
    auto keyPressed = [&](engine::Key k) {
        return input.WasKeyPressed(k) || (input.IsKeyDown(k) && keysUpBefore[size_t(k)]);
    };
    auto padPressed = [&](engine::PadButton b) {
        return input.WasPadButtonPressed(b) || (input.IsPadButtonDown(b) && padsUpBefore[size_t(b)]);
    };
    const auto action = static_cast<DesktopControls::Action>(_action);
    // Ends the wait after a binding was taken. _mode is cleared before ShowCells so the cell shows
    // its new binding and not the dots, and _releaseNext keeps the menus deaf to this same press
    // until the next Update.
    auto answered = [this](DesktopControls::BindResult result, const std::string& label) {
        const int action = _action;
        _mode = Mode::None;
        _releaseNext = true;
        DesktopControls::SaveBindings(engine::Services::Of(GetRuntime()).Prefs());
        ShowCells();
        if (result == DesktopControls::BindResult::Swapped) Say(SwappedTerm, action, label);
        else Say(HintTerm);
    };
    // Escape cancels either wait, but pad B cancels only a key wait, because in a pad wait B is
    // itself a possible answer. Nothing is saved, and the flag is released a frame late, as after
    // an answer.
    if (keyPressed(engine::Key::Escape) || (_mode == Mode::Key && padPressed(engine::PadButton::B))) {
        _mode = Mode::None;
        _releaseNext = true;
        ShowCells();
        Say(HintTerm);
        return;
    }
    if (_mode == Mode::Key) {
        // With Alt held a key is a chord (Alt+Enter, the window manager's), not an answer.
        bool alt = false;
        // The press edge is tested as well as the held state, so an Alt that went down and up
        // within one frame still counts.
        for (engine::Key k : {engine::Key::LeftAlt, engine::Key::RightAlt})
            alt = alt || input.IsKeyDown(k) || input.WasKeyPressed(k);
        // Starts after Unknown, which means no key. If several keys go down in one frame, the
        // lowest enumerator is taken and the others are ignored.
        for (int k = int(engine::Key::Unknown) + 1; k < int(engine::Key::Count); ++k) {
            const auto key = static_cast<engine::Key>(k);
            if (!keyPressed(key)) continue;
            // A fixed key passes on to BindKey even with Alt held, so the line names it without
            // the Alt prefix.
            if (alt && !DesktopControls::IsFixedKey(key)) {
                Say(FixedTerm, _action, "Alt+" + DesktopControls::Label(key));  // still waiting
                return;
            }
            const DesktopControls::BindResult result = DesktopControls::BindKey(action, key);
            // _mode is left alone on a refusal, so the cell keeps its dots and the next press is
            // tried.
            if (result == DesktopControls::BindResult::Refused) {
                Say(FixedTerm, _action, DesktopControls::Label(key));  // still waiting
                return;
            }
            answered(result, DesktopControls::Label(key));
            return;
        }
        return;
    }
    // The lowest pressed button wins. Unlike a key, whatever result BindPad returns ends the wait.
    for (int b = 0; b < int(engine::PadButton::Count); ++b) {
        const auto button = static_cast<engine::PadButton>(b);
        if (!padPressed(button)) continue;
        answered(DesktopControls::BindPad(action, button), DesktopControls::Label(button));
        return;
    }
}
