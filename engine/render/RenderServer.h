// RenderServer: the OpenGL 3.3 core renderer. It draws a RenderFrame (the 3D
// view) and an OverlayList (the 2D UI) into an output framebuffer at the
// window's resolution, which can be read back or saved as a PNG. The output
// is the window's own back buffer when the frame has the window's size (see
// SetWindowSize), else an offscreen target that PresentToWindow copies to it.
//
// Per frame:
//  1. The 3D view goes into a target of the window size x the pipeline's
//     render scale (SceneTargetWidth/Height; at scale 1 the output itself).
//     The front end (DrawList) collects, culls, sorts and lights the draws
//     camera by camera in ascending depth; the back end walks its views pass
//     by pass: the camera's clear, the opaque depth prepass (the draws the
//     pipeline puts in it), the opaque surfaces near to far, the sky (a
//     Skybox camera's, where no opaque surface covers it), the transparent
//     surfaces far to near, the billboard particles.
//  2. A scaled target is stretched (bilinear) over the output; then the
//     frame's exposure (the player's brightness) multiplies it.
//  3. The overlay is drawn over it at full resolution.
// Lighting is forward: each draw is shaded by at most the pipeline's
// MaxLightsPerObject lights (see LightSelection), plus the trilight ambient.
//
// All calls need the GL context current that Initialize() ran on. Without a
// successful Initialize() (no GL) every drawing call does nothing, so a
// headless game runs the same code; target sizes are still computed.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Bitmap.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/OverlayList.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderPipelineSettings.h"

namespace engine {

class Font;
class FontLibrary;

struct RenderStats {
    int drawCalls = 0;
    int instancesDrawn = 0;
    int instancesCulled = 0;  // by layer, portal or view
    int overlayQuads = 0;
};

class RenderServer {
public:
    RenderServer();
    ~RenderServer();
    RenderServer(const RenderServer&) = delete;
    RenderServer& operator=(const RenderServer&) = delete;

    // Builds shaders and buffers on the current context. Logs why and returns
    // false when there is no usable GL 3.3 context.
    bool Initialize();
    bool IsReady() const;
    // Where linked programs are kept between runs (see
    // detail/ProgramCache.h); set before Initialize. Empty, the default:
    // every program is compiled.
    void SetProgramCacheFolder(const std::string& folder) { _programCacheFolder = folder; }
    // Frees every GL object; the context must still be current.
    void Shutdown();

    // Draws one frame into the output target of width x height pixels.
    void Render(const RenderFrame& frame, const OverlayList& overlay, int width, int height,
                const RenderPipelineSettings& pipeline);
    // The size of framebuffer 0 when a window shows the frames (0 x 0, the
    // default: no window). A frame of exactly that size is drawn into the
    // window's back buffer instead of an offscreen output.
    void SetWindowSize(int width, int height);
    // Makes the last frame framebuffer 0's content (a window's back buffer)
    // of width x height pixels, copying the offscreen output when there is
    // one; the window then swaps.
    void PresentToWindow(int width, int height);

    // Size of the 3D view's offscreen target of the last frame.
    int SceneTargetWidth() const { return _sceneWidth; }
    int SceneTargetHeight() const { return _sceneHeight; }
    // round(size * scale), at least 1.
    static int ScaledSize(int size, float scale);

    // The last output frame (empty before the first frame or without GL).
    // A frame drawn in the window is read from its back buffer: exact until
    // the swap (Renderer::RequestScreenshot reads there); after it, what the
    // platform leaves in the buffer, the same frame where swapping copies it
    // out (X11 with software GL).
    Bitmap ReadPixels() const;
    // Writes the last output frame as a PNG; false (logged) without one.
    bool Screenshot(const std::string& path) const;

    // A texture from RGBA8 pixels, top row first. 0 (logged) without GL.
    TextureId CreateTexture(int width, int height, const uint8_t* rgba, bool smooth = true);
    // A texture from an image file (PNG, JPEG, ...). 0 (logged) on failure.
    TextureId LoadTexture(const std::string& path);
    void DestroyTexture(TextureId texture);

    // The faces text is drawn with, and their chains per script (see
    // FontLibrary); loaded on first use.
    FontLibrary& Fonts() { return *_fonts; }
    // The UI's first face (Noto Sans, or the next one installed).
    Font& DefaultFont();
    // Lays out and caches text as the overlay draws it (see TextLayout).
    TextLayout& TextLayouts() { return *_text; }

    const RenderStats& LastStats() const { return _stats; }

private:
    // The back end's passes (see the file's comment), each on the bound target.
    void ClearPass(const DrawView& view);
    void DepthPass(const DrawView& view);
    void ShadePass(const RenderFrame& frame, const DrawView& view, const std::vector<DrawItem>& list, bool transparent);
    void SkyPass(const RenderFrame& frame, const DrawView& view);
    void ParticlePass(const DrawView& view);
    void ExposurePass(float exposure, int width, int height);
    void OverlayPass(const OverlayList& overlay, int width, int height);

    struct Gl;
    std::unique_ptr<Gl> _gl;
    DrawList _drawList;  // the front end: what the last frame drew
    std::unique_ptr<FontLibrary> _fonts;
    std::unique_ptr<TextLayout> _text;
    int _sceneWidth = 0, _sceneHeight = 0;
    int _outputWidth = 0, _outputHeight = 0;
    int _windowWidth = 0, _windowHeight = 0;
    bool _frameInWindow = false;   // the last frame went into framebuffer 0
    std::string _programCacheFolder;
    RenderStats _stats;
};

}  // namespace engine
