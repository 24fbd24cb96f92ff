// The first level start's controls line in the real level: it names the
// player's own bindings for the input in use, stays under the pause panel,
// and goes for good once the player has moved and looked.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/DesktopControls.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/Tutorial.h"
#include "game/ui/ControlsLine.h"
#include "tests/content/LevelHost.h"

namespace {

using engine::DesktopControls;
using A = DesktopControls::Action;

class Level : public contenttest::LevelHost {
public:
    explicit Level(bool lineDone = false)
        : LevelHost("controls-line", "scenes/level.json", [lineDone](LevelHost& l) {
              l.host.Services().Prefs().SetInt(Tutorial::CompletedKey, 1);
              if (lineDone) l.host.Services().Prefs().SetInt(ControlsLine::DoneKey, 1);
              // The player's own keys, as the controls screen left them.
              DesktopControls::BindKey(A::MoveForward, engine::Key::I);
              DesktopControls::BindKey(A::Interact, engine::Key::F);
          }) {
        Frame(120);  // past the opening fade
    }
    ~Level() { DesktopControls::ResetKeyBindings(); }
    bool Shown() { return Object("hud_controls_line_view")->ActiveInHierarchy(); }
    std::string Line() { return Object("hud_controls_line_text")->GetComponent<engine::Text>()->text; }
    std::string Expected(const char* term, const std::string& walk, const std::string& interact) {
        std::string text = host.Services().Localization().Translate(term);
        if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, walk);
        if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, interact);
        return text;
    }
};

TEST(ControlsLine, NamesTheBindingsOfTheInputInUseUntilThePlayerMovesAndLooks) {
    Level level;
    ASSERT_TRUE(level.loaded);
    engine::Input& input = level.host.Platform().GetInput();
    ASSERT_TRUE(level.Shown()) << "a first start";
    EXPECT_EQ(level.Line(), level.Expected(ControlsLine::KeysTerm, "I A S D", "F")) << "the bound keys";

    // A pad button with no role of its own: the controller is in use.
    input.PadButtonDown(engine::PadButton::Back);
    level.Frame();
    input.PadButtonUp(engine::PadButton::Back);
    level.Frame();
    EXPECT_EQ(level.Line(), level.Expected(ControlsLine::PadTerm, "", "A"));

    // Drawn under the pause panel, which covers it.
    engine::UiSystem& ui = level.host.Ui();
    level.Object("hud_pause_panel")->SetActive(true);
    level.Frame();
    ui.Layout();
    int line = -1, panel = -1;
    for (size_t i = 0; i < ui.Elements().size(); ++i) {
        const engine::SceneObject& o = ui.Elements()[i].graphic->Owner();
        if (&o == level.Object("hud_controls_line_view")) line = int(i);
        if (&o == level.Object("hud_pause_panel")) panel = int(i);
    }
    ASSERT_GE(line, 0);
    ASSERT_GE(panel, 0);
    EXPECT_LT(line, panel);
    level.Object("hud_pause_panel")->SetActive(false);
    level.Frame();

    // Walking alone keeps it; walking and looking ends it.
    input.KeyDown(engine::Key::I);
    level.Frame(10);
    input.KeyUp(engine::Key::I);
    level.Frame(2);
    EXPECT_TRUE(level.Shown());
    EXPECT_EQ(level.Line(), level.Expected(ControlsLine::KeysTerm, "I A S D", "F")) << "back on the keys";
    const engine::Vec2 at = level.Object("hud_look_field")->GetComponent<engine::RectTransform>()->WorldRect().Center();
    ui.PointerDown(42, engine::PointerButton::Left, at);
    level.Frame();
    ui.PointerMove(42, at + engine::Vec2(60.0f, 0.0f));
    level.Frame();
    ui.PointerUp(42, engine::PointerButton::Left, at);
    level.Frame(2);
    EXPECT_FALSE(level.Shown());
    EXPECT_EQ(level.host.Services().Prefs().GetInt(ControlsLine::DoneKey, 0), 1) << "once per installation";
}

TEST(ControlsLine, ALaterStartShowsNone) {
    Level level(true);
    ASSERT_TRUE(level.loaded);
    EXPECT_FALSE(level.Shown());
}

}  // namespace
