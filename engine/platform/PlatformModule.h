// PlatformModule: runs the Platform inside the frame. In the frame's input
// step (OrderInput, before the UI delivers pointer events) it pumps the
// window's events, so that:
//   - pointer input goes to the UI's event system (UiPointerSink) and is
//     delivered in the same frame, before Update;
//   - the window's focus and minimised states become the Runtime's
//     background reasons FocusLost and Minimised (which send
//     OnApplicationPause and stop the game's clocks, see Runtime.h);
//   - closing the window calls Runtime::RequestQuit();
//   - the screen size reaches the UI (layout) and the Renderer (output size),
//     also after a resize;
//   - the vsync count the game asks for (FrameTime::VSyncCount) reaches the
//     window.
// It also tells the Renderer's server the window's size, so frames of that
// size are drawn straight into its back buffer, and gives the Renderer a
// presenter that finishes each drawn frame in the window and swaps. The UI
// and Renderer modules may be added before or after this one; they are
// connected at the first frame that finds them.
#pragma once

#include <memory>

#include "engine/core/Module.h"
#include "engine/platform/Platform.h"

namespace engine {

class Runtime;
class UiPointerSink;

class PlatformModule final : public EngineModule {
public:
    PlatformModule(Runtime& runtime, Platform& platform);
    ~PlatformModule() override;
    int Order() const override { return OrderInput; }

    Platform& GetPlatform() { return _platform; }

    void OnInput(Runtime& runtime) override;

private:
    void Connect(Runtime& runtime);
    void SendScreenSize(Runtime& runtime);

    Platform& _platform;
    std::unique_ptr<UiPointerSink> _sink;
    bool _rendererConnected = false;
    int _vsync = -1;
};

}  // namespace engine
