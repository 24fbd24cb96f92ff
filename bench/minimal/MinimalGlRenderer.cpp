/*
 * Draws a prepared frame with plain OpenGL through two programs that share one vertex shader, one
 * for shading and one for depth. Initialize() must succeed first. Prepare() then does the
 * per-frame CPU work: it uploads new meshes, culls, picks lights and leaves one sorted draw list
 * per camera in _views. Draw() replays those lists and can run repeatedly on the same prepared
 * frame. The lists point into the mesh cache, so both are dropped together in Release(), which
 * needs the GL context current, as do the other three.
 */
#include "bench/minimal/MinimalGlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/LightSelection.h"
#include "engine/render/Mesh.h"
#include "engine/render/PortalCulling.h"

namespace bench {
namespace {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

// Both programs link this source. gl_Position is declared invariant so that the depth prepass and
// the shading pass compute identical depths; otherwise tiny differences could make GL_LEQUAL
// reject visible fragments.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
invariant gl_Position;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uViewProj * world;
}
)";

// Light falloff is (1 - d2 / range^2) squared, with 1 / range^2 in uLightColor.w: at range 10 and
// distance 5 it is (1 - 25 * 0.01)^2 = 0.5625, and it reaches zero at the range. The 1e-8 floor
// avoids dividing by zero on a fragment at the light's position. Fog is mixed in last, by distance
// from the camera, and leaves alpha alone.
const char* const kFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
out vec4 oColor;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uLightPos[4];
uniform vec4 uLightColor[4];
uniform vec3 uFogColor;
uniform vec2 uFogRange;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toCamera = uCameraPos - vWorld;
    vec3 v = normalize(toCamera);
    vec3 c = uAmbient * uColor.rgb;
    for (int i = 0; i < 4; ++i) {
        vec3 d = uLightPos[i] - vWorld;
        float d2 = dot(d, d);
        vec3 l = d * inversesqrt(max(d2, 1e-8));
        float a = clamp(1.0 - d2 * uLightColor[i].w, 0.0, 1.0);
        a *= a;
        float ndl = max(dot(n, l), 0.0);
        vec3 h = normalize(l + v);
        float s = pow(max(dot(n, h), 0.0), 32.0);
        c += uLightColor[i].rgb * a * ndl * (uColor.rgb + vec3(0.2 * s));
    }
    float f = clamp((length(toCamera) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    oColor = vec4(mix(c, uFogColor, f), uColor.a);
}
)";

// Empty because the rasterizer supplies the depth by itself and colour writes are masked off while
// this program runs.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Returns 0 on failure, after printing the start of the driver's log, so callers can test the name
// as a boolean.
GLuint Compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "minimal GL program: shader does not compile: %s\n", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* fragment) {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader merely flags it; GL frees it once the program that holds it is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "minimal GL program: does not link\n");
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The mask to 0..31 keeps the shift defined for any layer value, so layers wrap: 32 tests bit 0
// and -1 tests bit 31.
bool InMask(uint32_t mask, int layer) { return (mask >> (static_cast<uint32_t>(layer) & 31u)) & 1u; }

}  // namespace

MinimalGlRenderer::~MinimalGlRenderer() = default;  // GL objects go with Release()

bool MinimalGlRenderer::Initialize() {
    _shade.id = Link(kFragment);
    _depth.id = Link(kDepthFragment);
    if (!_shade.id || !_depth.id) return false;
    // The depth program uses just uModel and uViewProj, so its other locations come back as -1,
    // which GL ignores on upload.
    for (Program* p : {&_shade, &_depth}) {
        p->model = glGetUniformLocation(p->id, "uModel");
        p->viewProj = glGetUniformLocation(p->id, "uViewProj");
        p->color = glGetUniformLocation(p->id, "uColor");
        p->ambient = glGetUniformLocation(p->id, "uAmbient");
        p->cameraPos = glGetUniformLocation(p->id, "uCameraPos");
        p->lightPos = glGetUniformLocation(p->id, "uLightPos");
        p->lightColor = glGetUniformLocation(p->id, "uLightColor");
        p->fogColor = glGetUniformLocation(p->id, "uFogColor");
        p->fogRange = glGetUniformLocation(p->id, "uFogRange");
    }
    return true;
}

// Uploads a mesh on first sight and afterwards finds it by address, so later edits to its vertices
// do not reach the GPU while the entry exists. The returned reference survives further insertions,
// since unordered_map never moves its elements; Item::mesh relies on that.
const MinimalGlRenderer::GpuMesh& MinimalGlRenderer::MeshFor(const engine::Mesh& mesh) {
    auto it = _meshes.find(&mesh);
    if (it != _meshes.end()) return it->second;
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(engine::MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ebo);
    // The element buffer binding is recorded in the bound vertex array, so this must happen while
    // g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::MeshVertex),
                          reinterpret_cast<const void*>(offsetof(engine::MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(engine::MeshVertex),
                          reinterpret_cast<const void*>(offsetof(engine::MeshVertex, normal)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(mesh.indices.size());
    return _meshes.emplace(&mesh, g).first->second;
}

void MinimalGlRenderer::Prepare(const engine::RenderFrame& frame, int width, int height) {
    // At least one pixel each way, so the aspect ratio never divides by zero.
    _width = std::max(1, width);
    _height = std::max(1, height);
    _views.clear();
    _triangles = 0;
    const engine::RenderSettings& rs = frame.settings;
    _ambient = (Vec3(rs.ambientSkyColor.r, rs.ambientSkyColor.g, rs.ambientSkyColor.b) +
                Vec3(rs.ambientEquatorColor.r, rs.ambientEquatorColor.g, rs.ambientEquatorColor.b) +
                Vec3(rs.ambientGroundColor.r, rs.ambientGroundColor.g, rs.ambientGroundColor.b)) *
               (rs.ambientIntensity / 3.0f);
    _fogColor = Vec3(rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    // Linear fog reaching 95% where the scene's exponential fog does.
    const float end = rs.fog && rs.fogDensity > 0.0f ? 3.0f / rs.fogDensity : 1e6f;
    // Since exp(-3) is about 0.05, density 0.03 gives an end of 100 and a factor of 0.01: a
    // fragment 50 units away is half fogged. With fog off the end is a million units, which leaves
    // it negligible at ordinary distances.
    _fogRange = {0.0f, 1.0f / end};

    std::vector<const engine::CameraView*> cameras;
    for (const engine::CameraView& c : frame.cameras) cameras.push_back(&c);
    // Lower depths draw first, so later cameras land on top; cameras of equal depth keep their
    // order in the frame.
    std::stable_sort(cameras.begin(), cameras.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    const float aspect = static_cast<float>(_width) / static_cast<float>(_height);
    std::unordered_set<uint64_t> hidden;
    std::vector<int> lights;
    for (const engine::CameraView* cam : cameras) {
        View view;
        // The camera looks along +Z but glm::perspective expects -Z, hence the flip: a point 5
        // units ahead ends at z = -5. The flip also reverses triangle winding on screen, which
        // DrawItems() allows for.
        const Mat4 view0 = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) *
                           glm::inverse(engine::math::TRS(cam->position, cam->rotation, Vec3(1.0f)));
        const float nearClip = std::max(cam->nearClip, 0.001f);
        view.viewProj = glm::perspective(cam->fieldOfView * engine::math::Deg2Rad, aspect, nearClip,
                                         std::max(cam->farClip, cam->nearClip + 0.01f)) *
                        view0;
        view.position = cam->position;
        view.clear = cam->clear;
        view.background = cam->clear == engine::CameraClear::Skybox ? rs.skyHorizonColor : cam->background;
        // Frustum planes (Gribb-Hartmann) for sphere tests.
        const Mat4& m = view.viewProj;
        Vec4 planes[6];
        // glm indexes by column first, so these gather the rows of the matrix. A visible point has
        // -w <= x, y, z <= w in clip space, and each inequality becomes a plane, such as r3 + r0
        // for x >= -w.
        const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
            r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0, planes[1] = r3 - r0, planes[2] = r3 + r1;
        planes[3] = r3 - r1, planes[4] = r3 + r2, planes[5] = r3 - r2;
        // Unit normals turn the plane equation into a distance in world units, comparable with a
        // radius.
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
        engine::PortalCulling::HiddenFrom(frame.portals, cam->position, hidden);
        std::vector<std::pair<float, Item>> opaque, transparent;
        for (const engine::MeshInstance& inst : frame.instances) {
            if (!inst.mesh || !InMask(cam->cullingMask, inst.layer) || hidden.count(inst.id)) continue;
            const Vec3 centre(inst.localToWorld[3]);
            const glm::mat3 linear(inst.localToWorld);
            // The longest axis decides the sphere's size: scales of 1, 2 and 3 turn a radius of 1
            // into 3.
            const float scale =
                std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
            const float radius = inst.mesh->BoundingRadius() * scale;
            bool seen = true;
            // Rejects a sphere lying wholly behind one plane. With radius 2, a centre 1 unit
            // outside still passes, as -1 >= -2.
            for (const Vec4& p : planes) seen = seen && glm::dot(Vec3(p), centre) + p.w >= -radius;
            if (!seen) continue;
            Item item;
            item.mesh = &MeshFor(*inst.mesh);
            item.model = inst.localToWorld;
            item.color = inst.material ? inst.material->color : engine::Color{0.7f, 0.7f, 0.7f, 1.0f};
            // A negative determinant means the transform flips handedness: scale (-1, 1, 1) does,
            // (-1, -1, 1) does not.
            item.mirrored = glm::determinant(linear) < 0.0f;
            if (inst.mesh->closed) {
                // Outside its local box, grown by the near plane's distance.
                const Vec3 local(glm::inverse(inst.localToWorld) * Vec4(cam->position, 1.0f));
                Vec3 lo(1e9f), hi(-1e9f);
                for (const engine::MeshVertex& v : inst.mesh->vertices) {
                    lo = glm::min(lo, v.position);
                    hi = glm::max(hi, v.position);
                }
                // Converts twice the near distance into local units per axis: near 0.1 on an axis
                // scaled by 2 gives 0.1. The allowance keeps back faces when the near plane might
                // cut into the mesh while the eye is still just outside. The 1e-6 floor guards
                // against a zero scale.
                const Vec3 margin = Vec3(nearClip * 2.0f) / glm::max(Vec3(glm::length(linear[0]), glm::length(linear[1]),
                                                                          glm::length(linear[2])),
                                                                     Vec3(1e-6f));
                // Being beyond one side of the box is enough to be outside the mesh. A camera in
                // the box but outside the mesh keeps its back faces, which costs time but loses
                // nothing.
                item.cull = glm::any(glm::lessThan(local, lo - margin)) || glm::any(glm::greaterThan(local, hi + margin));
            }
            engine::LightSelection::Select(frame.lights, centre, radius, inst.layer, 4, lights);
            for (int i = 0; i < 4; ++i) {
                item.lightPosition[i] = Vec3(0.0f);
                // Black padding adds no light, and the slots must be written because the shader
                // always loops over four.
                item.lightColor[i] = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
                if (i >= static_cast<int>(lights.size())) continue;
                const engine::LightData& l = frame.lights[static_cast<size_t>(lights[static_cast<size_t>(i)])];
                const float range = std::max(l.range, 0.001f);
                item.lightPosition[i] = l.position;
                item.lightColor[i] = Vec4(l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity,
                                          1.0f / (range * range));
            }
            // Counted per camera, so an instance seen by two cameras counts twice; the optional
            // prepass is not included.
            _triangles += inst.mesh->TriangleCount();
            const float distance = glm::length(centre - cam->position);
            (item.color.a < 0.999f ? transparent : opaque).emplace_back(distance, item);
        }
        // Near surfaces first lets the depth test reject hidden fragments behind them. Stable
        // sorting keeps ties in frame order.
        std::stable_sort(opaque.begin(), opaque.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::stable_sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (auto& [d, item] : opaque) view.opaque.push_back(item);
        for (auto& [d, item] : transparent) view.transparent.push_back(item);
        _views.push_back(std::move(view));
    }
}

void MinimalGlRenderer::DrawItems(const std::vector<Item>& items, const Program& p, bool shade) {
    // Matches no real state, so the first item sets culling explicitly whatever GL held before.
    int cullState = -1;
    for (const Item& item : items) {
        const int state = !item.cull ? 0 : item.mirrored ? 2 : 1;
        if (state != cullState) {
            if (state == 0) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                // The view's Z flip makes clockwise the front for ordinary items; a mirrored
                // transform reverses winding once more.
                glFrontFace(state == 1 ? GL_CW : GL_CCW);
            }
            cullState = state;
        }
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
        if (shade) {
            glUniform4f(p.color, item.color.r, item.color.g, item.color.b, item.color.a);
            glUniform3fv(p.lightPos, 4, glm::value_ptr(item.lightPosition[0]));
            glUniform4fv(p.lightColor, 4, glm::value_ptr(item.lightColor[0]));
        }
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_CULL_FACE);
}

void MinimalGlRenderer::Draw(bool depthPrepass) {
    glViewport(0, 0, _width, _height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    // glClear obeys the depth mask and the scissor test, so both are reset before clearing.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // Gives defined contents even when the first camera clears just depth or nothing.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const View& view : _views) {
        switch (view.clear) {
            case engine::CameraClear::Skybox:
            case engine::CameraClear::SolidColor:
                glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case engine::CameraClear::DepthOnly:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case engine::CameraClear::Nothing:
                break;
        }
        glEnable(GL_DEPTH_TEST);
        // After a prepass the visible surface has depth equal to the stored one; GL_LESS would
        // reject it.
        glDepthFunc(GL_LEQUAL);
        if (depthPrepass) {
            glUseProgram(_depth.id);
            glUniformMatrix4fv(_depth.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            DrawItems(view.opaque, _depth, false);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        glUseProgram(_shade.id);
        glUniformMatrix4fv(_shade.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
        glUniform3fv(_shade.cameraPos, 1, glm::value_ptr(view.position));
        glUniform3fv(_shade.ambient, 1, glm::value_ptr(_ambient));
        glUniform3fv(_shade.fogColor, 1, glm::value_ptr(_fogColor));
        glUniform2fv(_shade.fogRange, 1, glm::value_ptr(_fogRange));
        DrawItems(view.opaque, _shade, true);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are tested against opaque depth but do not write their own, so they
        // cannot hide one another. Writing is restored below, or the next view's depth clear would
        // do nothing.
        glDepthMask(GL_FALSE);
        DrawItems(view.transparent, _shade, true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

void MinimalGlRenderer::Release() {
    for (auto& [mesh, g] : _meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }
    _meshes.clear();
    // The items hold pointers into _meshes, so they must not outlive it.
    _views.clear();
    if (_shade.id) glDeleteProgram(_shade.id);
    if (_depth.id) glDeleteProgram(_depth.id);
    // Zeroed ids make a second Release() harmless and let Initialize() run again.
    _shade = {};
    _depth = {};
}

// Counts the shading draws of one Draw(); a depth prepass issues the opaque ones a second time.
int MinimalGlRenderer::DrawCount() const {
    size_t n = 0;
    for (const View& v : _views) n += v.opaque.size() + v.transparent.size();
    return static_cast<int>(n);
}

size_t MinimalGlRenderer::Triangles() const { return _triangles; }

}  // namespace bench
