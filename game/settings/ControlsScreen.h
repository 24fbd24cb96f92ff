// ControlsScreen: the settings' page of key and game-controller bindings
// (desktop only), over DesktopControls' table.
//
// One row per action, in DesktopControls::Action order: its name, its key
// and its pad button. Choosing a key cell (ListenKey) or a pad cell
// (ListenPad) waits for the next key or pad button pressed after that frame,
// which becomes the binding (DesktopControls::BindKey/BindPad: a key another
// action holds is swapped, a fixed key, or any key pressed with Alt held
// (Alt+Enter), is refused with a line saying why);
// Escape cancels the wait, and choosing another cell or closing the page
// ends it. While it waits the menus' own uses of those presses stand down
// (DesktopControls::AwaitingBinding), and go on again one frame after the
// answer, so the answering press does nothing else. Every change is stored
// at once (DesktopControls::SaveBindings). Reset puts back the defaults and
// deletes the stored entries. The mouse-capture switch stores
// DesktopControls::CapturePreference, read when a level starts.
//
// The cells show keys and buttons as DesktopControls::Label writes them
// (a second key after a slash), "-" for none, and "Left Stick" for a walking
// action without a button (the stick always walks); the line under the rows shows what to do, what happened,
// and follows the interface language.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Input.h"

namespace engine {
class Text;
class Toggle;
template <typename T> class TypeBuilder;
}  // namespace engine

class ControlsScreen : public engine::Component {
public:
    const char* TypeName() const override { return "ControlsScreen"; }
    static void Reflect(engine::TypeBuilder<ControlsScreen>& t);

    // The line's terms; {0} is replaced by an action's name, {1} by a key's.
    static constexpr const char* HintTerm = "controls_hint";
    static constexpr const char* PressKeyTerm = "controls_press_key";
    static constexpr const char* PressPadTerm = "controls_press_pad";
    static constexpr const char* FixedTerm = "controls_fixed";
    static constexpr const char* SwappedTerm = "controls_swapped";
    static constexpr const char* ResetTerm = "controls_reset_done";
    // The term of an action's name: "controls/" + DesktopControls::ActionName.
    static std::string ActionTerm(int action);

    void ListenKey(int action);
    void ListenPad(int action);
    void StopListening();
    void ResetDefaults();
    void SwitchMouseCapture(bool capture);
    bool Listening() const { return _mode != Mode::None; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    enum class Mode { None, Key, Pad };
    void Listen(Mode mode, int action);
    void ShowCells();
    void Say(const std::string& term, int action = -1, const std::string& key = {});
    void Remember(const engine::Input& input);

    std::vector<engine::Ref<engine::Text>> _keyCells;  // the cells' labels, in action order
    std::vector<engine::Ref<engine::Text>> _padCells;
    engine::Ref<engine::Text> _line;
    engine::Ref<engine::Toggle> _captureToggle;

    Mode _mode = Mode::None;
    int _action = 0;
    bool _armed = false;         // the frame that chose the cell has passed
    bool _releaseNext = false;   // AwaitingBinding ends at the next frame
    // What was held at the last look while waiting.
    std::array<bool, size_t(engine::Key::Count)> _keysDown{};
    std::array<bool, size_t(engine::PadButton::Count)> _padsDown{};
    std::string _said = HintTerm, _saidKey, _language;
    int _saidAction = -1;
};
