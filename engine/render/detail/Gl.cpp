/*
 * Hides the differences between the two GL platforms behind a version query and a rewrite of a
 * shader's version line. GlProgram::Build passes both stages through the rewrite before it looks
 * them up or compiles them.
 */
#include "engine/render/detail/Gl.h"

#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine::detail {

int GlContextVersion() {
#if SHUTIN_GLES
    return emscripten_webgl_get_current_context() ? 33 : 0;
#else
    return epoxy_gl_version();  // 0 when no context is current
#endif
}

std::string GlslForContext(const char* source) {
#if SHUTIN_GLES
    static constexpr const char* Desktop = "#version 330 core";
    const char* at = std::strstr(source, Desktop);
    // A source without the desktop version line is returned unchanged.
    if (!at) return source;
    std::string out(source, at);
    out += "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
    out += at + std::strlen(Desktop);
    return out;
#else
    return source;
#endif
}

}  // namespace engine::detail
