// MinimalGlRenderer: the yardstick the game's renderer is measured against.
// A plain GL 3.3 program of a few hundred lines that draws the same frame
// (the same meshes, transforms, material colours, lights and cameras) the
// simplest sound way: one program, depth-tested, 4 point lights per object
// (diffuse and a Blinn highlight with pow()), a constant ambient and linear
// fog; opaque draws near to far, transparent ones far to near, blended.
// Optionally it lays down the opaque depth first (a depth prepass) and shades
// with GL_LEQUAL against it.
//
// What it does not do, because it is the yardstick and not a renderer: no
// patterns, textures, trilight ambient, spot or directional light shapes,
// particles, render scale, exposure or overlay. Lights are the 4 nearest
// whose range reaches the draw's bounding sphere (LightSelection), all shaded
// as point lights; fewer than 4 are padded with black ones, so every draw
// pays for 4.
//
// Culling is the game's: a camera's culling mask, closed occlusion portals
// and the view frustum against each instance's bounding sphere; back faces of
// closed meshes are culled when the camera is outside them.
#pragma once

#include <epoxy/gl.h>

#include <unordered_map>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace bench {

class MinimalGlRenderer {
public:
    MinimalGlRenderer() = default;
    ~MinimalGlRenderer();
    MinimalGlRenderer(const MinimalGlRenderer&) = delete;
    MinimalGlRenderer& operator=(const MinimalGlRenderer&) = delete;

    // Compiles the programs on the current context; false (on stderr) if not.
    bool Initialize();
    // Uploads the frame's meshes and builds each camera's draw list at
    // width x height; the frame's meshes must outlive the draws.
    void Prepare(const engine::RenderFrame& frame, int width, int height);
    // Draws the prepared frame into the bound framebuffer.
    void Draw(bool depthPrepass);
    void Release();

    int DrawCount() const;
    size_t Triangles() const;

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    struct Item {
        const GpuMesh* mesh = nullptr;
        engine::Mat4 model{1.0f};
        engine::Color color;
        engine::Vec3 lightPosition[4];
        engine::Vec4 lightColor[4];  // rgb x intensity, w = 1 / range^2
        bool cull = false;           // closed mesh seen from outside
        bool mirrored = false;
    };
    struct View {
        engine::Mat4 viewProj{1.0f};
        engine::Vec3 position{0.0f};
        engine::CameraClear clear = engine::CameraClear::Nothing;
        engine::Color background;
        std::vector<Item> opaque, transparent;
    };
    struct Program {
        GLuint id = 0;
        GLint model = -1, viewProj = -1, color = -1, ambient = -1, cameraPos = -1, lightPos = -1, lightColor = -1,
              fogColor = -1, fogRange = -1;
    };

    const GpuMesh& MeshFor(const engine::Mesh& mesh);
    void DrawItems(const std::vector<Item>& items, const Program& p, bool shade);

    Program _shade, _depth;
    std::unordered_map<const engine::Mesh*, GpuMesh> _meshes;
    std::vector<View> _views;
    engine::Vec3 _ambient{0.2f};
    engine::Vec3 _fogColor{0.5f};
    engine::Vec2 _fogRange{0.0f, 0.0f};  // start, 1 / (end - start)
    int _width = 1, _height = 1;
    size_t _triangles = 0;
};

}  // namespace bench
