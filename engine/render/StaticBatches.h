// StaticBatches: the frame's static instances merged into one mesh per
// material and occlusion cell, so the driver sees one draw where it saw
// dozens. Part of the renderer's front end (DrawList), without GL.
//
// What may merge: an instance flagged `isStatic` (the render module sets it
// by the rule in MeshRenderer.h: nothing on its object or above it can move,
// switch or break it), with a mesh and an opaque material. Instances merge
// when they share the material, the layer, whether their mesh is closed, and
// the set of occlusion portals that hide them (their occlusion cell: a
// closed door then hides the merged mesh exactly when it hid each member).
//
// Size and lights: a merged mesh is shaded by the lights chosen for its own
// bounds, as any draw, and culled by its own bounding sphere. A group is
// split in two along its box's longest axis (at the median member) until
// each part is at most MaxExtent across and its lights are exactly those
// every one of its members would have had drawn alone; a part of one member
// stays as it is. So each pixel is shaded as before, by as many lights.
// When the lights change (a flashlight sweeping, a lamp switched), each
// merge's lights are checked again, and one that no longer matches draws
// its members one by one until it does again.
//
// Keeping it true: each frame, every member is compared with what was merged
// (mesh, transform, material, layer, portals). A member that moved, changed,
// was destroyed or switched off breaks its merge: the merge is dropped, its
// mesh retired, the member is from then on drawn on its own (it has shown it
// is not static), and the others are merged again in the same frame. So a
// wall smashed or a box carried off disappears from the picture at once, and
// a merge is never drawn stale.
//
// Merged meshes are in world space around the centre of their box (the
// instance's transform is a translation), their normals as the lit vertex
// shader would have made them; a mirrored member's triangles are turned over
// so every face stays wound as its mesh wound it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderPipelineSettings.h"

namespace engine {

// An instance's bounds in the world as the front end takes them: the sphere
// around its origin holding its mesh, and the world box around its mesh's
// local box.
struct WorldBounds {
    Vec3 centre{0.0f};
    float radius = 0.0f;
    Vec3 boxMin{0.0f}, boxMax{0.0f};
};
WorldBounds WorldBoundsOf(const Mat4& localToWorld, const Vec3& localMin, const Vec3& localMax, float localRadius);

// The lights the pipeline chooses for a draw with these bounds (indices into
// `lights`): by box and contribution or by bounding sphere, at most the
// pipeline's MaxLightsPerObject (and DrawItem's 8).
void ChooseLights(const RenderPipelineSettings& pipeline, const std::vector<LightData>& lights,
                  const WorldBounds& bounds, int layer, std::vector<int>& out);

class StaticBatches {
public:
    // A merge of at least two instances, drawn in their stead this frame.
    struct Batch {
        MeshInstance instance;                 // the merged mesh at the centre of its box
        uint64_t portals = 0;                  // bit i: frame.portals[i] hides every member
        std::vector<Vec3> memberMin, memberMax;  // each member's world box
        std::vector<size_t> indices;           // this frame: each member's index in frame.instances
    };

    StaticBatches();
    ~StaticBatches();

    // Checks the merges against the frame's instances and lights, drops the
    // broken ones and merges what is new.
    void Update(const RenderFrame& frame, const RenderPipelineSettings& pipeline);
    // A frame drawn without merging: nothing is replaced; the merges are
    // kept for a later frame (which checks them again).
    void Skip(const RenderFrame& frame);

    // The merges drawn this frame in their members' stead.
    const std::vector<const Batch*>& Drawn() const { return _drawn; }
    // Whether frame.instances[index] is drawn through one of them.
    bool Replaced(size_t index) const { return index < _replaced.size() && _replaced[index]; }
    // The meshes the last Update dropped: their addresses are forgotten by
    // whoever keeps data per mesh (bounds, GPU buffers); they are deleted at
    // the next Update.
    const std::vector<const Mesh*>& Retired() const { return _retiredAddresses; }
    // Every merge (one that has not drawn yet included).
    size_t BatchCount() const;

    // The most portals a frame may have for merging (one bit each).
    static constexpr size_t MaxPortals = 64;
    // The widest a merge may be, in metres on each axis: about a room, so
    // the view's culling still leaves out most of what it cannot see.
    static constexpr float MaxExtent = 8.0f;

private:
    struct Member;
    struct Group;
    bool Eligible(const MeshInstance& inst) const;
    void Retire(Group& group);
    void Merge(const RenderFrame& frame, const RenderPipelineSettings& pipeline, std::vector<size_t>& loose);
    void Split(const RenderFrame& frame, const RenderPipelineSettings& pipeline, std::vector<size_t> members);
    bool LightsAgree(const Group& group, const RenderFrame& frame, const RenderPipelineSettings& pipeline);
    void LocalBox(const Mesh& mesh, Vec3& min, Vec3& max, float& radius);

    std::vector<std::unique_ptr<Group>> _groups;
    std::unordered_map<uint64_t, std::pair<Group*, size_t>> _memberOf;
    std::unordered_set<uint64_t> _demoted;  // broke a merge once: drawn on their own
    std::unordered_map<uint64_t, uint64_t> _portalMask;
    struct LocalBounds {
        Vec3 min{0.0f}, max{0.0f};
        float radius = 0.0f;
    };
    std::unordered_map<const Mesh*, LocalBounds> _localBounds;
    std::vector<std::unique_ptr<Mesh>> _retired;
    std::vector<const Mesh*> _retiredAddresses;
    std::vector<const Batch*> _drawn;
    std::vector<uint8_t> _replaced;
    // The lights (and how they were chosen) the merges were last checked with.
    std::vector<LightData> _checkedLights;
    bool _checkedByBox = false;
    int _checkedMax = -1;
    std::vector<int> _chosen, _memberChosen;
};

}  // namespace engine
