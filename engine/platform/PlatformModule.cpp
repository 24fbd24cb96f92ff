/*
 * Ties the platform's window, input and screen size to the Runtime and its modules. Each input
 * step first connects a UI or Renderer that has turned up, then pumps the window's events and
 * passes on what changed. Screen sizes go out through one shared path, used on connection and on
 * resize, so both modules get the same figures. In the browser, page visibility arrives by a
 * separate callback and not through the pumped events.
 */
#include "engine/platform/PlatformModule.h"

#include "engine/core/Runtime.h"
#include "engine/platform/UiPointerSink.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

// The page hidden (another tab, the phone's home screen, the screen off)
// puts the application in the background until it shows again. The page
// calls this between frames, while the loop waits for an animation frame.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* runtime) {
    static_cast<Runtime*>(runtime)->SetBackgroundReason(Runtime::BackgroundReason::PageHidden, event->hidden);
    return EM_FALSE;
}

}  // namespace
#endif

PlatformModule::PlatformModule(Runtime& runtime, Platform& platform) : _platform(platform) {
#ifdef __EMSCRIPTEN__
    emscripten_set_visibilitychange_callback(&runtime, EM_FALSE, OnVisibilityChange);
#else
    (void)runtime;
#endif
}

PlatformModule::~PlatformModule() {
#ifdef __EMSCRIPTEN__
    // Unhooked because the registered callback holds a raw pointer to the Runtime.
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
#endif
    // The input holds a plain pointer to the sink this object owns, so it is cleared before the
    // sink dies. A different sink installed since is left in place.
    if (_sink && _platform.GetInput().Sink() == _sink.get()) _platform.GetInput().SetPointerSink(nullptr);
}

// Runs every frame; once both modules are found, the two checks are its only cost.
void PlatformModule::Connect(Runtime& runtime) {
    if (!_sink) {
        if (UiSystem* ui = runtime.GetModule<UiSystem>()) {
            _sink = std::make_unique<UiPointerSink>(*ui);
            _platform.GetInput().SetPointerSink(_sink.get());
            SendScreenSize(runtime);
        }
    }
    if (!_rendererConnected) {
        if (Renderer* renderer = runtime.GetModule<Renderer>()) {
            _rendererConnected = true;
            if (Window* window = _platform.GetWindow()) {
                renderer->SetPresenter([this, window](RenderServer& server, int width, int height) {
                    // The drawable size is read at each present, so a resized window is followed
                    // without a new presenter. The swap must come after the server has finished
                    // the back buffer.
                    server.PresentToWindow(window->DrawableWidth(), window->DrawableHeight());
                    (void)width;
                    (void)height;
                    _platform.Present();
                });
            }
            SendScreenSize(runtime);
        }
    }
}

void PlatformModule::SendScreenSize(Runtime& runtime) {
    const Screen& screen = _platform.GetScreen();
    if (UiSystem* ui = runtime.GetModule<UiSystem>()) {
        ui->SetScreenSize(Vec2(static_cast<float>(screen.Width()), static_cast<float>(screen.Height())));
    }
    if (Renderer* renderer = runtime.GetModule<Renderer>()) {
        renderer->SetOutputSize(screen.Width(), screen.Height());
        if (Window* window = _platform.GetWindow())
            renderer->Server().SetWindowSize(window->DrawableWidth(), window->DrawableHeight());
    }
}

void PlatformModule::OnInput(Runtime& runtime) {
    Connect(runtime);
    // _vsync starts at -1, so a count of 0 or more reaches the window on the first frame that has
    // one, and after that only when it changes.
    if (Window* window = _platform.GetWindow(); window && runtime.Time().VSyncCount() != _vsync) {
        _vsync = runtime.Time().VSyncCount();
        window->SetVSyncCount(_vsync);
    }
    const Platform::FrameEvents events = _platform.PumpEvents(runtime.Time().UnscaledDeltaTime());
    if (events.resized) SendScreenSize(runtime);
    if (events.focusChanged) runtime.SetBackgroundReason(Runtime::BackgroundReason::FocusLost, events.focusLost);
    if (events.minimisedChanged) runtime.SetBackgroundReason(Runtime::BackgroundReason::Minimised, events.minimised);
    if (events.quitRequested) runtime.RequestQuit();
}

}  // namespace engine
