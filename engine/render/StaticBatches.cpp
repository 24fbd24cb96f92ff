/*
 * Merges static opaque instances that can share one draw into single meshes, and keeps those
 * merges from frame to frame. Update checks each merged instance against the copy taken when it
 * was merged, takes apart the groups that no longer hold, and passes loose instances to Merge,
 * which sorts them by key and lets Split build the groups. The result for a frame is the list of
 * batches to draw and a flag for each instance a batch stands in for. Instances that change after
 * being merged are demoted: they stay out of later merges, so something that moves does not force
 * a rebuild every frame.
 */
#include "engine/render/StaticBatches.h"

#include <algorithm>
#include <limits>

#include "engine/render/DrawList.h"
#include "engine/render/LightSelection.h"

namespace engine {

// The sphere sits at the object's origin and grows with the longest axis: radius 0.5 under scale
// (1, 3, 1) becomes 1.5. The box is computed separately and need not share that centre.
WorldBounds WorldBoundsOf(const Mat4& localToWorld, const Vec3& localMin, const Vec3& localMax, float localRadius) {
    const glm::mat3 linear(localToWorld);
    WorldBounds b;
    b.centre = Vec3(localToWorld[3]);
    b.radius = localRadius * std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    const Vec3 localCentre = (localMin + localMax) * 0.5f, localHalf = (localMax - localMin) * 0.5f;
    const Vec3 worldCentre(localToWorld * Vec4(localCentre, 1.0f));
    // Absolute values give the half size of the axis-aligned box around the turned one: halves of
    // 0.5 turned 45 degrees about z reach 0.707 * 0.5 + 0.707 * 0.5 = 0.707 in x and y.
    const Vec3 worldHalf =
        glm::abs(linear[0]) * localHalf.x + glm::abs(linear[1]) * localHalf.y + glm::abs(linear[2]) * localHalf.z;
    b.boxMin = worldCentre - worldHalf;
    b.boxMax = worldCentre + worldHalf;
    return b;
}

void ChooseLights(const RenderPipelineSettings& pipeline, const std::vector<LightData>& lights,
                  const WorldBounds& bounds, int layer, std::vector<int>& out) {
    // The pipeline's limit is capped by what one DrawItem can hold.
    const int maxLights = std::min(pipeline.MaxLightsPerObject(), DrawItem::MaxLights);
    if (pipeline.LightsByContribution()) {
        LightSelection::SelectForBox(lights, bounds.boxMin, bounds.boxMax, layer, maxLights, out);
    } else {
        LightSelection::Select(lights, bounds.centre, bounds.radius, layer, maxLights, out);
    }
}

// One instance as it was merged: what must not change for the merge to hold.
struct StaticBatches::Member {
    uint64_t id = 0;
    // Compared by address, so a change made to the vertices in place does not break a merge.
    const Mesh* mesh = nullptr;
    Mat4 localToWorld{1.0f};
    Material material;
    int layer = 0;
    WorldBounds bounds;
};

// Instances of one key merged into one mesh, or a single one left as it is
// (no mesh) so that it is not looked at again until its key's group changes.
struct StaticBatches::Group {
    Material material;
    int layer = 0;
    bool closed = false;
    // Bit p is set when the frame's portal p hides the members. All members share the mask, so a
    // portal hides the batch as a whole or not at all.
    uint64_t portals = 0;
    std::vector<Member> members;
    std::unique_ptr<Mesh> mesh;
    WorldBounds bounds;
    Batch batch;
    // False keeps the merge built but undrawn, until a later light check finds that one choice of
    // lights suits all members again.
    bool lightsAgree = true;
    // This frame.
    size_t seen = 0;
    bool broken = false;

    bool SameKey(const Material& m, int l, bool c, uint64_t p) const {
        return material == m && layer == l && closed == c && portals == p;
    }
};

StaticBatches::StaticBatches() = default;
StaticBatches::~StaticBatches() = default;

size_t StaticBatches::BatchCount() const {
    return static_cast<size_t>(
        std::count_if(_groups.begin(), _groups.end(), [](const std::unique_ptr<Group>& g) { return g->mesh != nullptr; }));
}

bool StaticBatches::Eligible(const MeshInstance& inst) const {
    // Transparent surfaces are drawn far to near, an order a merged mesh could not keep, so only
    // alpha of about 1 qualifies.
    return inst.isStatic && inst.mesh && inst.material && inst.material->color.a >= 0.999f && !inst.mesh->indices.empty();
}

void StaticBatches::LocalBox(const Mesh& mesh, Vec3& min, Vec3& max, float& radius) {
    // Cached by mesh address, so the vertices are scanned once per mesh; they must not change
    // while the mesh is in use here.
    auto it = _localBounds.find(&mesh);
    if (it == _localBounds.end()) {
        LocalBounds b;
        // Starts from a real vertex, so the box does not stretch to whatever LocalBounds begins
        // with.
        if (!mesh.vertices.empty()) b.min = b.max = mesh.vertices.front().position;
        for (const MeshVertex& v : mesh.vertices) {
            b.min = glm::min(b.min, v.position);
            b.max = glm::max(b.max, v.position);
        }
        b.radius = mesh.BoundingRadius();
        it = _localBounds.emplace(&mesh, b).first;
    }
    min = it->second.min;
    max = it->second.max;
    radius = it->second.radius;
}

// The mesh is parked, not freed, until the next Skip. A merge built in the same Update therefore
// cannot get an address that is listed as retired. The emptied member list marks the group for
// removal.
void StaticBatches::Retire(Group& group) {
    if (group.mesh) {
        _retiredAddresses.push_back(group.mesh.get());
        _retired.push_back(std::move(group.mesh));
    }
    group.members.clear();
}

// Drops the last frame's results and frees the parked meshes; the groups themselves stay for a
// later Update.
void StaticBatches::Skip(const RenderFrame&) {
    _retired.clear();
    _retiredAddresses.clear();
    _drawn.clear();
    _replaced.clear();  // Replaced() is false past its end
}

void StaticBatches::Update(const RenderFrame& frame, const RenderPipelineSettings& pipeline) {
    Skip(frame);
    if (frame.portals.size() > MaxPortals) return;
    _replaced.assign(frame.instances.size(), 0);  // the merges wait for a frame they can be checked in
    _portalMask.clear();
    // One bit per portal, which is why the portal count is limited above: an id hidden by portals
    // 0 and 2 gets 1 + 4 = 5.
    for (size_t p = 0; p < frame.portals.size(); ++p)
        for (uint64_t id : frame.portals[p].hides) _portalMask[id] |= uint64_t{1} << p;
    auto maskOf = [this](uint64_t id) {
        auto it = _portalMask.find(id);
        return it == _portalMask.end() ? uint64_t{0} : it->second;
    };

    // 1. Every merged instance against what was merged.
    constexpr size_t Absent = std::numeric_limits<size_t>::max();
    for (const std::unique_ptr<Group>& g : _groups) {
        g->seen = 0;
        g->broken = false;
        // Slots still Absent after the scan are members this frame did not contain.
        g->batch.indices.assign(g->members.size(), Absent);
    }
    std::vector<size_t> loose;
    size_t eligible = 0;
    for (size_t i = 0; i < frame.instances.size(); ++i) {
        const MeshInstance& inst = frame.instances[i];
        // An instance that has stopped being eligible, by turning transparent for example, is not
        // recorded and so counts as missing from its group.
        if (!Eligible(inst)) continue;
        ++eligible;
        if (_demoted.count(inst.id)) continue;
        auto it = _memberOf.find(inst.id);
        if (it == _memberOf.end()) {
            loose.push_back(i);
            continue;
        }
        Group& g = *it->second.first;
        const Member& m = g.members[it->second.second];
        if (m.mesh != inst.mesh || m.localToWorld != inst.localToWorld || !(m.material == *inst.material) ||
            m.layer != inst.layer || maskOf(inst.id) != g.portals) {
            g.broken = true;
            _demoted.insert(inst.id);
            continue;
        }
        // Recorded anew each frame, because an instance's place in the frame may shift while the
        // instance itself is unchanged.
        g.batch.indices[it->second.second] = i;
        ++g.seen;
    }

    // 2. A broken or incomplete merge goes; its members still there and
    // unchanged are merged again below, the missing ones stay out.
    bool changed = false;
    for (const std::unique_ptr<Group>& g : _groups) {
        // In a group of five with one moved, the moved one was demoted above and the other four go
        // back to the loose list.
        if (!g->broken && g->seen == g->members.size()) continue;
        for (size_t s = 0; s < g->members.size(); ++s) {
            if (g->batch.indices[s] != Absent) {
                loose.push_back(g->batch.indices[s]);
            } else {
                _demoted.insert(g->members[s].id);  // changed, destroyed or switched off
            }
        }
        Retire(*g);
        changed = true;
    }
    if (!loose.empty()) {
        Merge(frame, pipeline, loose);
        changed = true;
    }
    if (changed) {
        // Emptied groups go first, then the id map is built anew, as it holds raw group pointers
        // that the erase would leave dangling.
        _groups.erase(std::remove_if(_groups.begin(), _groups.end(),
                                     [](const std::unique_ptr<Group>& g) { return g->members.empty(); }),
                      _groups.end());
        _memberOf.clear();
        for (const std::unique_ptr<Group>& g : _groups)
            for (size_t s = 0; s < g->members.size(); ++s) _memberOf[g->members[s].id] = {g.get(), s};
    }
    // Ids of what is long gone are of no use: forget them when they pile up.
    if (_demoted.size() > 4 * eligible + 256) _demoted.clear();

    // 3. The lights: checked again whenever they (or how they are chosen) changed.
    if (frame.lights != _checkedLights || pipeline.LightsByContribution() != _checkedByBox ||
        pipeline.MaxLightsPerObject() != _checkedMax) {
        for (const std::unique_ptr<Group>& g : _groups)
            if (g->mesh) g->lightsAgree = LightsAgree(*g, frame, pipeline);
        _checkedLights = frame.lights;
        _checkedByBox = pipeline.LightsByContribution();
        _checkedMax = pipeline.MaxLightsPerObject();
    }

    for (const std::unique_ptr<Group>& g : _groups) {
        // Instances of a skipped group are not flagged as replaced, so they still count as
        // separate draws.
        if (!g->mesh || !g->lightsAgree) continue;
        _drawn.push_back(&g->batch);
        // No index is Absent here: incomplete groups were retired above, and new ones took their
        // indices from this frame.
        for (size_t index : g->batch.indices) _replaced[index] = 1;
    }
}

// Compares the lights chosen for the whole group with those of each member as sets, since the
// order of choice may differ: {5, 2} matches {2, 5}. Equal size plus every light found means equal
// sets.
bool StaticBatches::LightsAgree(const Group& group, const RenderFrame& frame, const RenderPipelineSettings& pipeline) {
    ChooseLights(pipeline, frame.lights, group.bounds, group.layer, _chosen);
    std::sort(_chosen.begin(), _chosen.end());
    for (const Member& m : group.members) {
        ChooseLights(pipeline, frame.lights, m.bounds, m.layer, _memberChosen);
        if (_memberChosen.size() != _chosen.size()) return false;
        for (int light : _memberChosen)
            if (!std::binary_search(_chosen.begin(), _chosen.end(), light)) return false;
    }
    return true;
}

void StaticBatches::Merge(const RenderFrame& frame, const RenderPipelineSettings& pipeline, std::vector<size_t>& loose) {
    // Whole groups are merged again: a key's existing merges join its newcomers.
    std::vector<size_t> all = loose;
    for (const std::unique_ptr<Group>& g : _groups) {
        if (g->members.empty()) continue;
        // A group with the key of a loose instance is taken apart too, including halves split
        // earlier, so that newcomers join it instead of piling up in small groups of their own.
        const bool gains = std::any_of(loose.begin(), loose.end(), [&](size_t i) {
            const MeshInstance& inst = frame.instances[i];
            auto it = _portalMask.find(inst.id);
            return g->SameKey(*inst.material, inst.layer, inst.mesh->closed,
                              it == _portalMask.end() ? 0 : it->second);
        });
        if (!gains) continue;
        for (size_t index : g->batch.indices) all.push_back(index);
        Retire(*g);
    }
    // Sorting restores the frame's order, which the gathering above has mixed up.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // Grouped by key, in the frame's order.
    std::vector<std::vector<size_t>> keys;
    for (size_t i : all) {
        const MeshInstance& inst = frame.instances[i];
        bool placed = false;
        for (std::vector<size_t>& k : keys) {
            const MeshInstance& first = frame.instances[k.front()];
            // Comparing with the first of each list is enough, as all in it share its key. Looking
            // up an id without portals adds a 0 to the map, which means the same as no entry.
            if (*first.material == *inst.material && first.layer == inst.layer &&
                first.mesh->closed == inst.mesh->closed && _portalMask[first.id] == _portalMask[inst.id]) {
                k.push_back(i);
                placed = true;
                break;
            }
        }
        if (!placed) keys.push_back({i});
    }
    for (std::vector<size_t>& k : keys) Split(frame, pipeline, std::move(k));
}

// Builds one group from instances of one key, or, if that group is too large or its lights
// disagree, discards it and does the same for each half. It ends because both halves of two or
// more members are non-empty and a single member is never divided, however large.
void StaticBatches::Split(const RenderFrame& frame, const RenderPipelineSettings& pipeline, std::vector<size_t> members) {
    auto group = std::make_unique<Group>();
    const MeshInstance& first = frame.instances[members.front()];
    group->material = *first.material;
    group->layer = first.layer;
    group->closed = first.mesh->closed;
    group->portals = _portalMask[first.id];
    for (size_t index : members) {
        const MeshInstance& inst = frame.instances[index];
        Member m;
        m.id = inst.id;
        m.mesh = inst.mesh;
        m.localToWorld = inst.localToWorld;
        m.material = *inst.material;
        m.layer = inst.layer;
        Vec3 min, max;
        float radius = 0.0f;
        LocalBox(*inst.mesh, min, max, radius);
        m.bounds = WorldBoundsOf(inst.localToWorld, min, max, radius);
        group->members.push_back(m);
    }
    // In the same order as the group's members; Update and the halving below rely on slot s
    // meaning the same instance in both.
    group->batch.indices = members;
    if (members.size() > 1) {
        // The merged mesh in world space, then moved to its box's centre.
        auto mesh = std::make_unique<Mesh>();
        mesh->closed = group->closed;
        Vec3 min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max());
        for (const Member& m : group->members) {
            const glm::mat3 linear(m.localToWorld);
            // The lit vertex shader's normal matrix: the cofactors.
            const glm::mat3 normals(glm::cross(linear[1], linear[2]), glm::cross(linear[2], linear[0]),
                                    glm::cross(linear[0], linear[1]));
            // Each member's indices are shifted past the vertices already added: after 24
            // vertices, index 3 becomes 27.
            const auto base = static_cast<uint32_t>(mesh->vertices.size());
            for (const MeshVertex& v : m.mesh->vertices) {
                MeshVertex w;
                w.position = Vec3(m.localToWorld * Vec4(v.position, 1.0f));
                w.normal = normals * v.normal;
                w.uv = v.uv;
                min = glm::min(min, w.position);
                max = glm::max(max, w.position);
                mesh->vertices.push_back(w);
            }
            // A mirroring transform reverses the winding, which would turn front faces into back
            // faces; swapping two corners, (0, 1, 2) to (0, 2, 1), restores it.
            const bool mirrored = glm::determinant(linear) < 0.0f;
            for (size_t t = 0; t + 2 < m.mesh->indices.size(); t += 3) {
                const uint32_t a = m.mesh->indices[t], b = m.mesh->indices[t + 1], c = m.mesh->indices[t + 2];
                mesh->indices.insert(mesh->indices.end(), {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
            }
        }
        const Vec3 centre = (min + max) * 0.5f;
        // The origin becomes the box's centre, where WorldBoundsOf puts the sphere: x from 100 to
        // 104 is stored as -2 to 2 and moved back by 102.
        for (MeshVertex& v : mesh->vertices) v.position -= centre;
        group->batch.instance.mesh = mesh.get();
        group->batch.instance.localToWorld = glm::translate(Mat4(1.0f), centre);
        // Points into the group itself, which must therefore keep its address; _groups holds
        // unique_ptrs, so growing it does not move a group.
        group->batch.instance.material = &group->material;
        group->batch.instance.layer = group->layer;
        group->batch.instance.isStatic = true;
        group->batch.portals = group->portals;
        group->bounds = WorldBoundsOf(group->batch.instance.localToWorld, min - centre, max - centre,
                                      mesh->BoundingRadius());
        for (const Member& m : group->members) {
            group->batch.memberMin.push_back(m.bounds.boxMin);
            group->batch.memberMax.push_back(m.bounds.boxMax);
        }
        group->mesh = std::move(mesh);
        // Needs the group's bounds, which are set just above.
        group->lightsAgree = LightsAgree(*group, frame, pipeline);
        const Vec3 extent = max - min;
        if (!group->lightsAgree || std::max({extent.x, extent.y, extent.z}) > MaxExtent) {
            // Halves along the longest axis of the members' boxes, at the median.
            Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            for (const Member& m : group->members) {
                lo = glm::min(lo, m.bounds.boxMin);
                hi = glm::max(hi, m.bounds.boxMax);
            }
            const Vec3 span = hi - lo;
            // Ties go to x, then y: a span of (8, 3, 8) is cut along x.
            const int axis = span.x >= span.y && span.x >= span.z ? 0 : span.y >= span.z ? 1 : 2;
            std::vector<std::pair<float, size_t>> order;
            for (size_t s = 0; s < members.size(); ++s) {
                const Member& m = group->members[s];
                order.emplace_back((m.bounds.boxMin[axis] + m.bounds.boxMax[axis]) * 0.5f, members[s]);
            }
            // Stable, so members with equal centres stay in the frame's order and the cut comes
            // out the same each time.
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<size_t> low, high;
            // Cut by count, not by distance: five members give two low and three high.
            for (size_t s = 0; s < order.size(); ++s) (s < order.size() / 2 ? low : high).push_back(order[s].second);
            Split(frame, pipeline, std::move(low));
            Split(frame, pipeline, std::move(high));
            return;
        }
    }
    // Reached by groups that passed both tests and by single members, which are stored without a
    // mesh.
    _groups.push_back(std::move(group));
}

}  // namespace engine
