// The GL API the renderer draws with, private to engine/render.
//
// Desktop: OpenGL 3.3 core through libepoxy. Browser: WebGL 2, which is
// OpenGL ES 3.0, through emscripten's GLES 3 headers. The renderer writes to
// the common subset; what differs is said here once:
//  - GlContextVersion(): the current context's version as major*10+minor
//    (0 when none is current); an ES 3.0 context counts as 33, since it
//    runs every shader in its "300 es" form (GlslForContext).
//  - GlslForContext(): a shader written for "#version 330 core" in the form
//    the context compiles (on ES: "#version 300 es" with default precisions).
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define SHUTIN_GLES 1
#else
#include <epoxy/gl.h>
#define SHUTIN_GLES 0
#endif

#include <string>

namespace engine::detail {

int GlContextVersion();
std::string GlslForContext(const char* source);

}  // namespace engine::detail
