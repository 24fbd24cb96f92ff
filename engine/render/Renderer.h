// Renderer: the render module. After LateUpdate (and after the UI has laid
// out, OrderRender > OrderUi) it collects every live Camera, Light,
// MeshRenderer, ParticleEffect and PortalOcclusion, plus the UI's shown
// graphics of screen-space canvases, and draws them with its RenderServer at
// the output size, through the current quality level's pipeline settings.
//
// It owns the scene's RenderSettings (ambient trilight, fog, sky) and the
// QualitySettings; the game reaches them through GetModule<Renderer>().
//
// While the application is minimised or its page hidden (Runtime.h) it
// draws and presents nothing.
//
// Without GL (headless runs, or InitializeGl failed) everything is collected
// and sized the same way but nothing is drawn, and screenshots fail with a
// log line. The window build calls InitializeGl() with the window's context
// current and sets a presenter that shows each drawn frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Module.h"
#include "engine/render/OverlayList.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderServer.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Camera;
class Runtime;

class Renderer final : public EngineModule {
public:
    explicit Renderer(Runtime& runtime);
    ~Renderer() override;
    int Order() const override { return OrderRender; }

    // Starts GL drawing on the current context; false (logged) stays headless.
    bool InitializeGl();
    bool HasGl() const { return _server.IsReady(); }
    // Frees GL objects; call with the context still current, before it goes.
    void ShutdownGl() { _server.Shutdown(); }
    RenderServer& Server() { return _server; }

    // The size frames are drawn at, in pixels (the window's drawable size).
    void SetOutputSize(int width, int height);
    int OutputWidth() const { return _width; }
    int OutputHeight() const { return _height; }

    RenderSettings& Settings() { return _settings; }
    QualitySettings& Quality() { return _quality; }
    // The render pipeline settings of the current quality level.
    RenderPipelineSettings& CurrentPipeline() { return _quality.CurrentPipeline(); }

    // The live camera with the lowest depth (the world camera), or null.
    Camera* MainCamera() const;

    // Texture names (MeshRenderer::texture, Image::sprite, RawImage::texture)
    // are files in the texture directory: "<dir>/<name>" or "<dir>/<name>.png".
    // A name that cannot be loaded draws untextured, logged once.
    void SetTextureDirectory(std::string directory) { _textureDirectory = std::move(directory); }
    TextureId TextureByName(const std::string& name);
    // Gives a texture made in code a name.
    void RegisterTexture(const std::string& name, TextureId texture) { _textures[name] = texture; }

    // Writes the last drawn frame as a PNG now; false (logged) without one.
    bool Screenshot(const std::string& path) const { return _server.Screenshot(path); }
    // Writes the next drawn frame as a PNG, right after it is drawn.
    // `newFile`: as Bitmap::WritePng's (a new file, never over another).
    void RequestScreenshot(const std::string& path, bool newFile = false) {
        _pendingScreenshot = path;
        _pendingScreenshotNew = newFile;
    }

    // Called after each frame is drawn, to show it (copy to a window, swap).
    using Presenter = std::function<void(RenderServer& server, int width, int height)>;
    void SetPresenter(Presenter presenter) { _presenter = std::move(presenter); }

    // The player's brightness as an exposure factor, clamped to 0.5..2
    // (1: none); every frame's 3D view takes it (RenderFrame::exposure).
    void SetExposure(float exposure);
    float Exposure() const { return _exposure; }

    // The frame and overlay of the current state (what OnLateFrame draws).
    void BuildFrame(RenderFrame& out);
    void BuildOverlay(OverlayList& out);
    int64_t FramesDrawn() const { return _framesDrawn; }

    void OnLateFrame(Runtime& runtime) override;

private:
    Runtime& _runtime;
    RenderServer _server;
    RenderSettings _settings;
    float _exposure = 1.0f;
    QualitySettings _quality;
    int _width = 1280, _height = 720;
    std::string _textureDirectory;
    std::unordered_map<std::string, TextureId> _textures;
    std::unordered_set<std::string> _missingTextures;
    std::vector<Material> _materials;  // the current frame's, pointed to by its instances
    RenderFrame _frame;
    OverlayList _overlay;
    Presenter _presenter;
    std::string _pendingScreenshot;
    bool _pendingScreenshotNew = false;
    int64_t _framesDrawn = 0;
};

}  // namespace engine
