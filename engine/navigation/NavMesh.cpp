/*
 * Answers navmesh queries for agents and game code on top of Detour. FromData copies the baked
 * bytes into a Detour mesh, sets the polygon filter and lists the polygons of each gate.
 * SamplePosition, CalculatePath and Raycast then take the same route: shift the points up to the
 * baked surface, snap through FindNearest, run the Detour query with the shared filter, and shift
 * the result down to floor level. Closing a gate only changes polygon flags, which that filter
 * checks, so the next query sees it without a rebuild.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/navigation/detail/NavMeshImpl.h"

namespace engine {

namespace detail {

namespace {

// Collects the polygon whose closest point is nearest in 3D to a centre.
class NearestPolyQuery : public dtPolyQuery {
public:
    NearestPolyQuery(const dtNavMeshQuery& query, const Vec3& center) : _query(query), _center(center) {}

    // Detour may hand over the polygons in several batches, so the best one is kept in members
    // between calls. The strict comparison keeps the first polygon found when two are equally
    // near, as on a shared edge.
    void process(const dtMeshTile* /*tile*/, dtPoly** /*polys*/, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            if (refs[i] == 0) continue;
            Vec3 closest;
            if (dtStatusFailed(_query.closestPointOnPoly(refs[i], Ptr(_center), Ptr(closest), nullptr))) continue;
            const Vec3 d = closest - _center;
            const float d2 = glm::dot(d, d);
            if (d2 < _bestDistanceSq) {
                _bestDistanceSq = d2;
                _best = refs[i];
                _bestPoint = closest;
            }
        }
    }

    dtPolyRef Best() const { return _best; }
    const Vec3& BestPoint() const { return _bestPoint; }

private:
    const dtNavMeshQuery& _query;
    Vec3 _center;
    dtPolyRef _best = 0;
    Vec3 _bestPoint{0.0f};
    float _bestDistanceSq = FLT_MAX;
};

}  // namespace

NavMeshImpl::~NavMeshImpl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// Leaves *ref and *nearest untouched when it returns false. The length check on the small box
// matters because a polygon in its corner can be up to about 1.73 away, while a nearer one, say
// 1.2 straight above, lies outside the box and is seen only by the large search.
bool NavMeshImpl::FindNearest(const Vec3& center, const Vec3& halfExtents, dtPolyRef* ref, Vec3* nearest) const {
    // Most points lie close to the mesh: look in a small box first. A hit no
    // farther than the small box's half size is the nearest of the large box too.
    constexpr float kNearBox = 1.0f;
    if (halfExtents.x > kNearBox && halfExtents.y > kNearBox && halfExtents.z > kNearBox) {
        NearestPolyQuery near(*query, center);
        const Vec3 nearExtents(kNearBox);
        if (dtStatusSucceed(query->queryPolygons(Ptr(center), Ptr(nearExtents), &filter, &near)) && near.Best() != 0 &&
            glm::length(near.BestPoint() - center) <= kNearBox) {
            *ref = near.Best();
            *nearest = near.BestPoint();
            return true;
        }
    }
    NearestPolyQuery collector(*query, center);
    if (dtStatusFailed(query->queryPolygons(Ptr(center), Ptr(halfExtents), &filter, &collector))) return false;
    // A query can succeed without a polygon: only a non-zero reference counts.
    if (collector.Best() == 0) return false;
    *ref = collector.Best();
    *nearest = collector.BestPoint();
    return true;
}

}  // namespace detail

using detail::Ptr;

float NavMeshPath::Length() const {
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::length(corners[i] - corners[i - 1]);
    return length;
}

NavMesh::NavMesh(std::unique_ptr<detail::NavMeshImpl> impl) : _impl(std::move(impl)) {}

// Defined here because NavMeshImpl is only declared in the header, and unique_ptr needs the
// complete type to delete it.
NavMesh::~NavMesh() = default;

std::shared_ptr<NavMesh> NavMesh::FromData(const std::vector<uint8_t>& data, const NavMeshBuildSettings& settings) {
    if (data.empty()) {
        Log::Error("NavMesh::FromData: no mesh data");
        return nullptr;
    }
    auto impl = std::make_unique<detail::NavMeshImpl>();
    impl->settings = settings;
    // These bytes stay as they were baked. Detour works inside its own copy below, where it links
    // polygons and where gate flags change, so Data() never shows that state.
    impl->data = data;
    impl->mesh = dtAllocNavMesh();
    impl->query = dtAllocNavMeshQuery();
    if (!impl->mesh || !impl->query) {
        Log::Error("NavMesh::FromData: out of memory");
        return nullptr;
    }
    // Detour takes ownership of a dtAlloc'ed copy and frees it with the mesh.
    auto* copy = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
    if (!copy) {
        Log::Error("NavMesh::FromData: out of memory");
        return nullptr;
    }
    std::memcpy(copy, data.data(), data.size());
    if (dtStatusFailed(impl->mesh->init(copy, int(data.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        Log::Error("NavMesh::FromData: data is not a valid navmesh");
        return nullptr;
    }
    if (dtStatusFailed(impl->query->init(impl->mesh, 4096))) {
        Log::Error("NavMesh::FromData: could not create the query");
        return nullptr;
    }
    // A polygon passes when it has the walk flag and lacks the closed flag, so one flag is enough
    // to take a gate's floor out of a query.
    impl->filter.setIncludeFlags(detail::kWalkFlag);
    impl->filter.setExcludeFlags(detail::kGateClosedFlag);
    impl->surfaceOffset = settings.cellHeight;
    const dtNavMesh* mesh = impl->mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        // The mesh has a fixed number of tile slots, and an unused slot has no header.
        if (!tile || !tile->header) continue;
        impl->polygonCount += tile->header->polyCount;
        // Gate polygons carry their gate's area (number + 1); plain floor has area 0.
        const dtPolyRef base = mesh->getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() != DT_POLYTYPE_GROUND || poly.getArea() == 0) continue;
            const size_t gate = size_t(poly.getArea() - 1);
            // Gate numbers may arrive in any order and with gaps. Area 3 means gate 2, so the list
            // grows to three entries, and gates 0 and 1 stay empty unless polygons of theirs turn
            // up.
            if (impl->gatePolys.size() <= gate) impl->gatePolys.resize(gate + 1);
            impl->gatePolys[gate].push_back(base | dtPolyRef(p));
        }
    }
    // Sized only now that the highest gate number is known. Both vectors must keep the same
    // length, since a gate number checked against one indexes the other.
    impl->gateClosed.assign(impl->gatePolys.size(), false);
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, NavMeshHit* hit) const {
    if (hit) *hit = NavMeshHit{point, Vec3(0.0f), 0.0f, false};
    // Written as a negated >= so that NaN is turned away along with negative distances.
    if (!(maxDistance >= 0.0f)) return false;
    const Vec3 center = _impl->ToSurface(point);
    dtPolyRef ref = 0;
    Vec3 nearest;
    // The box is widened by a cell height: the surface's heights are rounded to cells.
    if (!_impl->FindNearest(center, Vec3(maxDistance + _impl->settings.cellHeight), &ref, &nearest)) return false;
    const Vec3 floorPoint = _impl->ToFloor(nearest);
    // Measured between floor-level points, so the surface offset does not count towards the
    // radius.
    const float distance = glm::length(floorPoint - point);
    // The search box is a cube; its corners reach farther than the radius.
    if (distance > maxDistance + kSampleTolerance) return false;
    if (hit) *hit = NavMeshHit{floorPoint, Vec3(0.0f), distance, true};
    return true;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath* path) const {
    if (!path) {
        Log::Error("NavMesh::CalculatePath: path is null");
        return false;
    }
    // Clearing first means that each failure below leaves an empty path with status Invalid.
    path->Clear();
    const Vec3 extents(kEndSearchHalfExtent);
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start, end;
    if (!_impl->FindNearest(_impl->ToSurface(from), extents, &startRef, &start)) return false;
    if (!_impl->FindNearest(_impl->ToSurface(to), extents, &endRef, &end)) return false;

    dtPolyRef polys[detail::kMaxPathPolys];
    int polyCount = 0;
    const dtStatus status = _impl->query->findPath(startRef, endRef, Ptr(start), Ptr(end), &_impl->filter, polys,
                                                   &polyCount, detail::kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;
    // findPath also succeeds when it cannot get to the end, returning the polygons towards the
    // closest one it reached. The last polygon tells the two cases apart; a route too long for the
    // buffer counts as partial too.
    const bool partial = polys[polyCount - 1] != endRef;
    if (partial) {
        // The end is out of reach: aim at the point of the last reachable polygon nearest to it.
        const Vec3 goal = end;
        _impl->query->closestPointOnPoly(polys[polyCount - 1], Ptr(goal), Ptr(end), nullptr);
    }
    float corners[detail::kMaxPathPolys * 3];
    int cornerCount = 0;
    if (dtStatusFailed(_impl->query->findStraightPath(Ptr(start), Ptr(end), polys, polyCount, corners, nullptr,
                                                      nullptr, &cornerCount, detail::kMaxPathPolys))) {
        return false;
    }
    path->corners.reserve(cornerCount);
    for (int i = 0; i < cornerCount; ++i) path->corners.push_back(_impl->ToFloor(detail::ToVec3(corners + 3 * i)));
    path->status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
}

bool NavMesh::Raycast(const Vec3& from, const Vec3& to, NavMeshHit* hit) const {
    NavMeshHit local;
    // Lets the rest of the function write its result without checking for a null hit each time.
    NavMeshHit& out = hit ? *hit : local;
    out = NavMeshHit{from, Vec3(0.0f), 0.0f, false};
    dtPolyRef startRef = 0;
    Vec3 start;
    const float radius = _impl->settings.agentRadius + _impl->settings.cellSize;
    if (!_impl->FindNearest(_impl->ToSurface(from), Vec3(radius, _impl->settings.agentHeight, radius), &startRef,
                            &start)) {
        return false;
    }
    const Vec3 end = _impl->ToSurface(to);
    dtPolyRef visited[detail::kMaxPathPolys];
    dtRaycastHit rayHit{};
    // Detour writes the crossed polygons into this caller-owned array; the last one gives the
    // height below.
    rayHit.path = visited;
    rayHit.maxPath = detail::kMaxPathPolys;
    if (dtStatusFailed(_impl->query->raycast(startRef, Ptr(start), Ptr(end), &_impl->filter, 0, &rayHit))) {
        return false;
    }
    // Detour reports FLT_MAX when the ray reached its end. Otherwise t is the fraction covered:
    // 0.25 on a 10 m ray means it was stopped after 2.5 m.
    const bool blocked = rayHit.t != FLT_MAX;
    Vec3 reached = blocked ? start + (end - start) * rayHit.t : end;
    // The ray runs in the ground plane; take the height of the polygon it ended on.
    if (rayHit.pathCount > 0) {
        float height = reached.y;
        // If the height lookup fails, the height interpolated along the ray stands.
        if (dtStatusSucceed(_impl->query->getPolyHeight(visited[rayHit.pathCount - 1], Ptr(reached), &height))) {
            reached.y = height;
        }
    }
    out.position = _impl->ToFloor(reached);
    // Counted from the caller's point, not the snapped start, so it includes any snapping
    // distance.
    out.distance = glm::length(out.position - from);
    out.normal = blocked ? detail::ToVec3(rayHit.hitNormal) : Vec3(0.0f);
    out.hit = blocked;
    return blocked;
}

int NavMesh::GateCount() const { return int(_impl->gatePolys.size()); }

int NavMesh::GatePolygonCount(int gate) const {
    if (gate < 0 || gate >= GateCount()) return 0;
    return int(_impl->gatePolys[size_t(gate)].size());
}

bool NavMesh::SetGateOpen(int gate, bool open) {
    // The polygon count is tested first because it is 0 for a number out of range, which keeps the
    // index after it valid. gateClosed holds the opposite of `open`, so equality with !open means
    // nothing would change.
    if (GatePolygonCount(gate) == 0 || _impl->gateClosed[size_t(gate)] == !open) return false;
    _impl->gateClosed[size_t(gate)] = !open;
    // setPolyFlags replaces all flags of a polygon, so the walk flag has to be given again even
    // when closing.
    const unsigned short flags = open ? detail::kWalkFlag : detail::kWalkFlag | detail::kGateClosedFlag;
    for (dtPolyRef ref : _impl->gatePolys[size_t(gate)]) _impl->mesh->setPolyFlags(ref, flags);
    return true;
}

bool NavMesh::IsGateOpen(int gate) const {
    // A number out of range counts as open, in line with SetGateOpen, which can never close it.
    return gate < 0 || gate >= GateCount() || !_impl->gateClosed[size_t(gate)];
}

void NavMesh::OpenAllGates() {
    for (int g = 0; g < GateCount(); ++g) SetGateOpen(g, true);
}

float NavMesh::SurfaceOffset() const { return _impl->surfaceOffset; }
const NavMeshBuildSettings& NavMesh::Settings() const { return _impl->settings; }
int NavMesh::PolygonCount() const { return _impl->polygonCount; }
const std::vector<uint8_t>& NavMesh::Data() const { return _impl->data; }

}  // namespace engine
