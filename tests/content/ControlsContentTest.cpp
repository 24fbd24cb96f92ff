// The settings' controls screen in the main scene as a player uses it: a
// chosen cell takes the next key or pad button, a taken one swaps, a fixed
// one is refused, Escape cancels the wait before it closes anything, Defaults
// puts the table back, and every change is in the preferences at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/GameHost.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/settings/ControlsScreen.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using engine::DesktopControls;
using A = DesktopControls::Action;
using engine::Key;
using engine::PadButton;

// The game on its main scene with no window, stepped by hand. Key and pad presses enter through
// the feeder while the platform polls its input; taps go straight to the UI system as pointer
// events. The key bindings belong to DesktopControls, not to the host, so they outlive a test
// unless they are reset.
class Menu {
    ScratchDir _dir{"controls"};  // first: removed after the host's last write

public:
    Menu() {
        app::HostSettings s;
        s.headless = true;
        s.width = 1280;
        s.height = 720;
        s.dataDirectory = _dir;
        const char* content = std::getenv("SHUTIN_CONTENT_DIR");
        s.contentDirectory = content ? content : SHUTIN_TEST_CONTENT_DIR;
        s.buildTable = {"scenes/main.json", "scenes/level.json"};
        EXPECT_TRUE(host.Start(s));
        // Written before the scene loads, so the menu finds it there from its first frame.
        host.Services().Prefs().SetInt("sdk_ads_consent", 1);
        host.Platform().AddInputSource(&feeder);
        loaded = host.LoadScene(0);
        Frame(2);
    }
    // The host is still alive here, since members are destroyed only after this body. The platform
    // holds a plain pointer to the feeder, so it is taken out first; the reset keeps this test's
    // bindings from the next one in the same process.
    ~Menu() {
        host.Platform().RemoveInputSource(&feeder);
        DesktopControls::ResetKeyBindings();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) host.Runtime().Frame(1.0f / 60.0f);
    }
    engine::SceneObject* Object(const std::string& id) { return host.Scenes().FindById(id); }
    // Null when the object or the component is missing. TextOf and Tap use the result unchecked,
    // so they need an id that exists and carries the component.
    template <typename T> T* Get(const std::string& id) { return Object(id) ? Object(id)->GetComponent<T>() : nullptr; }
    // The x scale tells whether a panel is open: the tests expect 1 when it is and 0 once it has
    // closed.
    float Scale(const std::string& id) { return Object(id)->Transform().LocalScale().x; }
    std::string TextOf(const std::string& id) { return Get<engine::Text>(id)->text; }
    std::string Line() { return TextOf("menu_controls_line"); }
    // Builds the line the screen should show: the term in the current language, with the first {0}
    // replaced by the action and the first {1} by the key. A placeholder the text lacks is
    // skipped.
    std::string Say(const std::string& term, const std::string& action, const std::string& key) {
        std::string text = host.Services().Localization().Translate(term);
        if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, action);
        if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, key);
        return text;
    }
    // Down and up must carry the same pointer id to count as one tap. No frame runs between them;
    // the two after it let the screen answer before the test reads it.
    void Tap(const std::string& id) {
        const engine::Vec2 at = Get<engine::RectTransform>(id)->WorldRect().Center();
        host.Ui().PointerDown(40, engine::PointerButton::Left, at);
        host.Ui().PointerUp(40, engine::PointerButton::Left, at);
        Frame(2);
    }
    // A press and release within one frame, fed as window events are.
    void Press(Key k) {
        // Only stored here: it runs at the next poll, inside the first of the two frames below.
        // The key is already up again when that poll ends, so the screen has to notice the press
        // itself, not a held key.
        feeder.next = [this, k] {
            host.Platform().GetInput().KeyDown(k);
            host.Platform().GetInput().KeyUp(k);
        };
        Frame(2);
    }
    void Press(PadButton b) {
        feeder.next = [this, b] {
            host.Platform().GetInput().PadButtonDown(b);
            host.Platform().GetInput().PadButtonUp(b);
        };
        Frame(2);
    }
    std::string Stored(const std::string& field) { return host.Services().Prefs().GetString(field); }

    struct Feeder : engine::InputSource {
        std::function<void()> next;
        void Poll(const engine::Input&, engine::PointerSink*, float) override {
            // Each action runs once. It is moved out and next is cleared before the call, because
            // a moved-from std::function may still hold something, and so that the action could
            // queue another.
            if (auto f = std::move(next)) {
                next = nullptr;
                f();
            }
        }
    } feeder;  // before the host: it outlives the platform's use of it
    engine::LogCapture log;
    app::GameHost host;
    bool loaded = false;
};

const DesktopControls::KeyBinding& Of(A a) { return DesktopControls::BindingOf(a); }

// One menu is used throughout, so each step starts from the bindings the last one left. Interact's
// key goes E, F, C and back to E; its pad button goes A, B and back to A.
TEST(ControlsScreen, RebindsKeysAndPadButtonsFromTheSettings) {
    Menu menu;
    ASSERT_TRUE(menu.loaded);
    menu.Tap("menu_settings_button");
    menu.Frame(20);
    ASSERT_TRUE(menu.Object("menu_controls_button")->ActiveInHierarchy()) << "a desktop shows the button";
    menu.Tap("menu_controls_button");
    menu.Frame(20);
    ASSERT_FLOAT_EQ(menu.Scale("menu_controls_panel"), 1.0f);
    EXPECT_EQ(menu.TextOf("menu_controls_Interact_key_label"), "E");
    EXPECT_EQ(menu.TextOf("menu_controls_MoveForward_key_label"), "W / Up");
    EXPECT_EQ(menu.TextOf("menu_controls_MoveForward_pad_label"), "Left Stick");
    EXPECT_EQ(menu.Line(), menu.Say(ControlsScreen::HintTerm, "", ""));

    // A free key.
    menu.Tap("menu_controls_Interact_key");
    EXPECT_EQ(menu.TextOf("menu_controls_Interact_key_label"), "...");
    EXPECT_EQ(menu.Line(), menu.Say(ControlsScreen::PressKeyTerm, "Interact", ""));
    menu.Press(Key::F);
    EXPECT_EQ(Of(A::Interact).key, Key::F);
    EXPECT_EQ(menu.TextOf("menu_controls_Interact_key_label"), "F");
    EXPECT_EQ(menu.Stored("Bind.Interact.Key"), "F") << "kept at once";

    // A taken key swaps.
    menu.Tap("menu_controls_Crouch_key");
    // Interact holds F by now and Crouch still has C, so the swap gives Crouch F and hands C to
    // Interact.
    menu.Press(Key::F);
    EXPECT_EQ(Of(A::Crouch).key, Key::F);
    EXPECT_EQ(Of(A::Interact).key, Key::C);
    EXPECT_EQ(menu.TextOf("menu_controls_Interact_key_label"), "C");
    EXPECT_EQ(menu.Line(), menu.Say(ControlsScreen::SwappedTerm, "Crouch / stand up", "F"));

    // A fixed key is refused and the wait goes on; Escape then cancels it
    // and closes nothing; the next Escape closes the controls screen alone.
    menu.Tap("menu_controls_Drop_key");
    menu.Press(Key::F12);
    EXPECT_EQ(Of(A::Drop).key, Key::G);
    EXPECT_EQ(menu.TextOf("menu_controls_Drop_key_label"), "...");
    EXPECT_EQ(menu.Line(), menu.Say(ControlsScreen::FixedTerm, "", "F12"));
    // Queued by hand because Press sends a single key. Alt goes down first, yet the cell must not
    // take Alt alone: the whole chord is refused. No new tap is needed, as the refused F12 left
    // the cell waiting.
    menu.feeder.next = [&] {  // Alt+Enter is full screen's, whichever key came first
        engine::Input& in = menu.host.Platform().GetInput();
        in.KeyDown(Key::LeftAlt);
        in.KeyDown(Key::Enter);
        in.KeyUp(Key::Enter);
        in.KeyUp(Key::LeftAlt);
    };
    menu.Frame(2);
    EXPECT_EQ(Of(A::Drop).key, Key::G);
    EXPECT_EQ(menu.Line(), menu.Say(ControlsScreen::FixedTerm, "", "Alt+Enter"));
    menu.Press(Key::Escape);
    menu.Frame(20);
    EXPECT_EQ(Of(A::Drop).key, Key::G);
    EXPECT_EQ(menu.TextOf("menu_controls_Drop_key_label"), "G");
    EXPECT_FLOAT_EQ(menu.Scale("menu_controls_panel"), 1.0f) << "Escape answered the wait only";
    menu.Press(Key::Escape);
    menu.Frame(20);
    EXPECT_EQ(menu.Scale("menu_controls_panel"), 0.0f);
    EXPECT_FLOAT_EQ(menu.Scale("menu_settings_panel"), 1.0f) << "the settings stay under it";

    // A pad button: B is an answer here, not the menus' back.
    menu.Tap("menu_controls_button");
    menu.Frame(20);
    menu.Tap("menu_controls_Interact_pad");
    // Unhide holds B at this point, so it receives Interact's A in exchange.
    menu.Press(PadButton::B);
    menu.Frame(20);
    EXPECT_EQ(Of(A::Interact).pad, PadButton::B);
    EXPECT_EQ(Of(A::Unhide).pad, PadButton::A);
    EXPECT_EQ(menu.Stored("Bind.Unhide.Pad"), "A");
    EXPECT_FLOAT_EQ(menu.Scale("menu_controls_panel"), 1.0f);
    EXPECT_FALSE(DesktopControls::AwaitingBinding()) << "the menus hear presses again";

    // The mouse-capture switch and Defaults.
    menu.Tap("menu_controls_capture");
    // The fallback is 1, so reading 0 proves the switch stored a value; a missing entry would read
    // as 1.
    EXPECT_EQ(menu.host.Services().Prefs().GetInt(DesktopControls::CapturePreference, 1), 0);
    menu.Tap("menu_controls_reset");
    EXPECT_EQ(Of(A::Interact).key, Key::E);
    EXPECT_EQ(Of(A::Crouch).key, Key::C);
    EXPECT_EQ(Of(A::Interact).pad, PadButton::A);
    EXPECT_EQ(menu.TextOf("menu_controls_Crouch_key_label"), "C");
    EXPECT_FALSE(menu.host.Services().Prefs().HasKey("Bind.Interact.Key")) << "the defaults are not stored";
}

// The game reads the player's bindings when it starts, bad entries aside.
TEST(ControlsScreen, TheBindingsComeBackAtTheNextStart) {
    const fs::path dir = fs::temp_directory_path() / ("shutin-controls-restart-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the host starts and reads it.
    std::ofstream(dir / "prefs.json") << R"({"format": 1, "entries": {
        "Bind.Interact.Key": {"string": "F"}, "Bind.Crouch.Key": {"string": "Escape"},
        "Bind.Drop.Pad": {"string": "RightShoulder"}}})";
    {
        // Declared before the host to catch what Start logs. The block ends the host before the
        // bindings are reset and its directory is removed.
        engine::LogCapture log;
        app::GameHost host;
        app::HostSettings s;
        s.headless = true;
        s.dataDirectory = dir;
        const char* content = std::getenv("SHUTIN_CONTENT_DIR");
        s.contentDirectory = content ? content : SHUTIN_TEST_CONTENT_DIR;
        s.buildTable = {"scenes/main.json"};
        ASSERT_TRUE(host.Start(s));
        EXPECT_EQ(Of(A::Interact).key, Key::F);
        EXPECT_EQ(Of(A::Drop).pad, PadButton::RightShoulder);
        // The refused Escape entry leaves Crouch on its default, and the other two entries still
        // apply.
        EXPECT_EQ(Of(A::Crouch).key, Key::C);
        EXPECT_TRUE(log.ContainsError("Bind.Crouch.Key: Escape keeps its own role"));
    }
    DesktopControls::ResetKeyBindings();
    fs::remove_all(dir);
}

}  // namespace
