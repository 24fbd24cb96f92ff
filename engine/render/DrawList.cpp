/*
 * Turns a frame into one sorted draw list per camera. Build() first updates the static batches,
 * then orders the cameras by depth and fills a view for each: instances are culled by layer,
 * portal and frustum, and the survivors get their bounds, lights and drawing flags. Mesh bounds
 * are cached across frames, and the hidden set and light selection are scratch storage reused
 * between views. The views point into the frame, its materials and the batches, so these must stay
 * alive and unmoved while the views are used.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/LightSelection.h"
#include "engine/render/Mesh.h"
#include "engine/render/PortalCulling.h"
#include "engine/render/StaticBatches.h"

namespace engine {
namespace {

// Planes of the view frustum (Gribb-Hartmann), for sphere tests.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        // glm matrices are indexed by column first, so each row is gathered across the four
        // columns.
        Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
            row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = row3 + row0;
        planes[1] = row3 - row0;
        planes[2] = row3 + row1;
        planes[3] = row3 - row1;
        planes[4] = row3 + row2;
        planes[5] = row3 - row2;
        // Dividing by the normal's length makes the plane test give a distance in world units,
        // which can be compared with a radius.
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool Sees(const Vec3& c, float r) const {
        for (const Vec4& p : planes) {
            // Rejects a sphere only when it lies wholly behind one plane. Near the frustum's
            // corners a sphere outside may still pass, which costs a draw but loses nothing
            // visible.
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        }
        return true;
    }
};

// Only the low five bits of the layer count, which keeps the shift in range: layer 33 tests bit 1.
bool InMask(uint32_t mask, int layer) { return (mask >> (static_cast<uint32_t>(layer) & 31u)) & 1u; }

const Material kDefaultMaterial{Color{0.7f, 0.7f, 0.7f, 1.0f}};

}  // namespace

Mat4 DrawList::ViewProjection(const CameraView& cam, float aspect) {
    const Mat4 cameraToWorld = math::TRS(cam.position, cam.rotation, Vec3(1.0f));
    // The camera looks along its +z, whereas glm's projection expects the view along -z, so z is
    // flipped after the inverse.
    const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
    // The near plane is kept above 0, where the perspective matrix would break down, and the far
    // plane beyond the near one.
    const Mat4 proj = glm::perspective(cam.fieldOfView * math::Deg2Rad, aspect, std::max(cam.nearClip, 0.001f),
                                       std::max(cam.farClip, cam.nearClip + 0.01f));
    return proj * view;
}

const DrawList::MeshBounds& DrawList::BoundsOf(const Mesh& mesh) {
    auto it = _bounds.find(&mesh);
    if (it != _bounds.end()) return it->second;
    MeshBounds b;
    b.radius = mesh.BoundingRadius();
    b.closed = mesh.closed;
    // Seeded from a real vertex, so that the box of a mesh lying away from its origin is not
    // stretched to include it.
    if (!mesh.vertices.empty()) b.min = b.max = mesh.vertices.front().position;
    for (const MeshVertex& v : mesh.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return _bounds.emplace(&mesh, b).first->second;
}

void DrawList::Build(const RenderFrame& frame, const RenderPipelineSettings& pipeline, float aspect) {
    if (pipeline.MergesStatic()) {
        _batches.Update(frame, pipeline);
    } else {
        _batches.Skip(frame);
    }
    // Bounds are keyed by mesh address. A retired batch mesh's entry must go before a new mesh at
    // the same address could pick it up.
    for (const Mesh* mesh : _batches.Retired()) _bounds.erase(mesh);
    std::vector<const CameraView*> cameras;
    for (const CameraView& c : frame.cameras) cameras.push_back(&c);
    // Stable, so cameras of equal depth draw in the order the frame lists them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const CameraView* a, const CameraView* b) { return a->depth < b->depth; });
    _views.resize(cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i) {
        _views[i].camera = cameras[i];
        BuildView(frame, pipeline, aspect, _views[i]);
    }
}

void DrawList::BuildView(const RenderFrame& frame, const RenderPipelineSettings& pipeline, float aspect,
                         DrawView& view) {
    const CameraView& cam = *view.camera;
    view.viewProj = ViewProjection(cam, aspect);
    view.opaque.clear();
    view.transparent.clear();
    view.particles.clear();
    view.culled = 0;
    const Frustum frustum(view.viewProj);
    PortalCulling::HiddenFrom(frame.portals, cam.position, _hidden);
    // How far from the camera the near plane reaches (its corners).
    const float nearClip = std::max(cam.nearClip, 0.001f);
    const float tanHalf = std::tan(cam.fieldOfView * math::Deg2Rad * 0.5f);
    // Distance from the camera to a near plane corner. With near 0.3, 60 degrees and an aspect of
    // 16:9, tanHalf is 0.577 and the reach about 0.46, so a box nearer than that may be cut open
    // by the near plane.
    const float nearReach = nearClip * std::sqrt(1.0f + tanHalf * tanHalf * (1.0f + aspect * aspect));

    // One draw of `inst`, standing for `batch`'s members when it is a merge.
    auto add = [&](const MeshInstance& inst, const StaticBatches::Batch* batch) {
        const int count = batch ? static_cast<int>(batch->indices.size()) : 1;
        const MeshBounds& bounds = BoundsOf(*inst.mesh);
        const glm::mat3 linear(inst.localToWorld);
        const Vec3 centre(inst.localToWorld[3]);
        // The longest scaled axis is used, so the sphere still covers the mesh under uneven
        // scaling.
        const float radius =
            bounds.radius * std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
        if (!frustum.Sees(centre, radius)) {
            view.culled += count;
            return;
        }
        const WorldBounds world = WorldBoundsOf(inst.localToWorld, bounds.min, bounds.max, bounds.radius);
        DrawItem d;
        d.instance = &inst;
        d.instances = count;
        d.material = inst.material ? inst.material : &kDefaultMaterial;
        d.centre = world.centre;
        d.radius = world.radius;
        if (batch) {
            // Closed members: no back face shows while the camera (and its
            // near plane) is outside every member's box.
            d.outside = bounds.closed;
            // Being beyond any one face, on any axis, is enough to be outside a box. The loop
            // stops at the first member whose grown box holds the camera.
            for (size_t i = 0; d.outside && i < batch->memberMin.size(); ++i)
                d.outside = glm::any(glm::lessThan(cam.position, batch->memberMin[i] - nearReach)) ||
                            glm::any(glm::greaterThan(cam.position, batch->memberMax[i] + nearReach));
        } else if (bounds.closed) {
            // The camera in the mesh's space, against its box grown by the
            // near plane's reach along each (scaled) axis.
            const Vec3 local(glm::inverse(inst.localToWorld) * Vec4(cam.position, 1.0f));
            Vec3 margin;
            // The reach is in world units, so it is divided by the axis scale: 0.46 at scale 2 is
            // 0.23 in mesh space. The floor avoids dividing by zero on a flattened axis.
            for (int i = 0; i < 3; ++i) margin[i] = nearReach / std::max(glm::length(linear[i]), 1e-6f);
            d.outside = glm::any(glm::lessThan(local, bounds.min - margin)) ||
                        glm::any(glm::greaterThan(local, bounds.max + margin));
        }
        // A negative determinant means the transform mirrors the mesh, which reverses the winding
        // of its triangles.
        d.mirrored = glm::determinant(linear) < 0.0f;
        d.distance = glm::length(d.centre - cam.position);
        // In Occluders mode a radius of 3 qualifies at distance 5 (3 > 2.5) but not at distance 8
        // (3 < 4).
        d.prepass = pipeline.Prepass() == DepthPrepass::All ||
                    // Only a surface that spans much of the view hides enough
                    // of what is drawn after it to pay for drawing it twice.
                    (pipeline.Prepass() == DepthPrepass::Occluders && d.radius > d.distance * 0.5f);
        d.boxMin = world.boxMin;
        d.boxMax = world.boxMax;
        if (!d.material->unlit) {
            ChooseLights(pipeline, frame.lights, world, inst.layer, _selected);
            // Regrouped by type, as the lit program takes them.
            int n = 0;
            // If the selection is spot 4, directional 0, point 2, the item's lights become 0, 2, 4
            // with a count of one for each type. Order within a type is kept.
            for (const LightType type : {LightType::Directional, LightType::Point, LightType::Spot}) {
                for (int index : _selected) {
                    if (frame.lights[static_cast<size_t>(index)].type != type) continue;
                    d.lights[n++] = index;
                    ++(type == LightType::Directional ? d.directional : type == LightType::Point ? d.point : d.spot);
                }
            }
        }
        (d.material->color.a < 0.999f ? view.transparent : view.opaque).push_back(d);
    };

    const uint64_t hiding = _batches.Drawn().empty() ? 0 : PortalCulling::HidingFrom(frame.portals, cam.position);
    for (const StaticBatches::Batch* batch : _batches.Drawn()) {
        const MeshInstance& inst = batch->instance;
        // A batch is skipped as a whole when it shares any portal bit with the hiding set, and
        // each of its members counts as culled.
        if (!InMask(cam.cullingMask, inst.layer) || (batch->portals & hiding) != 0) {
            view.culled += static_cast<int>(batch->indices.size());
            continue;
        }
        add(inst, batch);
    }
    for (size_t i = 0; i < frame.instances.size(); ++i) {
        const MeshInstance& inst = frame.instances[i];
        // An instance merged into a batch is left out here, or it would be drawn twice. Neither it
        // nor one without a mesh adds to the culled count.
        if (!inst.mesh || _batches.Replaced(i)) continue;
        if (!InMask(cam.cullingMask, inst.layer) || _hidden.count(inst.id)) {
            ++view.culled;
            continue;
        }
        add(inst, nullptr);
    }
    // Opaque items go nearest first, so the depth test can reject what lies behind them;
    // transparent ones go farthest first, as blending needs what is behind already drawn.
    std::stable_sort(view.opaque.begin(), view.opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    std::stable_sort(view.transparent.begin(), view.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

    for (const ParticleBillboard& p : frame.particles) {
        // The size serves as the sphere's radius. Particles keep the frame's order and are not
        // counted as culled.
        if (InMask(cam.cullingMask, p.layer) && frustum.Sees(p.position, p.size)) view.particles.push_back(&p);
    }
}

}  // namespace engine
