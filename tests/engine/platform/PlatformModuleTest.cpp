/*
 * Runs a Runtime whose modules share one Platform and checks what a single Frame call carries from
 * the platform to the UI, the renderer and the game's components. Screen size, pointer presses,
 * focus, minimising, close requests and vsync are covered. The headless test feeds Input directly,
 * while the windowed ones push SDL events that the next Frame takes from the queue. The platform
 * is started before the modules are added, and the windowed tests are skipped when it cannot open
 * a window.
 */
#include "engine/platform/PlatformModule.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Keeps the callbacks in order, so a repeated pause or resume would show up as an extra entry.
class PauseRecorder : public Component {
public:
    std::vector<bool> pauses;

protected:
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

TEST(PlatformModuleTest, HeadlessSendsTheScreenSizeToTheUiAndTheRenderer) {
    Platform platform;
    WindowSettings settings;
    settings.width = 800;
    settings.height = 450;
    platform.Start(Platform::Mode::Headless, settings);
    Runtime runtime;
    runtime.AddModule<PlatformModule>(runtime, platform);
    UiSystem* ui = runtime.AddModule<UiSystem>(runtime);
    Renderer* renderer = runtime.AddModule<Renderer>(runtime);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(ui->ScreenSize(), Vec2(800, 450));
    EXPECT_EQ(renderer->OutputWidth(), 800);
    EXPECT_EQ(renderer->OutputHeight(), 450);
    // Input fed into the headless platform reaches the UI in the same frame.
    platform.GetInput().MouseDown(MouseButton::Left, {10, 10});
    runtime.Frame(1.0f / 60.0f);
    // Pointer -1 is the mouse; fingers have ids from 0 up.
    EXPECT_TRUE(ui->IsPointerDown(-1));
}

class WindowedPlatformModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowSettings settings;
        settings.width = 320;
        settings.height = 240;
        settings.vsyncCount = 0;
        settings.hidden = true;  // an unmapped window gets no focus events of its own
        // A skip here leaves out the test body, but TearDown still runs, with renderer still null.
        if (!platform.Start(Platform::Mode::Windowed, settings)) GTEST_SKIP() << "no display or no GL 3.3";
        runtime.AddModule<PlatformModule>(runtime, platform);
        ui = runtime.AddModule<UiSystem>(runtime);
        renderer = runtime.AddModule<Renderer>(runtime);
        // Needs the GL context that the windowed start created.
        ASSERT_TRUE(renderer->InitializeGl());
        recorder = runtime.CreateObject("Recorder")->AddComponent<PauseRecorder>();
        // Takes in the events from the window's creation, so they do not mix with those a test
        // pushes.
        runtime.Frame(1.0f / 60.0f);
    }
    void TearDown() override {
        if (renderer) renderer->ShutdownGl();
    }
    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = platform.GetWindow()->Id();
        e.window.event = what;
        // SDL copies the event into its queue, so the local may go out of scope.
        SDL_PushEvent(&e);
    }

    // Declared before the runtime and therefore destroyed after it, since the runtime's module
    // holds on to the platform.
    Platform platform;
    Runtime runtime;
    UiSystem* ui = nullptr;
    Renderer* renderer = nullptr;
    PauseRecorder* recorder = nullptr;
};

// Focus loss and minimising are separate reasons that can overlap. The application pauses when the
// first one appears and resumes only once both are gone.
TEST_F(WindowedPlatformModuleTest, FocusAndMinimisingPutTheApplicationInTheBackground) {
    using Reason = Runtime::BackgroundReason;
    recorder->pauses.clear();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(runtime.HasBackgroundReason(Reason::FocusLost));
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(runtime.HasBackgroundReason(Reason::Minimised));
    // The next frame passes in half a second, yet even unscaled time must stand still in the
    // background.
    const double frozenAt = runtime.Time().UnscaledTimeSinceStart();
    runtime.Frame(0.5f);
    EXPECT_EQ(runtime.Time().UnscaledTimeSinceStart(), frozenAt);
    // Both events arrive before one frame. Either alone would leave the other reason in force.
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_FALSE(runtime.InBackground());
    // Two reasons came and went, but components hear one pause and one resume.
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false}));
}

TEST_F(WindowedPlatformModuleTest, AMinimisedWindowDrawsNothing) {
    runtime.CreateObject("Camera")->AddComponent<Camera>();
    runtime.Frame(1.0f / 60.0f);
    // Compared as a difference, because the frames before this point are already in the count.
    const int64_t drawn = renderer->FramesDrawn();
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    for (int i = 0; i < 5; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(renderer->FramesDrawn(), drawn);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(renderer->FramesDrawn(), drawn + 1);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // unfocused but seen: still drawn
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(renderer->FramesDrawn(), drawn + 2);
}

TEST_F(WindowedPlatformModuleTest, WindowCloseRequestsQuit) {
    EXPECT_FALSE(runtime.QuitRequested());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(runtime.QuitRequested());
}

TEST_F(WindowedPlatformModuleTest, MousePressReachesTheUiInTheSameFrame) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = platform.GetWindow()->Id();
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.state = SDL_PRESSED;
    e.button.x = 20;
    e.button.y = 20;
    SDL_PushEvent(&e);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(ui->IsPointerDown(-1));
    // The button is still held, and the empty queue shows that the UI handled the press in this
    // frame instead of leaving it for the next.
    EXPECT_EQ(ui->QueuedEventCount(), 0u);
}

TEST_F(WindowedPlatformModuleTest, FramesArePresentedAndVsyncFollowsTheGame) {
    runtime.CreateObject("Camera")->AddComponent<Camera>();
    // The window started with a count of 0. The game sets its wish on the runtime's time, and the
    // frame passes it on to the window.
    runtime.Time().SetVSyncCount(1);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(platform.GetWindow()->VSyncCount(), 1);
    EXPECT_EQ(renderer->OutputWidth(), platform.GetWindow()->DrawableWidth());
    // The frame run in SetUp counts too, so this one makes at least two.
    EXPECT_GE(renderer->FramesDrawn(), 2);
}

}  // namespace
}  // namespace engine
