/*
 * Drives the on-screen joystick and a button through keyboard keys and checks that they react as
 * they would to a finger. A test builds a fresh Fixture, changes keys on the platform's Input,
 * runs a frame, and then reads the widgets. The key change has to come before the frame, because
 * nothing reaches the joystick or the button until Frame() has run. A held key stays down in Input
 * across frames, so a press must be paired with a KeyUp.
 */
#include "engine/platform/DesktopControls.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// A headless platform, a canvas with the joystick and one button, and the
// desktop source bound to them: keys must do what a finger does.
struct Fixture {
    // Declared before rt, so it is destroyed after it: PlatformModule, which lives in rt, was
    // given this object.
    Platform platform;
    Runtime rt;
    // These raw pointers refer to components created in rt and are valid only as long as it is.
    Joystick* stick = nullptr;
    Button* interact = nullptr;
    DesktopControls* controls = nullptr;
    int clicks = 0;

    // Both widgets get anchorMin equal to anchorMax, which ties them to one corner of the canvas:
    // the stick bottom left, the button bottom right with a negative x offset to bring it inwards.
    Fixture() {
        WindowSettings ws;
        ws.width = 1280;
        ws.height = 720;
        platform.Start(Platform::Mode::Headless, ws);
        rt.AddModule<PlatformModule>(rt, platform);
        rt.AddModule<UiSystem>(rt);
        SceneObject* canvas = rt.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        SceneObject* s = rt.CreateObject("Stick", canvas);
        auto* sr = s->AddComponent<RectTransform>();
        sr->anchorMin = sr->anchorMax = {0, 0};
        sr->anchoredPosition = {150, 150};
        sr->sizeDelta = {200, 200};
        s->AddComponent<Image>();
        stick = s->AddComponent<Joystick>();
        SceneObject* b = rt.CreateObject("Interact", canvas);
        auto* br = b->AddComponent<RectTransform>();
        br->anchorMin = br->anchorMax = {1, 0};
        br->anchoredPosition = {-100, 100};
        br->sizeDelta = {120, 120};
        b->AddComponent<Image>();
        interact = b->AddComponent<Button>();
        // The listener captures this, so the fixture must stay at the address where it was built;
        // copying or moving it would leave the count going to the old object.
        interact->onClick.AddListener([this] { ++clicks; });
        controls = rt.CreateObject("Desktop")->AddComponent<DesktopControls>();
        controls->joystick = stick;
        controls->interactButton = br;
        Frame();
    }
    void Frame() { rt.Frame(1.0f / 60.0f); }
};

TEST(DesktopControls, KeysDeflectTheJoystick) {
    struct Case {
        std::vector<Key> keys;
        Vec2 direction;
    };
    // About 0.7071, so that d * d + d * d = 1 and the diagonal has the same length as a single
    // direction.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{Key::W}, {0, 1}}, {{Key::S}, {0, -1}}, {{Key::A}, {-1, 0}}, {{Key::Right}, {1, 0}},
        {{Key::W, Key::D}, {d, d}},  // diagonal is not faster
        {{Key::W, Key::S}, {0, 0}},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so that no key or stick position is carried over from the
        // one before.
        Fixture f;
        for (Key k : c.keys) f.platform.GetInput().KeyDown(k);
        f.Frame();
        EXPECT_NEAR(f.stick->Direction().x, c.direction.x, 1e-4f);
        EXPECT_NEAR(f.stick->Direction().y, c.direction.y, 1e-4f);
        for (Key k : c.keys) f.platform.GetInput().KeyUp(k);
        f.Frame();
        EXPECT_EQ(f.stick->Direction(), Vec2(0.0f)) << "releasing the keys releases the stick";
    }
}

TEST(DesktopControls, AKeyPressesItsButtonLikeAFinger) {
    Fixture f;
    f.platform.GetInput().KeyDown(Key::E);
    f.Frame();
    EXPECT_EQ(f.clicks, 0) << "the click comes on release, as for a tap";
    f.Frame();  // held
    f.platform.GetInput().KeyUp(Key::E);
    f.Frame();
    EXPECT_EQ(f.clicks, 1);

    // A hidden button cannot be pressed.
    f.interact->Owner().GetComponent<Image>()->SetEnabled(false);
    // The same press and release as above, now with the button's Image disabled; the count has to
    // stay at the 1 left by the first click.
    f.platform.GetInput().KeyDown(Key::E);
    f.Frame();
    f.platform.GetInput().KeyUp(Key::E);
    f.Frame();
    EXPECT_EQ(f.clicks, 1);
}

}  // namespace
}  // namespace engine
