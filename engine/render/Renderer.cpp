/*
 * Turns the live scene into one drawn picture per late frame. OnLateFrame has BuildFrame copy
 * cameras, lights, meshes, particles and portals into a RenderFrame and BuildOverlay copy the UI
 * into an OverlayList, then passes both to the render server, and last serves a waiting screenshot
 * and the presenter. Both builders resolve texture names through the same cache, so the first
 * frame that shows a name may load its file. The mesh instances point into the renderer's own
 * material list, which ties a built frame to the renderer that built it.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PortalOcclusion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Renderer::Renderer(Runtime& runtime) : _runtime(runtime) {}

Renderer::~Renderer() = default;

bool Renderer::InitializeGl() { return _server.Initialize(); }

// At least 1 x 1, so a window reporting 0 x 0 still gives a valid target size.
void Renderer::SetOutputSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
}

Camera* Renderer::MainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : _runtime.FindObjectsOfType<Camera>()) {
        // The strict comparison keeps the first camera found when depths are equal.
        if (c->IsLive() && (!best || c->depth < best->depth)) best = c;
    }
    return best;
}

// Looks in the loaded and registered textures first, so a name registered after it was logged as
// missing is still found.
TextureId Renderer::TextureByName(const std::string& name) {
    if (name.empty()) return 0;
    auto it = _textures.find(name);
    if (it != _textures.end()) return it->second;
    // Without GL the name is not put among the missing ones, so it can still load once GL is
    // ready.
    if (!_server.IsReady() || _missingTextures.count(name)) return 0;
    namespace fs = std::filesystem;
    // The exact name goes first: "wood" tries "wood", then "wood.png". A file that exists but
    // fails to load falls through to the next candidate.
    for (const fs::path& candidate : {fs::path(_textureDirectory) / name, fs::path(_textureDirectory) / (name + ".png")}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            TextureId t = _server.LoadTexture(candidate.string());
            if (t != 0) {
                _textures[name] = t;
                return t;
            }
        }
    }
    Log::Error("Renderer: no texture '" + name + "' in '" + _textureDirectory + "'; drawn untextured");
    // Remembered so that later frames neither search the disk nor log again.
    _missingTextures.insert(name);
    return 0;
}

void Renderer::SetExposure(float exposure) {
    // The finite test comes first because clamp would let a NaN through. 3 becomes 2, 0.1 becomes
    // 0.5, NaN becomes 1.
    _exposure = std::isfinite(exposure) ? std::clamp(exposure, 0.5f, 2.0f) : 1.0f;
}

// Refills `out` from scratch. Each call also rebuilds _materials, so the material pointers of a
// frame built earlier are dead afterwards, even when that was a different RenderFrame.
void Renderer::BuildFrame(RenderFrame& out) {
    out.cameras.clear();
    out.lights.clear();
    out.instances.clear();
    out.particles.clear();
    out.portals.clear();
    out.settings = _settings;
    out.exposure = _exposure;
    for (const Camera* c : _runtime.FindObjectsOfType<Camera>()) {
        if (c->IsLive()) out.cameras.push_back(c->View());
    }
    for (const Light* l : _runtime.FindObjectsOfType<Light>()) {
        if (l->IsLive()) out.lights.push_back(l->Data());
    }
    const std::vector<MeshRenderer*> renderers = _runtime.FindObjectsOfType<MeshRenderer>();
    _materials.clear();
    _materials.reserve(renderers.size());  // instances point into it: no reallocation below
    for (const MeshRenderer* r : renderers) {
        if (!r->IsLive()) continue;
        const Mesh* mesh = r->ResolvedMesh();
        if (!mesh) continue;
        _materials.push_back(r->BuildMaterial(TextureByName(r->texture)));
        MeshInstance inst;
        inst.mesh = mesh;
        inst.localToWorld = r->Transform().LocalToWorldMatrix();
        inst.material = &_materials.back();
        inst.layer = r->Owner().Layer();
        inst.id = r->InstanceId();
        inst.isStatic = r->IsStaticGeometry();
        out.instances.push_back(inst);
    }
    for (const ParticleEffect* p : _runtime.FindObjectsOfType<ParticleEffect>()) {
        if (p->IsLive()) p->AppendBillboards(out.particles, p->Owner().Layer());
    }
    for (const PortalOcclusion* p : _runtime.FindObjectsOfType<PortalOcclusion>()) {
        OcclusionPortalData data;
        if (p->IsLive() && p->Data(data)) out.portals.push_back(std::move(data));
    }
}

void Renderer::BuildOverlay(OverlayList& out) {
    // Cleared before the module check, so without a UI the overlay is empty and not the last one.
    out.Clear();
    UiSystem* ui = _runtime.GetModule<UiSystem>();
    if (!ui) return;
    for (const UiSystem::Element& e : ui->Elements()) {
        if (!e.graphic || !e.canvas || !e.canvas->IsScreenSpace()) continue;  // world canvases are not drawn yet
        const Color color = e.graphic->DrawColor(e.alpha);
        if (const auto* image = dynamic_cast<const Image*>(e.graphic)) {
            const Image::Region region = image->VisibleRegion(e.rect);
            OverlayQuad q;
            q.rect = region.rect;
            q.uv = region.uv;
            q.color = color;
            q.texture = TextureByName(image->sprite);
            out.AddQuad(e.sortOrder, q);
        } else if (const auto* raw = dynamic_cast<const RawImage*>(e.graphic)) {
            OverlayQuad q;
            q.rect = e.rect;
            q.uv = raw->uvRect;
            q.color = color;
            q.texture = TextureByName(raw->texture);
            out.AddQuad(e.sortOrder, q);
        } else if (const auto* text = dynamic_cast<const Text*>(e.graphic)) {
            OverlayText t;
            t.text = text->text;
            t.font = text->font;
            t.box = e.rect;
            t.color = color;
            // Font sizes are in canvas units and become pixels here: 20 at 1.5 pixels per unit is
            // 30. The minimum size must scale alike; line spacing is passed unscaled.
            t.style.fontSize = text->fontSize * e.pixelsPerUnit.y;
            t.style.alignment = static_cast<TextAnchor>(text->DisplayAlignment(e.rightToLeft));
            t.style.wrap = text->wrapping;
            t.style.lineSpacing = text->lineSpacing;
            t.style.minFontSize = text->minFontSize * e.pixelsPerUnit.y;
            t.style.rightToLeft = text->rightToLeft || e.rightToLeft;
            out.AddText(e.sortOrder, std::move(t));
        }
    }
}

// While nothing is drawn, a requested screenshot stays pending and the frame count stands still.
// Without GL the count still goes up.
void Renderer::OnLateFrame(Runtime& runtime) {
    // Nobody sees a minimised window or a hidden page: draw nothing.
    if (runtime.HasBackgroundReason(Runtime::BackgroundReason::Minimised) ||
        runtime.HasBackgroundReason(Runtime::BackgroundReason::PageHidden))
        return;
    BuildFrame(_frame);
    BuildOverlay(_overlay);
    _server.Render(_frame, _overlay, _width, _height, _quality.CurrentPipeline());
    ++_framesDrawn;
    if (!_pendingScreenshot.empty()) {
        // Read before the presenter runs, as a swap may change the back buffer. The request is
        // cleared whether or not the write succeeds, so it is tried once.
        _server.ReadPixels().WritePng(_pendingScreenshot, _pendingScreenshotNew);
        _pendingScreenshot.clear();
    }
    if (_presenter && _server.IsReady()) _presenter(_server, _width, _height);
}

}  // namespace engine
