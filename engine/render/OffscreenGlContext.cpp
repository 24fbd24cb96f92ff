/*
 * Makes a windowless OpenGL context through EGL, or reports that none can be had; in the browser
 * build every call simply fails. Create works in strict order: display, API, config, context, make
 * current, and only then the driver strings. Any failure drops the whole State, so IsValid and
 * MakeCurrent return false afterwards.
 */
#include "engine/render/OffscreenGlContext.h"

#ifdef __EMSCRIPTEN__

// The browser has no windowless GL: the page's canvas is the only context.
#include "engine/core/Log.h"

namespace engine {

struct OffscreenGlContext::State {};

OffscreenGlContext::OffscreenGlContext() = default;
OffscreenGlContext::~OffscreenGlContext() = default;

bool OffscreenGlContext::Create() {
    Log::Info("Renderer: no offscreen GL context in the browser");
    return false;
}

bool OffscreenGlContext::IsValid() const { return false; }
bool OffscreenGlContext::MakeCurrent() { return false; }

}  // namespace engine

#else

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine {

struct OffscreenGlContext::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // The display is not terminated: EGL hands every caller the same display
    // for the same platform, so terminating it would pull the driver out from
    // under any other context of the process (and unload it).
    ~State() {
        // Without a display nothing was created, so there is nothing to release. The context is
        // unbound before it is destroyed, because EGL keeps a destroyed context alive while it is
        // still current. This unbinds it on the calling thread only.
        if (display != EGL_NO_DISPLAY) {
            if (eglGetCurrentContext() == context) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        }
    }
};

OffscreenGlContext::OffscreenGlContext() = default;
// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
OffscreenGlContext::~OffscreenGlContext() = default;

bool OffscreenGlContext::Create() {
    auto fail = [this](const std::string& why) {
        Log::Info("Offscreen GL: " + why + "; rendering stays headless");
        _state.reset();
        return false;
    };
    // A repeated Create destroys the previous context here, before the new one is attempted.
    _state = std::make_unique<State>();
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        return fail("EGL has no surfaceless platform");
    }
    _state->display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (_state->display == EGL_NO_DISPLAY || !eglInitialize(_state->display, &major, &minor)) {
        // Clearing the display makes State's destructor skip its EGL calls on a display that was
        // never initialised.
        _state->display = EGL_NO_DISPLAY;
        return fail("cannot open an EGL display");
    }
    // EGL's default API is OpenGL ES, so without this call eglCreateContext would not make a
    // desktop context.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL cannot bind desktop OpenGL");
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(_state->display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // With no matching config (count 0) the context is requested without one, which is enough here
    // since no EGL surface is ever attached.
    _state->context = eglCreateContext(_state->display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                       contextAttribs);
    if (_state->context == EGL_NO_CONTEXT) return fail("no OpenGL 3.3 core context");
    if (!MakeCurrent()) return fail("cannot make the context current");
    // glGetString needs a current context, so this has to follow MakeCurrent.
    _description = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + " | " +
                   reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return true;
}

bool OffscreenGlContext::IsValid() const { return _state && _state->context != EGL_NO_CONTEXT; }

bool OffscreenGlContext::MakeCurrent() {
    return IsValid() && eglMakeCurrent(_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, _state->context);
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
