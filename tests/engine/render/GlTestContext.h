// A GL context shared by the render tests: one offscreen context and one
// RenderServer for the whole test program. Tests that draw call
// SHUTIN_REQUIRE_GL() first and are skipped when no context can be made.
#pragma once

#include <gtest/gtest.h>

#include "engine/render/OffscreenGlContext.h"
#include "engine/render/RenderServer.h"

namespace engine::test {

inline RenderServer* SharedRenderServer() {
    static OffscreenGlContext context;
    static RenderServer server;
    static bool ready = context.Create() && server.Initialize();
    return ready ? &server : nullptr;
}

// Pixel helpers: 0..255 channels of an image pixel.
inline int R(const Bitmap& i, int x, int y) { return static_cast<int>(i.Pixel(x, y).r * 255.0f + 0.5f); }
inline int G(const Bitmap& i, int x, int y) { return static_cast<int>(i.Pixel(x, y).g * 255.0f + 0.5f); }
inline int B(const Bitmap& i, int x, int y) { return static_cast<int>(i.Pixel(x, y).b * 255.0f + 0.5f); }
inline float Luma(const Bitmap& i, int x, int y) {
    Color c = i.Pixel(x, y);
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

}  // namespace engine::test

#define SHUTIN_REQUIRE_GL()                                                   \
    RenderServer* server = ::engine::test::SharedRenderServer();             \
    if (!server) GTEST_SKIP() << "no OpenGL 3.3 context on this machine"
