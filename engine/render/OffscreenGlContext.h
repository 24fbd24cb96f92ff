// OffscreenGlContext: an OpenGL 3.3 core context with no window, made through
// EGL's surfaceless platform (Mesa). Tests, benchmarks and command-line
// screenshots draw with it into the RenderServer's own framebuffers; it needs
// no display server.
//
// Create() returns false, with one log line saying why, when no such context
// can be made (no EGL, no GL 3.3 driver); callers fall back to headless.
// Several contexts may exist at once; each is current on the thread that
// last called Create() or MakeCurrent() on it.
#pragma once

#include <memory>
#include <string>

namespace engine {

class OffscreenGlContext {
public:
    OffscreenGlContext();
    ~OffscreenGlContext();
    OffscreenGlContext(const OffscreenGlContext&) = delete;
    OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;

    // Makes the context and makes it current on this thread.
    bool Create();
    bool IsValid() const;
    bool MakeCurrent();
    // "renderer | version" of the driver, empty before Create().
    const std::string& Description() const { return _description; }

private:
    struct State;
    std::unique_ptr<State> _state;
    std::string _description;
};

}  // namespace engine
