// Button clicks (primary button only, interactable) and the colour tint of selectables.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

using uitest::UiFixture;

// A button inside a panel that carries a CanvasGroup, with one listener counting clicks. The panel
// starts at the canvas origin, so the button covers x 100 to 200 and y 100 to 150 on the canvas.
// The constructor ends with a frame, so tests start from a scene that has already been updated
// once.
struct ButtonScene : UiFixture {
    ButtonScene() {
        SceneObject* canvas = &MakeCanvas("Canvas")->Owner();
        panel = MakeBox(canvas, "Panel", {0, 0, 400, 400});
        group = panel->AddComponent<CanvasGroup>();
        SceneObject* o = MakeImage(panel, "Button", {100, 100, 100, 50});
        image = o->GetComponent<Image>();
        button = o->AddComponent<Button>();
        // The listener captures this scene by pointer, so the scene must stay where it was built.
        // The returned id is kept because RemoveListener needs it.
        listener = button->onClick.AddListener([this] { ++clicks; });
        Frame();
    }
    SceneObject* panel = nullptr;
    CanvasGroup* group = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    uint64_t listener = 0;
    int clicks = 0;
};

// The middle of the button: 100 + 100 / 2 = 150 and 100 + 50 / 2 = 125.
constexpr Vec2 kOn{150, 125};

TEST(Button, ClicksOnlyWithThePrimaryButtonWhileInteractable) {
    struct Case {
        const char* name;
        int pointer;
        PointerButton button;
        bool interactable, groupInteractable, enabled;
        int clicks;
    };
    // Each row expecting 0 clicks differs in a single input from a row expecting 1, so a failure
    // points at one rule.
    const Case cases[] = {
        {"a finger", 0, PointerButton::Left, true, true, true, 1},
        {"the left mouse button", -1, PointerButton::Left, true, true, true, 1},
        {"the right mouse button", -1, PointerButton::Right, true, true, true, 0},
        {"the middle mouse button", -1, PointerButton::Middle, true, true, true, 0},
        {"not interactable", 0, PointerButton::Left, false, true, true, 0},
        {"in a group that is not interactable", 0, PointerButton::Left, true, false, true, 0},
        {"component disabled", 0, PointerButton::Left, true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row keeps the click count at 0 and stops flags from one row
        // reaching the next.
        ButtonScene s;
        s.button->interactable = c.interactable;
        s.group->interactable = c.groupInteractable;
        s.button->SetEnabled(c.enabled);
        s.Tap(c.pointer, kOn, c.button);
        EXPECT_EQ(s.clicks, c.clicks);
    }
}

TEST(Button, PressAndListenersFollowTheSameRules) {
    ButtonScene s;
    int second = 0;
    // A second listener, so that removing the first can be told apart from the button ignoring the
    // press.
    s.button->onClick.AddListener([&] { ++second; });
    s.button->Press();
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(second, 1);
    s.button->onClick.RemoveListener(s.listener);
    s.button->SetInteractable(false);
    // This press must reach nobody: the first listener is gone and the button is locked. Only the
    // next one, after unlocking, takes `second` from 1 to 2.
    s.button->Press();
    s.button->SetInteractable(true);
    s.button->Press();
    EXPECT_EQ(s.clicks, 1) << "removed";
    EXPECT_EQ(second, 2) << "ignored while not interactable";

    // A press dragged off the button and released elsewhere does not click.
    s.ui->PointerDown(0, PointerButton::Left, kOn);
    // The point (300, 300) lies outside the button, so press and release happen over different
    // places. `second` is checked because the other listener was removed and could not show a
    // wrong click.
    s.ui->PointerMove(0, {300, 300});
    s.ui->PointerUp(0, PointerButton::Left, {300, 300});
    s.Frame();
    EXPECT_EQ(second, 2);
}

TEST(Selectable, TintShowsTheState) {
    ButtonScene s;
    s.button->normalColor = {1, 1, 1, 1};
    s.button->highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    s.button->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    s.button->disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    // Red differs from all four state colours, so a tint written into the image's own colour by
    // mistake would show up at the end.
    s.image->color = {1, 0, 0, 1};
    s.Frame();
    EXPECT_EQ(s.button->CurrentState(), Selectable::SelectionState::Normal);
    EXPECT_EQ(s.image->tint, s.button->normalColor);

    struct Step {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the scene comes
        // in as the argument.
        void (*act)(ButtonScene&);
        Selectable::SelectionState state;
        Color tint;
    };
    // The steps share one scene and build on each other, so their order matters. The press is
    // still held in "back over it", which is why Pressed returns without another PointerDown.
    const Step steps[] = {
        {"the mouse hovers", [](ButtonScene& b) { b.ui->PointerMove(-1, kOn); }, Selectable::SelectionState::Highlighted,
         {0.9f, 0.9f, 0.9f, 1}},
        {"pressed", [](ButtonScene& b) { b.ui->PointerDown(-1, PointerButton::Left, kOn); },
         Selectable::SelectionState::Pressed, {0.5f, 0.5f, 0.5f, 1}},
        {"held but moved off", [](ButtonScene& b) { b.ui->PointerMove(-1, {350, 350}); },
         Selectable::SelectionState::Normal, {1, 1, 1, 1}},
        {"back over it", [](ButtonScene& b) { b.ui->PointerMove(-1, kOn); }, Selectable::SelectionState::Pressed,
         {0.5f, 0.5f, 0.5f, 1}},
        {"released over it", [](ButtonScene& b) { b.ui->PointerUp(-1, PointerButton::Left, kOn); },
         Selectable::SelectionState::Highlighted, {0.9f, 0.9f, 0.9f, 1}},
        {"the group locks it (seen after LateUpdate)", [](ButtonScene& b) { b.group->interactable = false; },
         Selectable::SelectionState::Disabled, {0.2f, 0.2f, 0.2f, 0.5f}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(s);
        // State and tint are read only after a full frame, since the group's lock is picked up in
        // LateUpdate.
        s.Frame();
        EXPECT_EQ(s.button->CurrentState(), step.state);
        EXPECT_EQ(s.image->tint, step.tint);
    }
    // The drawn colour is the designer's colour times the tint, faded by the groups.
    s.group->alpha = 0.5f;
    // The button is still disabled here: red is 1 x 0.2, green is 0 x 0.2, and alpha is 1 x 0.5
    // from the tint x 0.5 from the group, which makes 0.25.
    const Color drawn = s.image->DrawColor(CanvasGroup::EffectiveAlpha(s.image->Owner()));
    EXPECT_FLOAT_EQ(drawn.r, 0.2f);
    EXPECT_FLOAT_EQ(drawn.g, 0.0f);
    EXPECT_FLOAT_EQ(drawn.a, 0.25f);
    EXPECT_EQ(s.image->color, Color(1, 0, 0, 1)) << "the tint never touches the designer's colour";

    // Disabling clears the state and restores the normal tint.
    s.group->interactable = true;
    // No frame runs before the check, so SetEnabled itself has to put the normal tint back.
    s.button->SetEnabled(false);
    EXPECT_EQ(s.image->tint, s.button->normalColor);
}

}  // namespace
}  // namespace engine
