/*
 * Wraps an SDL window and its GL context, created together by Open() and destroyed together by
 * Close(). Both live in one owned object whose presence means the window is open; without it
 * sizes, DPI and id read as 0 and drawing calls do nothing. Title, fullscreen and vsync are also
 * kept in the settings, so they can be read and changed while closed, but the next Open() replaces
 * them with its own.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

// SDL's video subsystem and its GL library, once started, stay up for the
// whole process: SDL unloads the GL driver when its last GL window closes,
// and loading it again for the next window is slow and leaks inside the
// driver each time. The extra load below keeps SDL's count above zero.
bool StartVideo() {
    // The static runs the start once and keeps its result, so a failed start is not tried again by
    // a later Open(). A missing GL library is only logged here; creating the window or context
    // decides whether GL works.
    static bool started = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        if (SDL_GL_LoadLibrary(nullptr) != 0) Log::Info(std::string("Window: no GL library (") + SDL_GetError() + ")");
        return true;
    }();
    return started;
}

}  // namespace

struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Sdl() {
        // The context goes first, while the window it was made for still exists.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

Window::Window() = default;
Window::~Window() = default;

// Takes the tightest of three widths: 1280, 90 % of the area's width, and the width whose 16:9
// height is 90 % of the area's height. For 1366 x 728 these are 1280, 1229 and 1164; 1164 is cut
// to 1152, a multiple of 16, giving 1152 x 648.
void Window::DefaultSize(int usableWidth, int usableHeight, int& width, int& height) {
    const int byWidth = static_cast<int>(usableWidth * 0.9);
    const int byHeight = static_cast<int>(usableHeight * 0.9 * 16.0 / 9.0);
    width = std::max(320, std::min({1280, byWidth, byHeight}));
    width -= width % 16;  // a whole 16:9 size
    height = width / 16 * 9;
}

bool Window::Open(const WindowSettings& requested) {
    // The old window goes before anything can fail, so after a false return the object is closed.
    Close();
    WindowSettings settings = requested;
    // Held locally until both window and context exist; each early return then destroys whatever
    // was made so far.
    auto sdl = std::make_unique<Sdl>();
    if (!StartVideo()) {
        Log::Info(std::string("Window: no display (") + SDL_GetError() + "); running headless");
        return false;
    }
    // One missing dimension replaces both, so a width given with height 0 is not kept.
    if (settings.width <= 0 || settings.height <= 0) {
        SDL_Rect usable{0, 0, 1280, 720};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
            Log::Info(std::string("Window: no usable display area (") + SDL_GetError() + "); assuming 1280x720");
        DefaultSize(usable.w, usable.h, settings.width, settings.height);
    }
    _settings = settings;
#ifdef __EMSCRIPTEN__
    // The browser's WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    // SDL reads the GL attributes when it creates the window and context, so they all have to be
    // set before that.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    sdl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings.width, settings.height, flags);
    if (!sdl->window) {
        Log::Info(std::string("Window: cannot create a window (") + SDL_GetError() + "); running headless");
        return false;
    }
    sdl->context = SDL_GL_CreateContext(sdl->window);
    if (!sdl->context) {
        Log::Info(std::string("Window: no OpenGL 3.3 core context (") + SDL_GetError() + "); running headless");
        return false;
    }
    _sdl = std::move(sdl);
    // Needs _sdl in place, as it only stores the count without a window. It also makes the new
    // context current.
    SetVSyncCount(settings.vsyncCount);
    Log::Info("Window: " + std::to_string(DrawableWidth()) + "x" + std::to_string(DrawableHeight()) + " pixels, '" +
              settings.title + "'");
    return true;
}

void Window::Close() { _sdl.reset(); }

bool Window::IsOpen() const { return _sdl != nullptr; }

int Window::Width() const {
    int w = 0;
    if (_sdl) SDL_GetWindowSize(_sdl->window, &w, nullptr);
    return w;
}

int Window::Height() const {
    int h = 0;
    if (_sdl) SDL_GetWindowSize(_sdl->window, nullptr, &h);
    return h;
}

int Window::DrawableWidth() const {
    int w = 0;
    if (_sdl) SDL_GL_GetDrawableSize(_sdl->window, &w, nullptr);
    return w;
}

int Window::DrawableHeight() const {
    int h = 0;
    if (_sdl) SDL_GL_GetDrawableSize(_sdl->window, nullptr, &h);
    return h;
}

float Window::Dpi() const {
    float ddpi = 0.0f;
    // The 0 for unknown suits Screen::SetDpi(), which turns it into its default.
    if (!_sdl || SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(_sdl->window), &ddpi, nullptr, nullptr) != 0) return 0.0f;
    return ddpi;
}

void Window::SetFullscreen(bool fullscreen) {
    _settings.fullscreen = fullscreen;
    if (_sdl) SDL_SetWindowFullscreen(_sdl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::SetVSyncCount(int count) {
    _settings.vsyncCount = count < 0 ? 0 : count;
    if (!_sdl) return;
    // The swap interval belongs to the current context, so this one is made current first.
    SDL_GL_MakeCurrent(_sdl->window, _sdl->context);
    // A refused count above 1 falls back to 1, while VSyncCount() goes on returning the count
    // asked for. A refused 0 or 1 has no fallback.
    if (SDL_GL_SetSwapInterval(_settings.vsyncCount) != 0 && _settings.vsyncCount > 1) {
        Log::Info("Window: the driver cannot sync to every " + std::to_string(_settings.vsyncCount) +
                  "th refresh; syncing to every refresh");
        SDL_GL_SetSwapInterval(1);
    }
}

void Window::SetTitle(const std::string& title) {
    _settings.title = title;
    if (_sdl) SDL_SetWindowTitle(_sdl->window, title.c_str());
}

bool Window::MakeCurrent() { return _sdl && SDL_GL_MakeCurrent(_sdl->window, _sdl->context) == 0; }

void Window::SwapBuffers() {
    if (_sdl) SDL_GL_SwapWindow(_sdl->window);
}

uint32_t Window::Id() const { return _sdl ? SDL_GetWindowID(_sdl->window) : 0; }

}  // namespace engine
