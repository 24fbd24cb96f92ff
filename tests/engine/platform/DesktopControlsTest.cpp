/*
 * Feeds keyboard, mouse and gamepad events into a headless platform and checks that they work the
 * on-screen widgets as a finger would. Fixture builds the platform, runtime, canvas and controls.
 * FrameWith hands a batch of events to the Feeder, which plays them during that frame's input
 * polling, and the tests then read the stick direction, the click count or the recorded look
 * moves. CapturedFixture adds a captured pointer, so that mouse motion becomes look movement. The
 * PadNavigator tests at the end reuse Fixture with the look field unset and the interact button
 * hidden, so that they can place their own targets.
 */
#include "engine/platform/DesktopControls.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerMoveHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// The look field's stand-in: what drags reach it.
class LookRecorder : public Component, public IPointerDownHandler, public IPointerMoveHandler {
public:
    int presses = 0;
    std::vector<Vec2> moves;
    void OnPointerDown(const PointerEventData&) override { ++presses; }
    // Keeps the travel and not the position, since the tests compare how far each frame turned the
    // view.
    void OnPointerMove(const PointerEventData& e) override { moves.push_back(e.delta); }
};

// A headless platform, a canvas with the joystick and one button, and the
// desktop source bound to them: keys must do what a finger does.
struct Fixture {
    // Feeds a frame's events after the platform began the frame's input and
    // before the desktop source reads it, as window events arrive.
    struct Feeder : InputSource {
        // Holds at most one frame's events: set by FrameWith, used up by the next Poll.
        std::function<void()> next;
        void Poll(const Input&, PointerSink*, float) override {
            // Taken out and cleared before the call, so a batch runs once even if it queues
            // another. The explicit null is needed because a moved-from std::function may still
            // hold something. With nothing queued, f is empty and the frame has no events.
            if (auto f = std::move(next)) {
                next = nullptr;
                f();
            }
        }
    } feeder;
    // The member order matters. Members are destroyed in reverse, so the runtime, whose
    // PlatformModule refers to the platform, goes first, then the platform, and last the feeder
    // whose address the platform was given.
    Platform platform;
    Runtime rt;
    // These point at components that live in the runtime's objects; the fixture does not own them.
    Joystick* stick = nullptr;
    Button* interact = nullptr;
    DesktopControls* controls = nullptr;
    int clicks = 0;

    Fixture() {
        WindowSettings ws;
        ws.width = 1280;
        ws.height = 720;
        platform.Start(Platform::Mode::Headless, ws);
        rt.AddModule<PlatformModule>(rt, platform);
        rt.AddModule<UiSystem>(rt);
        // Added before the DesktopControls component is created below, to keep the fed events
        // ahead of the desktop source's read.
        platform.AddInputSource(&feeder);
        SceneObject* canvas = rt.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        SceneObject* l = rt.CreateObject("Look", canvas);
        lookRect = l->AddComponent<RectTransform>();
        // Anchors from (0.5, 0) to (1, 1) with no extra size stretch the field over the right half
        // of the canvas at full height.
        lookRect->anchorMin = {0.5f, 0};
        lookRect->anchorMax = {1, 1};
        lookRect->sizeDelta = {0, 0};
        l->AddComponent<Image>()->color = Color(0, 0, 0, 0);
        look = l->AddComponent<LookRecorder>();
        // First: under the button, as in the HUD.
        SceneObject* s = rt.CreateObject("Stick", canvas);
        auto* sr = s->AddComponent<RectTransform>();
        sr->anchorMin = sr->anchorMax = {0, 0};
        sr->anchoredPosition = {150, 150};
        sr->sizeDelta = {200, 200};
        s->AddComponent<Image>();
        stick = s->AddComponent<Joystick>();
        SceneObject* b = rt.CreateObject("Interact", canvas);
        auto* br = b->AddComponent<RectTransform>();
        // Anchored to the bottom right corner, which lies inside the look field's half, so a press
        // here must reach the button and not the field under it.
        br->anchorMin = br->anchorMax = {1, 0};
        br->anchoredPosition = {-100, 100};
        br->sizeDelta = {120, 120};
        b->AddComponent<Image>();
        interact = b->AddComponent<Button>();
        // The listener captures this, so a Fixture has to stay where it was built; a copy would
        // leave the clicks counted in the first one.
        interact->onClick.AddListener([this] { ++clicks; });
        controls = rt.CreateObject("Desktop")->AddComponent<DesktopControls>();
        controls->joystick = stick;
        controls->interactButton = br;
        controls->lookField = lookRect;
        // Runs one frame so that the layout is done before a test asks for a rectangle or sends
        // input.
        Frame();
    }
    // Declared below the constructor, yet set to null before its body runs, so the values assigned
    // there are kept.
    RectTransform* lookRect = nullptr;
    LookRecorder* look = nullptr;
    // The frame time is fixed at a sixtieth of a second; the checks on pad look speed and slider
    // repeat count on it.
    void Frame() { rt.Frame(1.0f / 60.0f); }
    // The events run inside this call, so a lambda may capture the caller's locals by reference.
    void FrameWith(std::function<void()> events) {
        feeder.next = std::move(events);
        Frame();
    }
    Input& In() { return platform.GetInput(); }
};

TEST(DesktopControls, KeysDeflectTheJoystick) {
    struct Case {
        std::vector<Key> keys;
        Vec2 direction;
    };
    // About 0.707 on each axis, which gives a diagonal of length 1, the same as a single key.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{Key::W}, {0, 1}}, {{Key::S}, {0, -1}}, {{Key::A}, {-1, 0}}, {{Key::Right}, {1, 0}},
        {{Key::W, Key::D}, {d, d}},  // diagonal is not faster
        {{Key::W, Key::S}, {0, 0}},
    };
    for (const auto& c : cases) {
        Fixture f;
        // Sent between frames and not through the feeder. The keys stay down, so the next frame
        // still finds them pressed.
        for (Key k : c.keys) f.platform.GetInput().KeyDown(k);
        f.Frame();
        EXPECT_NEAR(f.stick->Direction().x, c.direction.x, 1e-4f);
        EXPECT_NEAR(f.stick->Direction().y, c.direction.y, 1e-4f);
        for (Key k : c.keys) f.platform.GetInput().KeyUp(k);
        f.Frame();
        EXPECT_EQ(f.stick->Direction(), Vec2(0.0f)) << "releasing the keys releases the stick";
    }
}

TEST(DesktopControls, EveryKeyPressClicksOnceHoweverShort) {
    struct Case {
        const char* name;
        // The inner lists are played in order and an empty one is a frame without events. For
        // example {{true, false}, {}} presses and releases E in the first frame, and the idle
        // second frame must neither lose the click nor add one.
        std::vector<std::vector<bool>> frames;  // per frame: the key's downs (true) and ups (false)
        int clicks;
    };
    const Case cases[] = {
        {"down and up within one frame", {{true, false}, {}}, 1},
        {"down, up a frame later", {{true}, {false}}, 1},
        {"held for frames", {{true}, {}, {}, {false}}, 1},
        {"two taps in two frames", {{true, false}, {true, false}, {}}, 2},
        {"up without down", {{false}, {}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        for (const auto& events : c.frames)
            f.FrameWith([&] {
                for (bool down : events) down ? f.In().KeyDown(Key::E) : f.In().KeyUp(Key::E);
            });
        EXPECT_EQ(f.clicks, c.clicks);
    }
}

TEST(DesktopControls, AMouseClickWithinOneFrameClicksOnce) {
    Fixture f;
    // The rectangle is already laid out here because the Fixture constructor has run a frame.
    const Vec2 centre = f.interact->Owner().GetComponent<RectTransform>()->WorldRect().Center();
    f.FrameWith([&] {
        f.In().MouseDown(MouseButton::Left, centre);
        f.In().MouseUp(MouseButton::Left, centre);
    });
    EXPECT_EQ(f.clicks, 1);
}

// A headless platform standing in for a window that has focus.
struct CapturedFixture : Fixture {
    // The base constructor has finished its wiring and its first frame by now. Capture is then
    // allowed and a second frame lets the controls take the pointer, so tests start out captured.
    CapturedFixture() {
        platform.SetHeadlessPointerCapture(true);
        Frame();
    }
    // One motion per frame, so that each call can be matched with one recorded move.
    void Motion(Vec2 d) {
        FrameWith([this, d] { In().MouseMotion(d); });
    }
};

TEST(DesktopControls, ACapturedMouseTurnsThroughTheLookFieldInProportion) {
    CapturedFixture f;
    ASSERT_TRUE(f.platform.PointerCaptured());
    EXPECT_EQ(f.look->presses, 1) << "the look pointer presses the look field itself";
    const std::vector<Vec2> motions = {{1, 0}, {10, 0}, {100, 0}, {-10, 5}, {0.5f, 0}};
    for (Vec2 m : motions) f.Motion(m);
    f.Motion({0, 0});  // no motion, no move
    // The sizes must match exactly: the zero motion adds nothing, and the press that began the
    // look adds no move either. The loop below relies on this to index both lists together.
    ASSERT_EQ(f.look->moves.size(), motions.size());
    for (size_t i = 0; i < motions.size(); ++i) {
        EXPECT_FLOAT_EQ(f.look->moves[i].x, motions[i].x * DesktopControls::MouseLookGain) << i;
        EXPECT_FLOAT_EQ(f.look->moves[i].y, motions[i].y * DesktopControls::MouseLookGain) << i;
    }
    // Far travel re-presses the look pointer without losing a move.
    for (int i = 0; i < 40; ++i) f.Motion({200, 0});
    EXPECT_GT(f.look->presses, 1);
    // 200 must arrive as 300, which also fixes MouseLookGain at 1.5. A jump back at a new press
    // would show up here as a different delta.
    for (size_t i = motions.size(); i < f.look->moves.size(); ++i) EXPECT_FLOAT_EQ(f.look->moves[i].x, 300.0f) << i;
}

TEST(DesktopControls, TheCapturedLeftButtonInteractsAndTheFreeMouseIsAFinger) {
    CapturedFixture f;
    f.FrameWith([&] {
        f.In().MouseDown(MouseButton::Left, {10, 10});  // a captured mouse has no position
        f.In().MouseUp(MouseButton::Left, {10, 10});
    });
    EXPECT_EQ(f.clicks, 1) << "a click anywhere is the interact button";
    EXPECT_TRUE(f.look->moves.empty()) << "the click's position turned the view";

    f.controls->captureMouse = false;
    // The changed setting is picked up during a frame, so one has to pass before capture is
    // checked.
    f.Frame();
    EXPECT_FALSE(f.platform.PointerCaptured());
    f.FrameWith([&] {
        f.In().MouseDown(MouseButton::Left, {10, 10});  // far from the button
        f.In().MouseUp(MouseButton::Left, {10, 10});
    });
    // The count is still the 1 from the captured click: the same press at (10, 10) now lands where
    // the pointer is and misses the button.
    EXPECT_EQ(f.clicks, 1) << "free, the mouse clicks where it is";
}

TEST(DesktopControls, AnythingOverTheHudFreesThePointer) {
    struct Case {
        const char* name;
        // Puts one thing in the way of a fixture that is already captured; the loop below then
        // expects the pointer to be let go.
        std::function<void(CapturedFixture&)> show;
    };
    const Case cases[] = {
        {"a freeing panel",
         [](CapturedFixture& f) {
             SceneObject* panel = f.rt.CreateObject("Pause");
             // The panel has no canvas and no image, so being in this list has to be enough to
             // free the pointer.
             f.controls->freeingPanels.push_back(Ref<SceneObject>(panel));
         }},
        {"a canvas above the HUD",
         [](CapturedFixture& f) {
             SceneObject* top = f.rt.CreateObject("Popup");
             top->AddComponent<Canvas>()->sortOrder = 50;
             top->AddComponent<RectTransform>();
             SceneObject* box = f.rt.CreateObject("Box", top);
             box->AddComponent<RectTransform>()->sizeDelta = {100, 100};
             box->AddComponent<Image>()->raycastTarget = false;  // seen is enough
         }},
        {"the look field gone", [](CapturedFixture& f) { f.lookRect->Owner().SetActive(false); }},
    };
    {
        // A panel above the HUD shrunk to nothing (closed) frees nothing.
        CapturedFixture f;
        SceneObject* top = f.rt.CreateObject("Puzzle");
        top->AddComponent<Canvas>()->sortOrder = 20;
        top->AddComponent<RectTransform>();
        SceneObject* box = f.rt.CreateObject("Closed", top);
        box->AddComponent<RectTransform>()->sizeDelta = {0, 0};
        box->AddComponent<Image>();
        // Two frames, as for the cases below, so that a reaction which waits for the layout would
        // be seen here too.
        f.Frame();
        f.Frame();
        EXPECT_TRUE(f.platform.PointerCaptured());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedFixture f;
        ASSERT_TRUE(f.platform.PointerCaptured());
        c.show(f);
        f.Frame();  // laid out
        f.Frame();
        EXPECT_FALSE(f.platform.PointerCaptured());
        // Counted after the pointer was freed, so that earlier moves do not matter and the motion
        // below must add none.
        const size_t moves = f.look->moves.size();
        f.Motion({50, 0});
        EXPECT_EQ(f.look->moves.size(), moves) << "no look while free";
    }
}

// The pad drives the same widgets: the left stick the joystick, the right
// stick the look field at a rate, A the interact button.
TEST(DesktopControls, AGamepadDrivesTheJoystickTheLookAndTheButtons) {
    // A plain Fixture without capture: the right stick has to turn the view even though the mouse
    // pointer is free.
    Fixture f;
    f.FrameWith([&] { f.In().SetPadAxis(PadAxis::LeftY, 0.1f); });  // inside the dead zone
    EXPECT_EQ(f.stick->Direction(), Vec2(0.0f));
    f.FrameWith([&] {
        f.In().SetPadAxis(PadAxis::LeftY, 0.6f);
        f.In().SetPadAxis(PadAxis::RightX, 0.5f);
    });
    // Past the dead zone the value arrives as it is, 0.6 for 0.6, and is not rescaled from the
    // edge of the zone.
    EXPECT_NEAR(f.stick->Direction().y, 0.6f, 1e-4f);
    // The stick is still held, so another frame passes and the latest move is compared: half
    // deflection gives half of PadLookSpeed, divided by 60 for one frame.
    f.Frame();
    ASSERT_FALSE(f.look->moves.empty());
    EXPECT_NEAR(f.look->moves.back().x, 0.5f * DesktopControls::PadLookSpeed / 60.0f, 1e-3f) << "a rate: per second";
    f.FrameWith([&] {
        f.In().SetPadAxis(PadAxis::LeftY, 0.0f);
        f.In().SetPadAxis(PadAxis::RightX, 0.0f);
    });
    EXPECT_EQ(f.stick->Direction(), Vec2(0.0f)) << "a centred stick lets go";
    f.FrameWith([&] {
        f.In().PadButtonDown(PadButton::A);
        f.In().PadButtonUp(PadButton::A);
    });
    EXPECT_EQ(f.clicks, 1);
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
    // The Button and its object are still active and just the Image is off. That alone has to stop
    // the press, so the count stays at 1.
    f.platform.GetInput().KeyDown(Key::E);
    f.Frame();
    f.platform.GetInput().KeyUp(Key::E);
    f.Frame();
    EXPECT_EQ(f.clicks, 1);
}

// The table is what the keys do: a rebound key presses its button and walks,
// the key it replaced no longer does.
TEST(DesktopControls, ARemappedKeyOrButtonDrivesItsWidget) {
    // The bindings are static and outlive this test, so they must be put back for the tests that
    // follow. A destructor does this however the test ends.
    struct DefaultsAfter {
        ~DefaultsAfter() { DesktopControls::ResetKeyBindings(); }
    } reset;
    using A = DesktopControls::Action;
    // Binding replaces what the action had before, so E, A and W should do nothing from here on.
    DesktopControls::BindKey(A::Interact, Key::F);
    DesktopControls::BindPad(A::Interact, PadButton::RightShoulder);
    DesktopControls::BindKey(A::MoveForward, Key::I);
    Fixture f;
    // Presses and releases within one frame, then runs an idle frame before the caller looks at
    // the count.
    auto tap = [&](auto press, auto release) {
        f.FrameWith([&] {
            press();
            release();
        });
        f.Frame();
    };
    tap([&] { f.In().KeyDown(Key::E); }, [&] { f.In().KeyUp(Key::E); });
    tap([&] { f.In().PadButtonDown(PadButton::A); }, [&] { f.In().PadButtonUp(PadButton::A); });
    EXPECT_EQ(f.clicks, 0) << "the old key and button are free";
    tap([&] { f.In().KeyDown(Key::F); }, [&] { f.In().KeyUp(Key::F); });
    EXPECT_EQ(f.clicks, 1);
    tap([&] { f.In().PadButtonDown(PadButton::RightShoulder); }, [&] { f.In().PadButtonUp(PadButton::RightShoulder); });
    EXPECT_EQ(f.clicks, 2);
    f.FrameWith([&] { f.In().KeyDown(Key::I); });
    EXPECT_NEAR(f.stick->Direction().y, 1.0f, 1e-4f);
    f.FrameWith([&] {
        f.In().KeyUp(Key::I);
        f.In().KeyDown(Key::W);
    });
    EXPECT_EQ(f.stick->Direction(), Vec2(0.0f)) << "W no longer walks";
    f.FrameWith([&] { f.In().KeyUp(Key::W); });
}

}  // namespace
}  // namespace engine

#include "engine/platform/PadNavigator.h"
#include "engine/ui/Slider.h"

namespace engine {
namespace {

// The pad in a menu: the D-pad moves a focus between the buttons shown, A
// taps the focused one; a covered button is skipped.
TEST(PadNavigator, TheDpadMovesTheFocusAndATapsIt) {
    Fixture f;  // no look field in play: nothing captures
    f.controls->lookField = nullptr;
    // The joystick stays on the canvas, but it is no button and so does not take the focus.
    f.interact->Owner().SetActive(false);  // only the buttons below
    // The listener keeps a reference to the caller's counter, so the counter must live as long as
    // the button can be tapped.
    auto button = [&](const char* name, Vec2 at, int& clicks) {
        SceneObject* b = f.rt.CreateObject(name, f.rt.FindObject("Canvas"));
        auto* r = b->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->anchoredPosition = at;
        r->sizeDelta = {100, 60};
        b->AddComponent<Image>();
        b->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    };
    int left = 0, right = 0, covered = 0;
    SceneObject* l = button("Left", {200, 600}, left);
    SceneObject* r = button("Right", {500, 600}, right);
    button("Covered", {800, 600}, covered);
    // Created after the buttons on the same canvas, so it lies on top. At 200 by 200 around the
    // same point it hides the 100 by 60 button completely, and it has no Button of its own to take
    // the focus.
    SceneObject* cover = f.rt.CreateObject("Cover", f.rt.FindObject("Canvas"));
    auto* cr = cover->AddComponent<RectTransform>();
    cr->anchorMin = cr->anchorMax = {0, 0};
    cr->anchoredPosition = {800, 600};
    cr->sizeDelta = {200, 200};
    cover->AddComponent<Image>();
    auto* nav = PadNavigator::Create(f.rt);
    f.Frame();
    auto pad = [&](PadButton b) {
        f.FrameWith([&] {
            f.In().PadButtonDown(b);
            f.In().PadButtonUp(b);
        });
        f.Frame();  // the tap is delivered
    };
    pad(PadButton::DpadRight);
    EXPECT_EQ(nav->Focused(), l) << "the first move picks the top-left button";
    pad(PadButton::DpadRight);
    EXPECT_EQ(nav->Focused(), r);
    pad(PadButton::DpadRight);
    EXPECT_EQ(nav->Focused(), r) << "the covered button is no target";
    pad(PadButton::A);
    EXPECT_EQ(right, 1);
    // Moving the focus clicked nothing on its way; A reached the focused button alone.
    EXPECT_EQ(left + covered, 0);
    // One step back from Right puts the focus on Left, so the next A must count there.
    pad(PadButton::DpadLeft);
    pad(PadButton::A);
    EXPECT_EQ(left, 1);
}

// A focused slider: left and right move its handle a step (held, they
// repeat), A leaves it alone, up and down move the focus on.
TEST(PadNavigator, LeftAndRightMoveAFocusedSlider) {
    Fixture f;
    f.controls->lookField = nullptr;
    f.interact->Owner().SetActive(false);
    SceneObject* track = f.rt.CreateObject("Slider", f.rt.FindObject("Canvas"));
    auto* r = track->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = {400, 600};
    r->sizeDelta = {300, 20};
    track->AddComponent<Image>();
    auto* slider = track->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 1;
    slider->SetValue(0.5f);
    // Placed 300 lower than the slider, so the slider is the first target picked and this button
    // is the one reached by going down.
    SceneObject* below = f.rt.CreateObject("Below", f.rt.FindObject("Canvas"));
    auto* br = below->AddComponent<RectTransform>();
    br->anchorMin = br->anchorMax = {0, 0};
    br->anchoredPosition = {400, 300};
    br->sizeDelta = {100, 60};
    below->AddComponent<Image>();
    below->AddComponent<Button>();
    auto* nav = PadNavigator::Create(f.rt);
    f.Frame();
    // Unlike the helper in the test above, this runs no second frame, because a slider step shows
    // in the frame of the press. The check on A adds that frame itself, to give a tap time to
    // arrive.
    auto pad = [&](PadButton b) {
        f.FrameWith([&] {
            f.In().PadButtonDown(b);
            f.In().PadButtonUp(b);
        });
    };
    // The first press just picks a starting focus, whatever its direction, so the slider value is
    // still 0.5 afterwards.
    pad(PadButton::DpadUp);
    ASSERT_EQ(nav->Focused(), track) << "the top-left target";
    pad(PadButton::DpadRight);
    EXPECT_NEAR(slider->Value(), 0.55f, 1e-4f) << "a twentieth of the range";
    // One step right and two left: 0.5 to 0.55, then 0.5, then 0.45.
    pad(PadButton::DpadLeft);
    pad(PadButton::DpadLeft);
    EXPECT_NEAR(slider->Value(), 0.45f, 1e-4f);
    EXPECT_EQ(nav->Focused(), track) << "the focus stays";
    pad(PadButton::A);
    f.Frame();
    // A tap on the middle of the track would set 0.5, so ending on 0.45 and not on the middle
    // value is what makes this check tell the two apart.
    EXPECT_NEAR(slider->Value(), 0.45f, 1e-4f) << "A does not tap the middle";

    // The stick held right: one step, then a step every repeat after the delay.
    f.FrameWith([&] { f.In().SetPadAxis(PadAxis::LeftX, 0.9f); });
    // The first step comes in the same frame as the deflection, without waiting for the delay:
    // 0.45 to 0.5.
    EXPECT_NEAR(slider->Value(), 0.5f, 1e-4f);
    // Enough frames for the delay and four repeats, plus one to make up for the fraction that the
    // int conversion drops.
    const int frames = int((PadNavigator::SliderDelay + 4 * PadNavigator::SliderRepeat) * 60.0f) + 1;
    for (int i = 0; i < frames; ++i) f.Frame();
    // Four to six further steps of 0.05 are accepted, a value from 0.7 to 0.8, since the exact
    // frame of each repeat depends on rounding.
    EXPECT_GE(slider->Value(), 0.5f + 4 * 0.05f - 1e-4f);
    EXPECT_LE(slider->Value(), 0.5f + 6 * 0.05f + 1e-4f);
    // The stick is centred first, so that the held direction does not mix with the D-pad press
    // below.
    f.FrameWith([&] { f.In().SetPadAxis(PadAxis::LeftX, 0.0f); });

    pad(PadButton::DpadDown);
    EXPECT_EQ(nav->Focused(), below);
}

}  // namespace
}  // namespace engine
