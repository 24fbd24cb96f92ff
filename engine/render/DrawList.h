// DrawList: the renderer's front end. It turns a RenderFrame into a plain
// list of what to draw, camera by camera, without touching GL, so each of
// its steps can be tested on its own:
//  - merge: where the pipeline merges static geometry, the frame's static
//    instances are checked against their merges (StaticBatches), and each
//    merge that holds is drawn in its members' stead;
//  - collect: the cameras in ascending depth; for each, every merge and
//    every other instance with a mesh;
//  - cull: those whose layer is not in the camera's culling mask, those a
//    closed occlusion portal hides from it (PortalCulling) and those whose
//    bounding sphere is outside its view are left out (counted in `culled`,
//    a merge by its members);
//  - sort: opaque draws near to far (so the depth test rejects hidden
//    pixels before they are shaded), transparent ones far to near (to
//    blend in order), by the distance from the camera to the instance's
//    origin; equal distances keep the frame's order;
//  - light: each lit draw's lights (LightSelection, by the pipeline's
//    choice), regrouped by type as the lit shader takes them;
//  - and what the back end needs to know per draw: whether back faces can
//    be skipped (a closed mesh with the camera outside it), whether a
//    negative scale turns its winding over, whether it goes in the depth
//    prepass (RenderPipelineSettings::Prepass).
// Billboard particles are culled by layer and view the same way.
//
// The views point into the RenderFrame they were built from (its cameras,
// instances, materials and particles): they are read while that frame is
// unchanged, during the RenderServer::Render that built them, and not after.
// Mesh bounds are kept per Mesh address, as the back end keeps its buffers:
// a mesh must outlive the frames that draw it.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/StaticBatches.h"

namespace engine {

struct DrawItem {
    static constexpr int MaxLights = 8;  // as many as one lit program takes

    const MeshInstance* instance = nullptr;  // the frame's, or a merge of several (StaticBatches)
    int instances = 1;                       // how many of the frame's instances it draws
    const Material* material = nullptr;  // the instance's, or the default grey
    Vec3 centre{0.0f};                   // the bounding sphere: the instance's origin
    float radius = 0.0f;
    float distance = 0.0f;               // from the camera to the centre
    Vec3 boxMin{0.0f}, boxMax{0.0f};     // the world box around the mesh's local box
    bool mirrored = false;               // a negative scale turns the winding over
    bool outside = false;                // closed, with the camera and its near plane outside it
    bool prepass = false;                // lays down its depth before the opaque surfaces are shaded
    // Indices into the frame's lights: the directional ones, then the point
    // ones, then the spots; none for an unlit material.
    int lights[MaxLights] = {};
    int directional = 0, point = 0, spot = 0;
    int LightCount() const { return directional + point + spot; }
};

struct DrawView {
    const CameraView* camera = nullptr;
    Mat4 viewProj{1.0f};
    std::vector<DrawItem> opaque;       // near to far
    std::vector<DrawItem> transparent;  // far to near
    std::vector<const ParticleBillboard*> particles;
    int culled = 0;                     // instances left out by layer, portal or view
};

class DrawList {
public:
    // The frame's views at this aspect ratio (width / height of the target).
    void Build(const RenderFrame& frame, const RenderPipelineSettings& pipeline, float aspect);
    const std::vector<DrawView>& Views() const { return _views; }
    // The merged meshes the last Build dropped (StaticBatches::Retired):
    // whoever keeps data per mesh address forgets them now.
    const std::vector<const Mesh*>& RetiredMeshes() const { return _batches.Retired(); }
    const StaticBatches& Batches() const { return _batches; }

    // The camera's projection x view for this aspect: our +Z is forward and
    // GL looks down -Z, so Z is mirrored into view space.
    static Mat4 ViewProjection(const CameraView& camera, float aspect);

private:
    struct MeshBounds {
        float radius = 0.0f;
        bool closed = false;
        Vec3 min{0.0f}, max{0.0f};
    };
    const MeshBounds& BoundsOf(const Mesh& mesh);
    void BuildView(const RenderFrame& frame, const RenderPipelineSettings& pipeline, float aspect, DrawView& view);

    std::unordered_map<const Mesh*, MeshBounds> _bounds;
    std::vector<DrawView> _views;
    StaticBatches _batches;
    std::unordered_set<uint64_t> _hidden;
    std::vector<int> _selected;
};

}  // namespace engine
