// MenuQuit: leaving the game from the main menu on the desktop, and the
// Escape key there.
//
// The Quit button (desktop only, through PlatformGameObjectsActivator) opens
// a small confirm dialog; its Yes calls Quit(), which asks the runtime to
// stop after this frame: the host then shuts the game down as for a closed
// window (preferences and the analytics record are written on the way out)
// and the process ends with code 0.
//
// Escape on the menu (and a game controller's B) presses the
// close button of the topmost open panel, so each panel closes through its
// own close operation with what that records (`_closeButtons`, in order:
// the quit dialog's No, rate-us' Later, the developer panel's, the controls
// screen's and the settings screen's Close); not while the controls screen
// waits for a key or button (that press is the answer). A close button counts as open when the UI's hit
// at its centre is that button: a closed panel is shrunk to nothing or
// switched off, one under another panel is covered. With no panel open
// Escape presses `_quitButton`, which asks to quit (Escape again or No
// cancels). The presses go through the UI like a finger's tap.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
template <typename T> class TypeBuilder;
}  // namespace engine

class MenuQuit : public engine::Component {
public:
    const char* TypeName() const override { return "MenuQuit"; }
    static void Reflect(engine::TypeBuilder<MenuQuit>& t);

    // The pointer id of the key's taps (no finger, mouse or other key uses it).
    static constexpr int BackPointerId = -130;

    // Ends the game (the dialog's Yes).
    void Quit();
    // What Escape does: closes the topmost open panel or asks to quit.
    // Returns whether a button was pressed.
    bool Back();

protected:
    void Update() override;

private:
    std::vector<engine::Ref<engine::RectTransform>> _closeButtons;
    engine::Ref<engine::RectTransform> _quitButton;
};
