#include "engine/render/RenderServer.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/detail/GlProgram.h"
#include "engine/render/detail/LitVariant.h"
#include "engine/render/detail/ProgramCache.h"
#include "engine/render/detail/Shaders.h"

namespace engine {
namespace {

static_assert(DrawItem::MaxLights == detail::LitVariant::MaxLights, "one lit program takes every light of a draw");

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};

// A colour texture with an optional depth buffer, used as a render target.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;

    // Zeroing the names and the size makes a second Release harmless and forces the next Ensure to
    // build anew.
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = 0;
    }
    // Keeps the current objects while the size is unchanged and otherwise rebuilds them all. A
    // rebuild leaves the new framebuffer bound, so the caller binds the one it wants afterwards.
    bool Ensure(int w, int h, bool withDepth) {
        if (fbo && w == width && h == height) return true;
        Release();
        width = w;
        height = h;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok) Log::Error("Renderer: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " target");
        return ok;
    }
};

// The fields are found by offsetof in Initialize, so a changed field needs its vertex layout entry
// changed too.
struct OverlayVertex {
    Vec2 position, uv;
    Color color;
};

struct ParticleVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

Vec3 Rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

// The position in the list becomes the attribute location, so the order must match the vertex
// shader's inputs. The vertex array and its buffer must be bound before the call, because
// glVertexAttribPointer records the buffer bound at that moment.
void SetVertexLayout(const std::vector<std::tuple<GLint, GLenum, size_t>>& attributes, GLsizei stride) {
    for (GLuint i = 0; i < attributes.size(); ++i) {
        auto [count, type, offset] = attributes[i];
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, count, type, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    }
}

}  // namespace

struct RenderServer::Gl {
    detail::ProgramCache cache;
    detail::GlProgram sky, particle, overlay, depth;
    // Lit programs by LitVariant key; null when that variant failed to build
    // (logged once, its draws are skipped). `camera` is the number of the
    // camera whose uniforms the program holds.
    struct LitProgram {
        detail::GlProgram program;
        uint64_t camera = 0;
        // Uniform locations, resolved once when the program is built.
        GLint model = -1, material = -1, lights = -1, viewProj = -1, cameraPos = -1, ambientSky = -1,
              ambientEquator = -1, ambientGround = -1, fogColor = -1, fogDensity = -1, texture = -1;
        void Resolve() {
            detail::GlProgram& p = program;
            model = p.Uniform("uModel"), material = p.Uniform("uMaterial"), lights = p.Uniform("uLights");
            viewProj = p.Uniform("uViewProj"), cameraPos = p.Uniform("uCameraPos");
            ambientSky = p.Uniform("uAmbientSky"), ambientEquator = p.Uniform("uAmbientEquator");
            ambientGround = p.Uniform("uAmbientGround"), fogColor = p.Uniform("uFogColor");
            fogDensity = p.Uniform("uFogDensity"), texture = p.Uniform("uTexture");
            // The texture is always unit 0: set once, it stays with the program.
            p.Use();
            glUniform1i(texture, 0);
        }
    };
    std::unordered_map<uint32_t, std::unique_ptr<LitProgram>> lit;
    uint64_t cameraSerial = 0;
    GLuint emptyVao = 0;
    GLuint overlayVao = 0, overlayVbo = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint whiteTexture = 0;
    // One glyph atlas texture per font, re-uploaded when the font's atlas changed.
    struct Atlas {
        GLuint texture = 0;
        uint64_t version = 0;
    };
    std::unordered_map<const Font*, Atlas> atlases;
    std::vector<unsigned char> atlasRgba;  // the browser build's upload buffer (no swizzle there)
    Target scene, output;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_set<GLuint> textures;
    std::vector<OverlayVertex> overlayVertices;
    std::vector<ParticleVertex> particleVertices;
    std::vector<PlacedGlyph> glyphs;
    bool hasFrame = false;
    bool particleFailed = false;  // the particles' program did not build (logged once)
    // The current view's draw state.
    LitProgram* current = nullptr;  // the lit program in use, null after another
    int cullState = -1;             // 0 off, 1 clockwise fronts, 2 counter-clockwise fronts
    int lightCap = 0;               // the pipeline's lights per draw

    // Back faces are skipped where none can show: outside faces are
    // clockwise on screen (meshes wind counter-clockwise seen from outside,
    // and the view mirrors Z), counter-clockwise when mirrored.
    void SetCulling(bool cull, bool mirrored) {
        const int state = !cull ? 0 : mirrored ? 2 : 1;
        if (state == cullState) return;
        if (state == 0) {
            glDisable(GL_CULL_FACE);
        } else {
            if (cullState <= 0) glEnable(GL_CULL_FACE);
            glFrontFace(state == 1 ? GL_CW : GL_CCW);
            glCullFace(GL_BACK);
        }
        cullState = state;
    }

    const GpuMesh& MeshFor(const Mesh& mesh) {
        auto it = meshes.find(&mesh);
        if (it != meshes.end()) return it->second;
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        SetVertexLayout({{3, GL_FLOAT, offsetof(MeshVertex, position)},
                         {3, GL_FLOAT, offsetof(MeshVertex, normal)},
                         {2, GL_FLOAT, offsetof(MeshVertex, uv)}},
                        sizeof(MeshVertex));
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(mesh.indices.size());
        return meshes.emplace(&mesh, g).first->second;
    }

    // Frees a mesh's buffers (a merged mesh that was dropped).
    void ForgetMesh(const Mesh* mesh) {
        auto it = meshes.find(mesh);
        if (it == meshes.end()) return;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        meshes.erase(it);
    }

    LitProgram* Lit(const detail::LitVariant& variant) {
        auto it = lit.find(variant.Key());
        if (it != lit.end()) return it->second.get();
        auto program = std::make_unique<LitProgram>();
        compiled = true;
        if (!program->program.Build(variant.Name(), detail::LitVertex, variant.FragmentSource().c_str(), &cache))
            program.reset();
        else
            program->Resolve();
        return lit.emplace(variant.Key(), std::move(program)).first->second.get();
    }

    // The GLSL compiler's built-in functions (about 6 MB in a software GL)
    // are loaded for every compile and kept until the compiler is released.
    // Programs are built in bursts (a scene's first frames, a room first
    // seen), so the compiler is released after a frame that built one, and
    // glibc hands the freed pages back; the next build loads it again.
    bool compiled = false;    // a program was built since the last release
    bool canRelease = false;  // the context has glReleaseShaderCompiler
    void ReleaseCompiler() {
        if (!compiled) return;
        compiled = false;
        if (canRelease) glReleaseShaderCompiler();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }

    // Needs the GL context that made these objects to be current.
    void Release() {
        lit.clear();
        sky.Release();
        particle.Release();
        overlay.Release();
        for (auto& [mesh, g] : meshes) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ebo);
        }
        meshes.clear();
        for (GLuint t : textures) glDeleteTextures(1, &t);
        textures.clear();
        GLuint vaos[] = {emptyVao, overlayVao, particleVao};
        glDeleteVertexArrays(3, vaos);
        GLuint buffers[] = {overlayVbo, particleVbo};
        glDeleteBuffers(2, buffers);
        glDeleteTextures(1, &whiteTexture);
        for (auto& [font, atlas] : atlases) glDeleteTextures(1, &atlas.texture);
        atlases.clear();
        emptyVao = overlayVao = particleVao = overlayVbo = particleVbo = whiteTexture = 0;
        scene.Release();
        output.Release();
    }
};

RenderServer::RenderServer() : _fonts(std::make_unique<FontLibrary>()), _text(std::make_unique<TextLayout>()) {}

RenderServer::~RenderServer() {
    // GL objects die with their context; Shutdown() is the explicit release.
}

// Rounds to the nearest pixel and stays at 1 or more: 1280 at scale 0.8 gives 1024, and 3 at scale
// 0.1 rounds to 0 and is raised to 1.
int RenderServer::ScaledSize(int size, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
}

bool RenderServer::IsReady() const { return _gl != nullptr; }

bool RenderServer::Initialize() {
    if (_gl) return true;
    const int version = detail::GlContextVersion();
    if (version < 33) {
        Log::Info("Renderer: no OpenGL 3.3 context (got version " + std::to_string(version) +
                  "); drawing is off, the game runs headless");
        return false;
    }
    auto gl = std::make_unique<Gl>();
    gl->cache.Open(_programCacheFolder);
    // The plainest lit variant proves the driver takes the lit shader; it is
    // let go again (a linked program holds about 1 MB in a software GL) and
    // built when a draw needs it. The particles' program is built with the
    // first particles: the game has none.
    if (!gl->Lit(detail::LitVariant{}) ||
        !gl->depth.Build("depth", detail::LitVertex, detail::DepthFragment, &gl->cache) ||
        !gl->sky.Build("sky", detail::SkyVertex, detail::SkyFragment, &gl->cache) ||
        !gl->overlay.Build("overlay", detail::OverlayVertex, detail::OverlayFragment, &gl->cache)) {
        gl->Release();
        return false;
    }
    gl->lit.clear();
    glGenVertexArrays(1, &gl->emptyVao);

    glGenVertexArrays(1, &gl->overlayVao);
    glBindVertexArray(gl->overlayVao);
    glGenBuffers(1, &gl->overlayVbo);
    glBindBuffer(GL_ARRAY_BUFFER, gl->overlayVbo);
    SetVertexLayout({{2, GL_FLOAT, offsetof(OverlayVertex, position)},
                     {2, GL_FLOAT, offsetof(OverlayVertex, uv)},
                     {4, GL_FLOAT, offsetof(OverlayVertex, color)}},
                    sizeof(OverlayVertex));

    glGenVertexArrays(1, &gl->particleVao);
    glBindVertexArray(gl->particleVao);
    glGenBuffers(1, &gl->particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, gl->particleVbo);
    SetVertexLayout({{3, GL_FLOAT, offsetof(ParticleVertex, position)},
                     {2, GL_FLOAT, offsetof(ParticleVertex, uv)},
                     {4, GL_FLOAT, offsetof(ParticleVertex, color)}},
                    sizeof(ParticleVertex));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &gl->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, gl->whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
#if !SHUTIN_GLES
    gl->canRelease = version >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
#endif
    gl->compiled = true;
    gl->ReleaseCompiler();

    _gl = std::move(gl);
    Log::Info(std::string("Renderer: OpenGL ready (") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
              ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ")");
    return true;
}

// Has to run while the context is still current. Afterwards IsReady is false and Initialize may be
// called again.
void RenderServer::Shutdown() {
    if (!_gl) return;
    _gl->Release();
    _gl.reset();
}

Font& RenderServer::DefaultFont() { return _fonts->Stack("").Primary(); }

void RenderServer::Render(const RenderFrame& frame, const OverlayList& overlay, int width, int height,
                          const RenderPipelineSettings& pipeline) {
    width = std::max(1, width);
    height = std::max(1, height);
    _outputWidth = width;
    _outputHeight = height;
    _sceneWidth = ScaledSize(width, pipeline.RenderScale());
    _sceneHeight = ScaledSize(height, pipeline.RenderScale());
    _stats = RenderStats{};
    if (!_gl) return;
    Gl& gl = *_gl;
    // A frame of the window's size goes straight into its back buffer, and at
    // render scale 1 the 3D view straight into the output: each saves
    // copying every pixel once.
    _frameInWindow = width == _windowWidth && height == _windowHeight;
    if (_frameInWindow) {
        gl.output.Release();
    } else if (!gl.output.Ensure(width, height, true)) {
        return;
    }
    const GLuint outputFbo = _frameInWindow ? 0 : gl.output.fbo;
    const bool direct = _sceneWidth == width && _sceneHeight == height;
    if (direct) {
        gl.scene.Release();
    } else if (!gl.scene.Ensure(_sceneWidth, _sceneHeight, true)) {
        return;
    }

    // 1. The 3D view: collected, culled, sorted and lit by the front end,
    // then drawn camera by camera.
    _drawList.Build(frame, pipeline, static_cast<float>(_sceneWidth) / static_cast<float>(_sceneHeight));
    gl.lightCap = pipeline.MaxLightsPerObject();
    for (const Mesh* mesh : _drawList.RetiredMeshes()) gl.ForgetMesh(mesh);
    glBindFramebuffer(GL_FRAMEBUFFER, direct ? outputFbo : gl.scene.fbo);
    glViewport(0, 0, _sceneWidth, _sceneHeight);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const DrawView& view : _drawList.Views()) {
        _stats.instancesCulled += view.culled;
        ClearPass(view);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        gl.cullState = -1;
        // Whatever program the last view or frame left bound (the sky's, the
        // overlay's) is not a lit one: the first shaded draw binds its own.
        gl.current = nullptr;
        ++gl.cameraSerial;  // each lit program takes this camera's uniforms when first used
        DepthPass(view);
        ShadePass(frame, view, view.opaque, false);
        SkyPass(frame, view);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        ShadePass(frame, view, view.transparent, true);
        gl.SetCulling(false, false);
        ParticlePass(view);
    }

    // 2. Stretch a scaled 3D view over the output.
    if (!direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outputFbo);
        glBlitFramebuffer(0, 0, _sceneWidth, _sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }

    // 3. The player's brightness, then the overlay at full resolution.
    glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    if (frame.exposure != 1.0f && !frame.cameras.empty()) ExposurePass(frame.exposure, width, height);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!overlay.Empty()) OverlayPass(overlay, width, height);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.hasFrame = true;
    gl.ReleaseCompiler();
}

void RenderServer::ClearPass(const DrawView& view) {
    const CameraView& cam = *view.camera;
    switch (cam.clear) {
        case CameraClear::SolidColor:
            glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Skybox:  // the sky is drawn after the opaque surfaces (SkyPass)
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }
}

// Opaque depth first, for the draws the front end marked: the shading pass
// then shades those pixels once, for the surface that ends up in them
// (LEQUAL passes the equal depth).
void RenderServer::DepthPass(const DrawView& view) {
    Gl& gl = *_gl;
    if (std::none_of(view.opaque.begin(), view.opaque.end(), [](const DrawItem& d) { return d.prepass; })) return;
    gl.depth.Use();
    gl.current = nullptr;
    glUniformMatrix4fv(gl.depth.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProj));
    const GLint model = gl.depth.Uniform("uModel");
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Back faces are left out of this pass, of every mesh. A face wound the
    // other way, or seen from inside, is still drawn by the shading pass
    // (which culls only closed meshes seen from outside), against the depth
    // laid here; it only costs that pass some overdraw.
    for (const DrawItem& d : view.opaque) {
        if (!d.prepass) continue;
        gl.SetCulling(true, d.mirrored);
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.instance->localToWorld));
        const GpuMesh& mesh = gl.MeshFor(*d.instance->mesh);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// The lit (or unlit) surfaces of one list. Transparent surfaces lay down
// their depth first, so only the nearest face of each one blends (both faces
// are drawn).
void RenderServer::ShadePass(const RenderFrame& frame, const DrawView& view, const std::vector<DrawItem>& list,
                             bool transparent) {
    Gl& gl = *_gl;
    const RenderSettings& rs = frame.settings;
    const CameraView& cam = *view.camera;
    const int fogMode = !rs.fog ? 0 : rs.fogMode == FogMode::Exponential ? 1 : 2;
    // Most draws share a mesh (the box) and the white texture: bound once.
    GLuint boundVao = 0, boundTexture = ~0u;
    for (const DrawItem& d : list) {
        const MeshInstance& inst = *d.instance;
        const Material& m = *d.material;
        const bool textured = m.texture != 0 && gl.textures.count(m.texture);
        const int pointSlots = detail::LitVariant::PointSlots(d.point, d.directional + d.spot, gl.lightCap);
        const detail::LitVariant variant{d.directional, pointSlots, d.spot, static_cast<int>(m.pattern), fogMode,
                                         m.unlit, textured};
        Gl::LitProgram* lit = gl.Lit(variant);
        if (!lit) continue;
        if (lit != gl.current) {
            lit->program.Use();
            gl.current = lit;
        }
        if (lit->camera != gl.cameraSerial) {
            lit->camera = gl.cameraSerial;
            glUniformMatrix4fv(lit->viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
            glUniform3fv(lit->cameraPos, 1, glm::value_ptr(cam.position));
            const float ambient = rs.ambientIntensity;
            glUniform3fv(lit->ambientSky, 1, glm::value_ptr(Rgb(rs.ambientSkyColor) * ambient));
            glUniform3fv(lit->ambientEquator, 1, glm::value_ptr(Rgb(rs.ambientEquatorColor) * ambient));
            glUniform3fv(lit->ambientGround, 1, glm::value_ptr(Rgb(rs.ambientGroundColor) * ambient));
            glUniform3fv(lit->fogColor, 1, glm::value_ptr(Rgb(rs.fogColor)));
            glUniform1f(lit->fogDensity, rs.fogDensity);
        }
        glUniformMatrix4fv(lit->model, 1, GL_FALSE, glm::value_ptr(inst.localToWorld));
        const Vec4 material[3] = {Vec4(m.color.r, m.color.g, m.color.b, m.color.a), Vec4(Rgb(m.emission), m.patternScale),
                                  Vec4(m.textureTiling, m.smoothness, 0.0f)};
        glUniform4fv(lit->material, 3, glm::value_ptr(material[0]));
        const GLuint texture = textured ? m.texture : gl.whiteTexture;
        if (texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
        }
        if (variant.Lights() > 0) {
            // The draw's lights by type; its unused point slots (after its
            // point lights) black, with no falloff.
            Vec4 lights[3 * DrawItem::MaxLights];
            int slot = 0;
            auto put = [&](const LightData* l) {
                Vec4* at = &lights[3 * slot++];
                if (!l) {
                    at[0] = Vec4(0.0f, 0.0f, 0.0f, 1.0f), at[1] = Vec4(0.0f, 0.0f, 1.0f, 1.0f), at[2] = Vec4(0.0f);
                    return;
                }
                const float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * math::Deg2Rad;
                const float range = std::max(l->range, 0.001f);
                at[0] = Vec4(l->position, std::cos(half * 0.8f));
                at[1] = Vec4(math::Normalize(l->direction), std::cos(half));
                at[2] = Vec4(Rgb(l->color) * l->intensity, 1.0f / (range * range));
            };
            const int pointEnd = d.directional + d.point;
            for (int i = 0; i < pointEnd; ++i) put(&frame.lights[static_cast<size_t>(d.lights[i])]);
            for (int i = d.point; i < pointSlots; ++i) put(nullptr);
            for (int i = pointEnd; i < d.LightCount(); ++i) put(&frame.lights[static_cast<size_t>(d.lights[i])]);
            glUniform4fv(lit->lights, 3 * slot, glm::value_ptr(lights[0]));
        }
        const GpuMesh& mesh = gl.MeshFor(*inst.mesh);
        if (mesh.vao != boundVao) {
            glBindVertexArray(mesh.vao);
            boundVao = mesh.vao;
        }
        gl.SetCulling(!transparent && d.outside, d.mirrored);
        if (transparent) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthFunc(GL_EQUAL);
        }
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
        glDepthFunc(GL_LEQUAL);
        ++_stats.drawCalls;
        _stats.instancesDrawn += d.instances;
    }
}

// The sky on the far plane, after the opaque surfaces: it is shaded only in
// the pixels none of them covered (the depth test rejects the others first).
void RenderServer::SkyPass(const RenderFrame& frame, const DrawView& view) {
    if (view.camera->clear != CameraClear::Skybox) return;
    Gl& gl = *_gl;
    const RenderSettings& rs = frame.settings;
    gl.SetCulling(false, false);
    glDepthMask(GL_FALSE);
    gl.sky.Use();
    gl.current = nullptr;
    glUniformMatrix4fv(gl.sky.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(view.viewProj)));
    glUniform3fv(gl.sky.Uniform("uCameraPos"), 1, glm::value_ptr(view.camera->position));
    glUniform3fv(gl.sky.Uniform("uTop"), 1, glm::value_ptr(Rgb(rs.skyTopColor)));
    glUniform3fv(gl.sky.Uniform("uHorizon"), 1, glm::value_ptr(Rgb(rs.skyHorizonColor)));
    glUniform3fv(gl.sky.Uniform("uBottom"), 1, glm::value_ptr(Rgb(rs.skyBottomColor)));
    glUniform1i(gl.sky.Uniform("uFog"), rs.fog ? 1 : 0);
    glUniform3fv(gl.sky.Uniform("uFogColor"), 1, glm::value_ptr(Rgb(rs.fogColor)));
    glBindVertexArray(gl.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// Billboards face the camera: built on the CPU from its right and up.
void RenderServer::ParticlePass(const DrawView& view) {
    Gl& gl = *_gl;
    gl.particleVertices.clear();
    const CameraView& cam = *view.camera;
    const Vec3 right = cam.rotation * math::Right, up = cam.rotation * math::Up;
    for (const ParticleBillboard* p : view.particles) {
        const Vec3 r = right * (p->size * 0.5f), u = up * (p->size * 0.5f);
        const ParticleVertex a{p->position - r - u, {0, 0}, p->color}, b{p->position + r - u, {1, 0}, p->color},
            c{p->position + r + u, {1, 1}, p->color}, d{p->position - r + u, {0, 1}, p->color};
        gl.particleVertices.insert(gl.particleVertices.end(), {a, b, c, a, c, d});
    }
    if (gl.particleVertices.empty()) return;
    if (!gl.particle.Id()) {
        if (gl.particleFailed) return;
        gl.compiled = true;
        gl.particleFailed = !gl.particle.Build("particle", detail::ParticleVertex, detail::ParticleFragment, &gl.cache);
        if (gl.particleFailed) return;
    }
    glDepthMask(GL_FALSE);
    gl.particle.Use();
    gl.current = nullptr;
    glUniformMatrix4fv(gl.particle.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glBindVertexArray(gl.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.particleVertices.size() * sizeof(ParticleVertex)),
                 gl.particleVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(gl.particleVertices.size()));
    ++_stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// The 3D view's colours times the exposure, one blended quad over the output
// (dst x (1 + s) brightens, dst x s darkens).
void RenderServer::ExposurePass(float exposure, int width, int height) {
    Gl& gl = *_gl;
    {
        const float e = std::clamp(exposure, 0.5f, 2.0f);
        const float s = e > 1.0f ? e - 1.0f : e;
        if (e > 1.0f) {
            glBlendFunc(GL_DST_COLOR, GL_ONE);
        } else {
            glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        }
        gl.overlay.Use();
        glUniform2f(gl.overlay.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
        glUniform1i(gl.overlay.Uniform("uTexture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gl.whiteTexture);
        glBindVertexArray(gl.overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, gl.overlayVbo);
        const Color c{s, s, s, 1.0f};
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const OverlayVertex quad[6] = {{{0, 0}, {0, 0}, c}, {{w, 0}, {1, 0}, c}, {{w, h}, {1, 1}, c},
                                       {{0, 0}, {0, 0}, c}, {{w, h}, {1, 1}, c}, {{0, h}, {0, 1}, c}};
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++_stats.drawCalls;
    }
}

void RenderServer::OverlayPass(const OverlayList& overlay, int width, int height) {
    Gl& gl = *_gl;
    if (!overlay.Empty()) {
        gl.overlay.Use();
        glUniform2f(gl.overlay.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
        glUniform1i(gl.overlay.Uniform("uTexture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(gl.overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, gl.overlayVbo);

        GLuint batchTexture = 0;
        auto flush = [&]() {
            if (gl.overlayVertices.empty()) return;
            glBindTexture(GL_TEXTURE_2D, batchTexture);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.overlayVertices.size() * sizeof(OverlayVertex)),
                         gl.overlayVertices.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(gl.overlayVertices.size()));
            ++_stats.drawCalls;
            gl.overlayVertices.clear();
        };
        auto addQuad = [&](GLuint texture, const Rect& r, Vec2 uv0, Vec2 uv1, const Color& c) {
            if (texture != batchTexture) {
                flush();
                batchTexture = texture;
            }
            const OverlayVertex a{{r.x, r.y}, {uv0.x, uv0.y}, c}, b{{r.XMax(), r.y}, {uv1.x, uv0.y}, c},
                cc{{r.XMax(), r.YMax()}, {uv1.x, uv1.y}, c}, d{{r.x, r.YMax()}, {uv0.x, uv1.y}, c};
            gl.overlayVertices.insert(gl.overlayVertices.end(), {a, b, cc, a, cc, d});
            ++_stats.overlayQuads;
        };

        for (const OverlayList::Item& item : overlay.Ordered()) {
            if (item.kind == OverlayList::Kind::Quad) {
                const OverlayQuad& q = overlay.Quads()[item.index];
                // Fully transparent or empty quads (touch areas, hidden panels)
                // leave the pixels as they are; skip their blending.
                if (q.color.a <= 0.0f || q.rect.width <= 0.0f || q.rect.height <= 0.0f) continue;
                const bool textured = q.texture != 0 && gl.textures.count(q.texture);
                addQuad(textured ? q.texture : gl.whiteTexture, q.rect, {q.uv.x, q.uv.y}, {q.uv.XMax(), q.uv.YMax()},
                        q.color);
                continue;
            }
            const OverlayText& t = overlay.Texts()[item.index];
            if (t.color.a <= 0.0f) continue;
            gl.glyphs.clear();
            _text->Layout(_fonts->Stack(t.font), t.text, t.box, t.style, gl.glyphs);
            for (const PlacedGlyph& g : gl.glyphs) {
                Font& font = *g.font;
                Gl::Atlas& atlas = gl.atlases[&font];
                if (atlas.texture == 0) {
                    // One channel, sampled as white with the coverage as alpha.
                    glGenTextures(1, &atlas.texture);
                    glBindTexture(GL_TEXTURE_2D, atlas.texture);
#if SHUTIN_GLES
                    // WebGL has no texture swizzle: the atlas goes up as white RGBA.
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Font::AtlasSize, Font::AtlasSize, 0, GL_RGBA,
                                 GL_UNSIGNED_BYTE, nullptr);
#else
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::AtlasSize, Font::AtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                                 nullptr);
#endif
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#if !SHUTIN_GLES
                    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
                    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
                }
                // An atlas without pixels yet (only blank glyphs so far) has nothing to send.
                if (atlas.version != font.AtlasVersion() && !font.AtlasPixels().empty()) {
                    flush();
                    glBindTexture(GL_TEXTURE_2D, atlas.texture);
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#if SHUTIN_GLES
                    gl.atlasRgba.resize(font.AtlasPixels().size() * 4);
                    for (size_t i = 0; i < font.AtlasPixels().size(); ++i) {
                        gl.atlasRgba[i * 4 + 0] = gl.atlasRgba[i * 4 + 1] = gl.atlasRgba[i * 4 + 2] = 255;
                        gl.atlasRgba[i * 4 + 3] = font.AtlasPixels()[i];
                    }
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Font::AtlasSize, Font::AtlasSize, GL_RGBA, GL_UNSIGNED_BYTE,
                                    gl.atlasRgba.data());
#else
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Font::AtlasSize, Font::AtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                                    font.AtlasPixels().data());
#endif
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                    atlas.version = font.AtlasVersion();
                }
                // Atlas rows run top-down from v = 0, glyph quads bottom-up: swap v.
                addQuad(atlas.texture, g.rect, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, t.color);
            }
        }
        flush();
    }
}

void RenderServer::SetWindowSize(int width, int height) {
    _windowWidth = std::max(0, width);
    _windowHeight = std::max(0, height);
    // A window with one side at zero is stored as 0 x 0. Render raises its own size to at least 1
    // x 1, so the two cannot match and the frame goes to the offscreen target.
    if (_windowWidth == 0 || _windowHeight == 0) _windowWidth = _windowHeight = 0;
}

void RenderServer::PresentToWindow(int width, int height) {
    if (!_gl || !_gl->hasFrame || _frameInWindow) return;  // drawn there already
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _gl->output.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes copy pixel for pixel; filtering is used only when the frame has to be stretched.
    glBlitFramebuffer(0, 0, _outputWidth, _outputHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      width == _outputWidth && height == _outputHeight ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns an empty bitmap when nothing has been drawn yet. Otherwise the size is that of the last
// Render, not of the scaled 3D view.
Bitmap RenderServer::ReadPixels() const {
    Bitmap image;
    if (!_gl || !_gl->hasFrame) return image;
    image.width = _outputWidth;
    image.height = _outputHeight;
    image.rgba.resize(static_cast<size_t>(image.width * image.height * 4));
    if (_frameInWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // The back buffer holds the frame only until the buffers are swapped, so a frame drawn
        // straight into the window has to be read before that.
        glReadBuffer(GL_BACK);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _gl->output.fbo);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's first row is the bottom one; images are top row first.
    const size_t stride = static_cast<size_t>(image.width * 4);
    std::vector<uint8_t> row(stride);
    // Swaps rows from both ends towards the middle. With 5 rows it makes 2 swaps and the middle
    // one stays in place.
    for (int y = 0; y < image.height / 2; ++y) {
        uint8_t* a = &image.rgba[static_cast<size_t>(y) * stride];
        uint8_t* b = &image.rgba[static_cast<size_t>(image.height - 1 - y) * stride];
        std::copy(a, a + stride, row.data());
        std::copy(b, b + stride, a);
        std::copy(row.data(), row.data() + stride, b);
    }
    // Starts at the first alpha byte and steps one pixel at a time, since blending may have left
    // other alpha values in the target.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the frame is opaque
    return image;
}

bool RenderServer::Screenshot(const std::string& path) const { return ReadPixels().WritePng(path); }

// Returns 0 on failure, the same value that materials and overlay quads use for no texture. The
// pixels are copied, so the caller may free them after the call. They must be tightly packed, four
// bytes per pixel, with the top row first.
TextureId RenderServer::CreateTexture(int width, int height, const uint8_t* rgba, bool smooth) {
    if (!_gl) {
        Log::Info("Renderer: texture not created (no GL)");
        return 0;
    }
    if (width <= 0 || height <= 0 || !rgba) {
        Log::Error("Renderer: a texture needs pixels and a positive size");
        return 0;
    }
    // Rows are flipped so that v = 0 is the image's bottom row, like the overlay's uv rectangles.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(stride * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // For a height of 3, output row 0 takes input row 2 and output row 2 takes input row 0.
        std::copy(rgba + static_cast<size_t>(height - 1 - y) * stride, rgba + static_cast<size_t>(height - y) * stride,
                  flipped.data() + static_cast<size_t>(y) * stride);
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Needed by the smooth filter, which blends between mipmap levels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Registering the name is what lets draws accept it and Release delete it.
    _gl->textures.insert(t);
    return t;
}

TextureId RenderServer::LoadTexture(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb_image expand other formats to RGBA, the layout CreateTexture
    // reads.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Error("Renderer: cannot read texture '" + path + "'");
        return 0;
    }
    TextureId t = CreateTexture(w, h, pixels);
    // CreateTexture has made its own copy by now, and the buffer is freed whether or not a texture
    // came out.
    stbi_image_free(pixels);
    return t;
}

void RenderServer::DestroyTexture(TextureId texture) {
    // erase reports 0 for an id that is not registered, so 0, a repeated call or a foreign id is
    // ignored.
    if (!_gl || !_gl->textures.erase(texture)) return;
    glDeleteTextures(1, &texture);
}

}  // namespace engine
