/*
 * Checks the platform layer from start-up to the pixels in the window. PumpEvents is the central
 * step: it turns queued SDL events into Input state, calls on the pointer sink and a FrameEvents
 * result, and polls the registered input sources. Headless tests feed Input by hand, and windowed
 * ones push synthetic events or drive a virtual controller. The remaining tests render into the
 * window's back buffer and compute default window sizes. Windowed tests are skipped when no window
 * can be opened.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/InputSource.h"
#include "engine/platform/PadNavigator.h"
#include "engine/platform/PlatformModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderServer.h"
#include "RecordingSink.h"

namespace engine {
namespace {

// Records how often it was polled and with what time step, which shows whether registration and
// removal take effect.
class CountingSource : public InputSource {
public:
    int polls = 0;
    float lastDt = 0.0f;
    void Poll(const Input&, PointerSink*, float dt) override {
        ++polls;
        lastDt = dt;
    }
};

TEST(PlatformTest, HeadlessRunsWithoutADisplay) {
    LogCapture log;
    Platform platform;
    WindowSettings settings;
    settings.width = 640;
    settings.height = 360;
    // Start returns false for headless mode even though the platform is usable afterwards. The
    // result tells whether there is a window.
    EXPECT_FALSE(platform.Start(Platform::Mode::Headless, settings));
    EXPECT_TRUE(platform.IsHeadless());
    EXPECT_EQ(platform.GetWindow(), nullptr);
    EXPECT_EQ(platform.GetScreen().Width(), 640);
    EXPECT_EQ(platform.GetScreen().Height(), 360);
    EXPECT_EQ(platform.GetScreen().SafeArea(), (Rect{0, 0, 640, 360}));
    EXPECT_FALSE(platform.IsMobile());
    EXPECT_TRUE(log.Contains("Platform: headless"));

    CountingSource source;
    platform.AddInputSource(&source);
    platform.AddInputSource(&source);  // added once
    test::RecordingSink sink;
    platform.GetInput().SetPointerSink(&sink);
    platform.GetInput().FingerDown(1, {5, 5});  // fed like the headless runner does
    Platform::FrameEvents events = platform.PumpEvents(0.25f);
    EXPECT_FALSE(events.quitRequested);
    EXPECT_FALSE(events.focusChanged || events.minimisedChanged);
    EXPECT_EQ(source.polls, 1);
    EXPECT_EQ(source.lastDt, 0.25f);
    // The finger landed before the pump, so by the end of it the touch is no longer new but
    // resting.
    EXPECT_EQ(platform.GetInput().Touches()[0].phase, TouchPhase::Stationary);
    // Device finger 1 is reported as pointer 0: touches get their own small numbers, independent
    // of the device's ids.
    EXPECT_EQ(sink.Summary(), std::vector<std::string>{"d0:0"});
    // The source is a local declared after the platform and so destroyed before it. Removing it
    // keeps the platform from holding a dead pointer.
    platform.RemoveInputSource(&source);
    platform.PumpEvents();
    EXPECT_EQ(source.polls, 1);
    platform.Present();  // nothing to show, nothing breaks
}

TEST(PlatformTest, HeadlessReadsTheSimulatedNotch) {
    // Set before Start and removed right after, so later tests in this process do not see it. The
    // safe area checked below still has the notch, so the value was taken in during Start.
    setenv("SHUTIN_SIMULATE_NOTCH", "40", 1);
    Platform platform;
    platform.Start(Platform::Mode::Headless, {});
    unsetenv("SHUTIN_SIMULATE_NOTCH");
    // The default size is 1280 by 720. The notch takes 40 off the height and leaves the origin at
    // 0, giving 720 - 40 = 680; with y counted from the bottom, the strip lost is at the top.
    EXPECT_EQ(platform.GetScreen().SafeArea(), (Rect{0, 0, 1280, 680}));
}

// Windowed tests need a display (run under xvfb-run); skipped without one.
class WindowedPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowSettings settings;
        settings.width = 320;
        settings.height = 240;
        settings.vsyncCount = 0;
        settings.hidden = true;  // an unmapped window gets no focus events of its own
        if (!platform.Start(Platform::Mode::Windowed, settings)) GTEST_SKIP() << "no display or no GL 3.3";
        platform.GetInput().SetPointerSink(&sink);
        platform.PumpEvents();  // drain the window's own start-up events
        // The sink was attached before the pump, so anything recorded during start-up is thrown
        // away here.
        sink.events.clear();
    }
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a
        // negative number on error. A failed ASSERT returns from this helper only; the calling
        // test goes on.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = platform.GetWindow()->Id();
        e.window.event = what;
        Push(e);
    }
    void PushMouseButton(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = platform.GetWindow()->Id();
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }

    Platform platform;
    test::RecordingSink sink;
};

TEST_F(WindowedPlatformTest, WindowHasTheGameTitleAndAGl33Context) {
    Window* window = platform.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Title(), "Shut In");
    // epoxy gives the version as ten times the major number plus the minor one, so 33 means GL
    // 3.3. It needs a current context.
    EXPECT_GE(epoxy_gl_version(), 33);
    // The screen is measured in drawable pixels, which can differ from window units on
    // high-density displays.
    EXPECT_EQ(platform.GetScreen().Width(), window->DrawableWidth());
    EXPECT_GT(platform.GetScreen().Width(), 0);
    EXPECT_GT(platform.GetScreen().Dpi(), 0.0f);
    EXPECT_EQ(window->VSyncCount(), 0);
}

TEST_F(WindowedPlatformTest, MouseEventsBecomePointerEventsInBottomLeftPixels) {
    // SDL counts y from the top and the engine from the bottom, so positions are flipped with the
    // height: in a drawable 240 high, a y of 30 becomes 210.
    const int h = platform.GetScreen().Height();
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 30);
    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 30);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 30);
    platform.PumpEvents();
    ASSERT_GE(sink.events.size(), 3u);
    std::vector<std::string> summary = sink.Summary();
    // Moves are filtered out because their number is not what is tested; the order of presses and
    // releases is. In the summary, button 1 is the right one and 0 the left.
    summary.erase(std::remove_if(summary.begin(), summary.end(), [](const std::string& s) { return s[0] == 'm'; }),
                  summary.end());
    EXPECT_EQ(summary, (std::vector<std::string>{"d-1:1", "u-1:1", "d-1:0"}));
    EXPECT_EQ(platform.GetInput().MousePosition(), Vec2(10.0f, static_cast<float>(h - 30)));
}

TEST_F(WindowedPlatformTest, KeysAndFingersArriveThroughTheEventQueue) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_e;
    Push(key);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL finger ids can be any large number. The input state must map this one to its first slot,
    // 0.
    finger.tfinger.fingerId = 123456789;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    platform.PumpEvents();
    EXPECT_TRUE(platform.GetInput().WasKeyPressed(Key::E));
    ASSERT_EQ(platform.GetInput().TouchCount(), 1);
    const Touch& t = platform.GetInput().Touches()[0];
    EXPECT_EQ(t.fingerId, 0);
    // SDL sends finger positions as fractions of the window. In a 320 by 240 drawable, x is 0.25 *
    // 320 = 80, and y, flipped, is 0.75 * 240 = 180.
    EXPECT_FLOAT_EQ(t.position.x, 0.25f * platform.GetScreen().Width());
    EXPECT_FLOAT_EQ(t.position.y, 0.75f * platform.GetScreen().Height());
}

TEST_F(WindowedPlatformTest, FocusAndMinimisedAreSeparateStatesReportedOnChange) {
    struct Step {
        std::vector<Uint8> events;
        // focusLost and minimised give the state after the pump. The two changed flags compare it
        // with the state after the previous pump.
        bool focusLost, focusChanged, minimised, minimisedChanged;
    };
    // The rows build on each other and must stay in order, since the window's state carries over
    // from one to the next. Minimising and restoring within one pump ends where it began, so no
    // change is reported; the empty row shows that the flags do not linger.
    const Step steps[] = {
        {{SDL_WINDOWEVENT_FOCUS_LOST}, true, true, false, false},
        {{SDL_WINDOWEVENT_MINIMIZED}, true, false, true, true},
        {{SDL_WINDOWEVENT_RESTORED}, true, false, false, true},  // restored but still unfocused
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, false, true, false, false},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, false, false, false, false},  // within a frame
        {{}, false, false, false, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        for (Uint8 e : steps[i].events) PushWindowEvent(e);
        Platform::FrameEvents events = platform.PumpEvents();
        EXPECT_EQ(events.focusLost, steps[i].focusLost) << i;
        EXPECT_EQ(events.focusChanged, steps[i].focusChanged) << i;
        EXPECT_EQ(events.minimised, steps[i].minimised) << i;
        EXPECT_EQ(events.minimisedChanged, steps[i].minimisedChanged) << i;
        EXPECT_FALSE(events.quitRequested);
    }
}

TEST_F(WindowedPlatformTest, FocusLossLiftsHeldInput) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5);
    platform.PumpEvents();
    ASSERT_TRUE(platform.GetInput().IsMouseButtonDown(MouseButton::Left));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    platform.PumpEvents();
    EXPECT_FALSE(platform.GetInput().IsMouseButtonDown(MouseButton::Left));
    // The sink must hear the release too, or the UI would go on treating the pointer as held: a
    // window without focus may never be sent the real one.
    EXPECT_EQ(sink.Summary().back(), "u-1:0");  // Left is button 0
}

// A controller plugged in while the game runs (SDL's virtual joystick stands
// in for the device): its sticks and buttons reach the pad state, and
// pulling it out lifts and centres everything.
TEST_F(WindowedPlatformTest, AGameControllerIsPluggedInReadAndPulledOut) {
    // The hidden test window never has focus, and without it the library
    // drops controller events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The virtual device declares its type as a game controller and takes its axis and button
    // counts from SDL's controller enums, so those enum values can serve as indices when setting
    // its state.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test's own handle, used to set the virtual device's axes and buttons.
    SDL_Joystick* device = SDL_JoystickOpen(index);
    ASSERT_NE(device, nullptr) << SDL_GetError();
    platform.PumpEvents();  // connected
    const Input& in = platform.GetInput();

    // SDL's stick axis grows downwards, so pushing forwards is negative there and has to come out
    // as +1 in the pad state.
    SDL_JoystickSetVirtualAxis(device, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed forwards
    // Half of the 16-bit range: 16384 / 32767 is about 0.50002, well inside the tolerance.
    SDL_JoystickSetVirtualAxis(device, SDL_CONTROLLER_AXIS_RIGHTX, 16384);
    SDL_JoystickSetVirtualButton(device, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(device, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    SDL_JoystickSetVirtualAxis(device, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);  // pulled all the way
    platform.PumpEvents();
    EXPECT_TRUE(in.IsPadButtonDown(PadButton::RightShoulder)) << "a shoulder is a button to bind";
    EXPECT_EQ(in.PadCount(), 1);
    EXPECT_NEAR(in.PadAxisValue(PadAxis::LeftY), 1.0f, 1e-3f) << "forwards is up";
    EXPECT_NEAR(in.PadAxisValue(PadAxis::RightX), 0.5f, 1e-3f);
    EXPECT_NEAR(in.PadAxisValue(PadAxis::RightTrigger), 1.0f, 1e-3f);
    EXPECT_TRUE(in.WasPadButtonPressed(PadButton::A));
    EXPECT_TRUE(in.IsPadButtonDown(PadButton::A));
    // Nothing changed on the device, so this pump only ends the press edge; the held state
    // remains.
    platform.PumpEvents();
    EXPECT_FALSE(in.WasPadButtonPressed(PadButton::A)) << "one press, one edge";
    EXPECT_TRUE(in.IsPadButtonDown(PadButton::A));

    SDL_JoystickClose(device);
    // Button and sticks were never let go, so the zeros checked below can only come from the
    // removal.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    platform.PumpEvents();  // pulled out
    EXPECT_FALSE(in.IsPadButtonDown(PadButton::A));
    EXPECT_EQ(in.PadAxisValue(PadAxis::LeftY), 0.0f);
    EXPECT_EQ(in.PadAxisValue(PadAxis::RightTrigger), 0.0f);
    EXPECT_EQ(in.PadCount(), 0);
}

// The controller's D-pad on a focused slider, from the device to the value:
// right steps it up, left down, and the focus stays on it.
TEST_F(WindowedPlatformTest, AControllersDpadStepsAFocusedSlider) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* device = SDL_JoystickOpen(index);
    ASSERT_NE(device, nullptr) << SDL_GetError();

    Runtime rt;
    // With this module in place, rt.Frame pumps the platform, so the test does not call PumpEvents
    // itself.
    rt.AddModule<PlatformModule>(rt, platform);
    rt.AddModule<UiSystem>(rt);
    SceneObject* canvas = rt.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    SceneObject* track = rt.CreateObject("Slider", canvas);
    auto* r = track->AddComponent<RectTransform>();
    r->sizeDelta = {200, 20};
    track->AddComponent<Image>();
    auto* slider = track->AddComponent<Slider>();
    // With whole numbers, one press moves the value by 1. Starting at 2 leaves room in both
    // directions.
    slider->maxValue = 4;
    slider->wholeNumbers = true;
    slider->SetValue(2);
    auto* nav = PadNavigator::Create(rt);
    // One press takes two frames, one held and one released. Without the release frame, two
    // presses of the same button in a row would look like one long hold.
    auto press = [&](int button) {
        SDL_JoystickSetVirtualButton(device, button, 1);
        rt.Frame(1.0f / 60.0f);
        SDL_JoystickSetVirtualButton(device, button, 0);
        rt.Frame(1.0f / 60.0f);
    };
    rt.Frame(1.0f / 60.0f);  // connected
    // With nothing focused yet, the first press only places the focus and leaves the value at 2.
    // After that, right gives 3 and two lefts give 2 and then 1.
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(nav->Focused(), track);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(slider->Value(), 3.0f);
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(slider->Value(), 1.0f);
    EXPECT_EQ(nav->Focused(), track);
    SDL_JoystickClose(device);
    SDL_JoystickDetachVirtual(index);
}

TEST_F(WindowedPlatformTest, ClosingTheWindowRequestsQuit) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(platform.PumpEvents().quitRequested);
    // A quit request is reported by one pump only, so the caller must act on it or remember it.
    EXPECT_FALSE(platform.PumpEvents().quitRequested);
}

// A frame reaches the window's back buffer whether it is drawn offscreen and
// copied (no window size given, or another size) or drawn there directly, at
// render scale 1 and through a scaled 3D view; ReadPixels sees the same frame.
TEST_F(WindowedPlatformTest, RendererDrawsIntoTheWindow) {
    // Uses the GL context that the fixture's window made current.
    RenderServer renderer;
    ASSERT_TRUE(renderer.Initialize());
    Material red{Color{1, 0, 0, 1}};
    // Without lighting the box shows exactly the material's colour, so the pixels can be compared
    // with 255 and 0.
    red.unlit = true;
    RenderFrame frame;
    CameraView camera;
    camera.clear = CameraClear::SolidColor;
    camera.background = Color{0, 0, 1, 1};
    frame.cameras.push_back(camera);
    MeshInstance box;
    box.mesh = Mesh::Primitive("Box");
    // Four units in front of the camera, the box covers the middle of the picture but not its
    // corners, where the blue background stays visible.
    box.localToWorld = math::TRS({0, 0, 4}, math::Identity(), Vec3(1));
    // The frame holds only a pointer to the material, so red must outlive every Render call below.
    box.material = &red;
    frame.instances.push_back(box);
    const int w = platform.GetScreen().Width(), h = platform.GetScreen().Height();
    // The window size told to the renderer selects the path: only an exact match with the output
    // size allows drawing straight into the window, so w + 10 forces the offscreen one.
    struct Case {
        const char* name;
        int windowWidth, windowHeight;
        float renderScale;
    } cases[] = {
        {"offscreen, no window size", 0, 0, 1.0f},
        {"offscreen, another window size", w + 10, h, 1.0f},
        {"in the window", w, h, 1.0f},
        {"in the window, scaled view", w, h, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.SetWindowSize(c.windowWidth, c.windowHeight);
        RenderPipelineSettings pipeline;
        pipeline.SetRenderScale(c.renderScale);
        // Paint the back buffer green first: the frame must replace it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.Render(frame, {}, w, h, pipeline);
        renderer.PresentToWindow(w, h);
        // Read the back buffer before the swap: what the window is about to show.
        unsigned char centre[4] = {}, corner[4] = {};
        // Rendering may leave another framebuffer bound, so the window's own is selected before
        // reading.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
        const Bitmap image = renderer.ReadPixels();
        // After a swap the contents of the back buffer are undefined, so both readings are taken
        // before it.
        platform.Present();
        EXPECT_EQ(centre[0], 255);
        EXPECT_EQ(centre[1], 0);
        EXPECT_EQ(centre[2], 0);
        // Green here would mean that the paint from before the frame had survived.
        EXPECT_EQ(corner[1], 0);
        EXPECT_EQ(corner[2], 255);
        ASSERT_EQ(image.width, w);
        ASSERT_EQ(image.height, h);
        // Four bytes per pixel: at 320 by 240 the centre is at (120 * 320 + 160) * 4 = 154240.
        const uint8_t* top = &image.rgba[(static_cast<size_t>(h / 2) * w + w / 2) * 4];  // rows run top-down
        EXPECT_EQ(top[0], 255);
        EXPECT_EQ(top[2], 0);
        // Byte 2 is the blue of the first pixel, the top left corner, where only the background
        // shows.
        EXPECT_EQ(image.rgba[2], 255);
    }
    // GL objects must be released while the context still exists, that is, before the fixture
    // destroys the window.
    renderer.Shutdown();
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(WindowDefaultSize, TheLargest16By9UpTo720pWithin90PercentOfTheUsableArea) {
    struct Case {
        int usableW, usableH, w, h;
    };
    // Sizes go in whole steps of 16 by 9. For 1280 by 696, 90 % of the height is 626.4, which
    // holds 69 steps of 9: 621 high and 69 * 16 = 1104 wide. For 1024 by 600, 90 % of the width is
    // 921.6, which holds 57 steps of 16: 912 by 513.
    const Case cases[] = {
        {1920, 1050, 1280, 720},  // a large desktop: the full size
        {1280, 696, 1104, 621},   // 720p less a panel: 90 % of the height decides
        {1280, 1024, 1152, 648},  // 5:4: 90 % of the width decides
        {1024, 600, 912, 513},
        {200, 100, 320, 180},     // never below the smallest size
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        Window::DefaultSize(c.usableW, c.usableH, w, h);
        EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
        // Multiplying crosswise checks the 16:9 ratio exactly in integers, without rounding.
        EXPECT_EQ(w * 9, h * 16);
        // The smallest size wins over the 90 % limit: on a 200 by 100 area the result is larger
        // than the area itself, so the limit is checked only on larger ones.
        if (c.usableW >= 400) {
            EXPECT_LE(w, c.usableW * 0.9);
            EXPECT_LE(h, c.usableH * 0.9);
        }
    }
}

}  // namespace
}  // namespace engine
