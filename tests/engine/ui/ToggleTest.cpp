/*
 * Checks that a toggle's state, its checkmark and its listeners agree, whether code or a click
 * changes it. The scene's listener appends each notified state to changes, so an empty list means
 * that nobody was told. State set by code shows at once, while a click goes through the event
 * queue and needs the frame that Tap runs.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {

using uitest::UiFixture;

struct ToggleScene : UiFixture {
    ToggleScene() {
        SceneObject* canvas = &MakeCanvas("Canvas")->Owner();
        SceneObject* o = MakeImage(canvas, "Toggle", {0, 0, 50, 50});
        toggle = o->AddComponent<Toggle>();
        // The check covers (10,10)-(40,40), so a tap at (25,25) lies over both images.
        check = MakeImage(o, "Check", {10, 10, 30, 30})->GetComponent<Image>();
        toggle->graphic = check;
        toggle->onValueChanged.AddListener([this](bool v) { changes.push_back(v); });
        Frame();
    }
    Toggle* toggle = nullptr;
    Image* check = nullptr;
    std::vector<bool> changes;
};

TEST(Toggle, NotifiesOnlyForRealChangesUnlessAskedNotTo) {
    ToggleScene s;
    // The steps below rely on a new toggle being on: setting true must then be no change.
    ASSERT_TRUE(s.toggle->IsOn());
    s.toggle->SetIsOn(true);
    EXPECT_TRUE(s.changes.empty()) << "same value";
    s.toggle->SetIsOn(false);
    EXPECT_EQ(s.changes, std::vector<bool>{false});
    EXPECT_FALSE(s.check->Enabled()) << "the checkmark follows the state";
    s.toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(s.toggle->IsOn());
    EXPECT_TRUE(s.check->Enabled());
    EXPECT_EQ(s.changes.size(), 1u);
}

TEST(Toggle, ClicksFlipItWithThePrimaryButtonWhileInteractable) {
    struct Case {
        const char* name;
        PointerButton button;
        bool interactable;
        std::vector<bool> changes;
    };
    const Case cases[] = {
        {"a tap flips it off", PointerButton::Left, true, {false}},
        {"the right button does nothing", PointerButton::Right, true, {}},
        {"not interactable", PointerButton::Left, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToggleScene s;
        s.toggle->interactable = c.interactable;
        s.Tap(-1, {25, 25}, c.button);
        EXPECT_EQ(s.changes, c.changes);
    }
    // One scene for both taps, since the second depends on the checkmark hidden by the first.
    ToggleScene s;
    s.Tap(0, {25, 25});  // on the checkmark: it passes to the toggle
    s.Tap(0, {25, 25});  // the checkmark is hidden now: the toggle's own image is hit
    EXPECT_EQ(s.changes, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace engine
