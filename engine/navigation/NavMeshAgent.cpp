/*
 * Moves an object over the navmesh along a Detour path corridor. Enabling the agent registers it
 * with the NavigationWorld and snaps it onto the mesh; SetDestination plans a polygon path into
 * the corridor, and each Step spends the distance allowed by speed and braking along the corners
 * ahead, then writes the position to the transform. The corridor holds the agent's real position,
 * and the transform is compared with the last written value to notice moves made by others.
 * Polygon references are only good for the mesh they came from, so a change of mesh means placing
 * the agent again before planning again.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/navigation/detail/NavMeshImpl.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

namespace detail {

// Corners looked at ahead of the agent each step.
constexpr int kMaxCorners = 32;
// An agent arriving at its stopping distance goes this much further (metres),
// so "distance to the goal <= stopping distance" holds despite rounding.
constexpr float kArriveMargin = 0.001f;
// A transform that moved further than this since the agent wrote it was moved by someone else.
constexpr float kExternalMoveEpsilon = 0.0001f;

struct NavMeshAgentState {
    // The corridor needs its polygon buffer allocated before reset or setCorridor can store
    // anything in it.
    NavMeshAgentState() { corridor.init(kMaxPathPolys); }

    dtPathCorridor corridor;
    // The mesh the corridor's polygon references belong to; null: not on a mesh.
    std::shared_ptr<NavMesh> mesh;
    bool hasPath = false;
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    // Kept apart from the corridor's target, which is snapped and may be only the nearest
    // reachable point. Planning again from this value can reach the real goal once a gate opens or
    // the mesh changes.
    Vec3 requested{0.0f};     // the destination as asked (floor level)
    float currentSpeed = 0.0f;
    Vec3 velocity{0.0f};
    Vec3 written{0.0f};       // position last written to the transform
    std::vector<Vec3> corners;  // ahead of the agent, surface space
    float remaining = 0.0f;
    // Keeps an agent that is retried each step from logging the same error each time; cleared once
    // it is placed.
    bool offMeshLogged = false;
};

}  // namespace detail

using detail::Ptr;

namespace {

std::string Describe(const Vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", double(v.x), double(v.y), double(v.z));
    return buf;
}

}  // namespace

NavMeshAgent::NavMeshAgent() : _state(std::make_unique<detail::NavMeshAgentState>()) {}

NavMeshAgent::~NavMeshAgent() {
    // OnDisable and OnDestroy set _world to null after unregistering, so this acts only if neither
    // has done so.
    if (_world) _world->Unregister(*this);
}

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
    t.Field("speed", &NavMeshAgent::_speed);
    t.Field("acceleration", &NavMeshAgent::_acceleration);
    t.Field("angularSpeed", &NavMeshAgent::_angularSpeed);
    t.Field("stoppingDistance", &NavMeshAgent::_stoppingDistance);
    t.Field("autoBraking", &NavMeshAgent::_autoBraking);
}

// --- tuning -----------------------------------------------------------------

namespace {
bool CheckNonNegative(const NavMeshAgent& agent, const char* what, float value) {
    // NaN fails the comparison and infinity fails isfinite; the setters then keep their old value.
    if (value >= 0.0f && std::isfinite(value)) return true;
    Log::Error("NavMeshAgent on '" + agent.Owner().Path() + "': " + what + " must be a number >= 0, got " +
               std::to_string(value));
    return false;
}
}  // namespace

void NavMeshAgent::SetSpeed(float v) {
    if (CheckNonNegative(*this, "speed", v)) _speed = v;
}
void NavMeshAgent::SetAcceleration(float v) {
    if (CheckNonNegative(*this, "acceleration", v)) _acceleration = v;
}
void NavMeshAgent::SetAngularSpeed(float v) {
    if (CheckNonNegative(*this, "angular speed", v)) _angularSpeed = v;
}
void NavMeshAgent::SetStoppingDistance(float v) {
    if (CheckNonNegative(*this, "stopping distance", v)) _stoppingDistance = v;
}

// --- lifecycle ----------------------------------------------------------------

void NavMeshAgent::OnEnable() {
    _world = &NavigationWorld::Of(GetRuntime());
    _world->Register(*this);
    // Forgetting the mesh forces EnsureOnMesh to place the agent from its current transform, which
    // may have changed while it was disabled.
    _state->mesh.reset();
    _state->offMeshLogged = false;
    EnsureOnMesh();
}

void NavMeshAgent::OnDisable() {
    // Must come before the mesh is dropped, because ResetPath shortens the corridor only while
    // there is a mesh.
    ResetPath();
    _state->mesh.reset();
    if (_world) _world->Unregister(*this);
    _world = nullptr;
}

void NavMeshAgent::OnDestroy() {
    if (_world) _world->Unregister(*this);
    _world = nullptr;
}

void NavMeshAgent::OnNavMeshChanged() {
    // The path flag and requested point survive this, which is what lets the last line plan the
    // same trip on the new mesh.
    _state->mesh.reset();
    _state->offMeshLogged = false;
    if (!EnsureOnMesh()) {
        ResetPath();
        return;
    }
    if (_state->hasPath && !Plan(_state->requested)) ResetPath();
}

void NavMeshAgent::OnGatesChanged() {
    detail::NavMeshAgentState& s = *_state;
    // An agent still on another mesh than the world's is left alone here; Step places it and plans
    // again when it sees the difference.
    if (!s.mesh || !s.hasPath || s.mesh.get() != (_world ? _world->Mesh() : nullptr)) return;
    // A partial path is always planned again, since an opened gate may have made the goal
    // reachable. A valid complete path is kept even if the opened gate would offer a shorter way.
    const detail::NavMeshImpl& impl = s.mesh->Impl();
    // A complete path whose polygons all still pass stays; anything else plans again.
    if (s.status == NavMeshPathStatus::Complete && s.corridor.isValid(detail::kMaxPathPolys, impl.query, &impl.filter))
        return;
    if (!Plan(s.requested)) ResetPath();
}

// --- placement ----------------------------------------------------------------

bool NavMeshAgent::PlaceOn(const std::shared_ptr<NavMesh>& mesh, const Vec3& position) {
    const detail::NavMeshImpl& impl = mesh->Impl();
    dtPolyRef ref = 0;
    Vec3 point;
    if (!impl.FindNearest(impl.ToSurface(position), Vec3(NavMesh::kEndSearchHalfExtent), &ref, &point)) {
        if (!_state->offMeshLogged) {
            Log::Error("NavMeshAgent on '" + Owner().Path() + "': no navmesh near " + Describe(position));
            _state->offMeshLogged = true;
        }
        return false;
    }
    // This shrinks the corridor to a single polygon but leaves hasPath alone, so a caller that
    // wants to keep its trip must call Plan afterwards.
    _state->corridor.reset(ref, Ptr(point));
    // Has to be set before WritePosition, which reads the mesh from the state.
    _state->mesh = mesh;
    _state->offMeshLogged = false;
    WritePosition();
    return true;
}

// Returns true at once when the agent is already on the world's current mesh; otherwise it snaps
// the transform onto that mesh, so a call can move the object.
bool NavMeshAgent::EnsureOnMesh() {
    if (!_world) return false;
    const std::shared_ptr<NavMesh>& mesh = _world->SharedMesh();
    if (_state->mesh && _state->mesh == mesh) return true;
    _state->mesh.reset();
    if (!mesh) return false;
    return PlaceOn(mesh, Transform().Position());
}

void NavMeshAgent::WritePosition() {
    const detail::NavMeshImpl& impl = _state->mesh->Impl();
    Transform().SetPosition(impl.ToFloor(detail::ToVec3(_state->corridor.getPos())));
    // Read back from the transform rather than taken from the computed value, so that rounding
    // inside the transform is not mistaken for an outside move.
    _state->written = Transform().Position();
}

// --- goals --------------------------------------------------------------------

bool NavMeshAgent::Plan(const Vec3& point) {
    // Needs s.mesh to be set. Nothing in the state changes until a path has been found, so a false
    // return leaves the former path running unless the caller resets it.
    detail::NavMeshAgentState& s = *_state;
    const detail::NavMeshImpl& impl = s.mesh->Impl();
    dtPolyRef endRef = 0;
    Vec3 end;
    if (!impl.FindNearest(impl.ToSurface(point), Vec3(NavMesh::kEndSearchHalfExtent), &endRef, &end)) return false;
    dtPolyRef polys[detail::kMaxPathPolys];
    int count = 0;
    const dtStatus status = impl.query->findPath(s.corridor.getFirstPoly(), endRef, s.corridor.getPos(), Ptr(end),
                                                 &impl.filter, polys, &count, detail::kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    const bool partial = polys[count - 1] != endRef;
    // Unreachable: head for the point of the last reachable polygon nearest the goal.
    if (partial) {
        // `end` is overwritten by the call below, so the point to measure from is copied first.
        const Vec3 goal = end;
        impl.query->closestPointOnPoly(polys[count - 1], Ptr(goal), Ptr(end), nullptr);
    }
    s.corridor.setCorridor(Ptr(end), polys, count);
    // Must be set before RefreshCorners, which returns with no corners when there is no path.
    s.hasPath = true;
    s.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    s.requested = point;
    RefreshCorners();
    return true;
}

void NavMeshAgent::RefreshCorners() {
    detail::NavMeshAgentState& s = *_state;
    s.corners.clear();
    s.remaining = 0.0f;
    if (!s.hasPath || !s.mesh) return;
    const detail::NavMeshImpl& impl = s.mesh->Impl();
    float verts[detail::kMaxCorners * 3];
    unsigned char flags[detail::kMaxCorners];
    dtPolyRef refs[detail::kMaxCorners];
    const int n = s.corridor.findCorners(verts, flags, refs, detail::kMaxCorners, impl.query, &impl.filter);
    Vec3 from = detail::ToVec3(s.corridor.getPos());
    for (int i = 0; i < n; ++i) {
        const Vec3 c = detail::ToVec3(verts + 3 * i);
        // Adds up the way along the corners, not the straight line: 3 m to a bend and 4 m beyond
        // it give 7 m.
        s.remaining += glm::length(c - from);
        s.corners.push_back(c);
        from = c;
    }
    const Vec3 target = detail::ToVec3(s.corridor.getTarget());
    if (n == 0) {
        // Detour drops corners within a centimetre of the agent; walk that last bit too.
        if (glm::length(target - from) > 0.0f) {
            s.remaining = glm::length(target - from);
            s.corners.push_back(target);
        }
    } else if (!(flags[n - 1] & DT_STRAIGHTPATH_END)) {
        // More corners than we look at: count the rest as a straight line to the end.
        s.remaining += glm::length(target - from);
    }
}

bool NavMeshAgent::SetDestination(const Vec3& point) {
    if (!IsLive()) {
        Log::Error("NavMeshAgent on '" + Owner().Path() + "': SetDestination on an agent that is not enabled and active");
        return false;
    }
    // The order matters: FollowExternalMove places the agent on s.mesh, which EnsureOnMesh has to
    // provide.
    if (!EnsureOnMesh() || !FollowExternalMove()) return false;
    return Plan(point);
}

Vec3 NavMeshAgent::Destination() const {
    // Without a path the agent's own position stands in as the destination.
    if (!_state->hasPath || !_state->mesh) return Transform().Position();
    return _state->mesh->Impl().ToFloor(detail::ToVec3(_state->corridor.getTarget()));
}

void NavMeshAgent::ResetPath() {
    detail::NavMeshAgentState& s = *_state;
    s.hasPath = false;
    s.status = NavMeshPathStatus::Invalid;
    s.currentSpeed = 0.0f;
    s.velocity = Vec3(0.0f);
    s.corners.clear();
    s.remaining = 0.0f;
    // Drops the polygons ahead but keeps the current one and the position, so the agent stays on
    // the mesh, ready for the next Plan.
    if (s.mesh) s.corridor.reset(s.corridor.getFirstPoly(), s.corridor.getPos());
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!IsLive()) {
        Log::Error("NavMeshAgent on '" + Owner().Path() + "': Warp on an agent that is not enabled and active");
        return false;
    }
    if (!_world || !_world->SharedMesh()) return false;
    // Placed before the path is reset, so a warp to a point with no mesh nearby fails with the old
    // position and path intact.
    if (!PlaceOn(_world->SharedMesh(), position)) return false;
    ResetPath();
    return true;
}

// --- state --------------------------------------------------------------------

Vec3 NavMeshAgent::Velocity() const { return IsLive() ? _state->velocity : Vec3(0.0f); }
float NavMeshAgent::RemainingDistance() const { return _state->hasPath ? _state->remaining : 0.0f; }
bool NavMeshAgent::HasPath() const { return _state->hasPath; }
NavMeshPathStatus NavMeshAgent::PathStatus() const { return _state->status; }
bool NavMeshAgent::IsOnNavMesh() const { return _state->mesh != nullptr; }

std::vector<Vec3> NavMeshAgent::PathCorners() const {
    std::vector<Vec3> out;
    if (!_state->hasPath || !_state->mesh) return out;
    const detail::NavMeshImpl& impl = _state->mesh->Impl();
    out.push_back(impl.ToFloor(detail::ToVec3(_state->corridor.getPos())));
    for (const Vec3& c : _state->corners) out.push_back(impl.ToFloor(c));
    return out;
}

// --- the step -------------------------------------------------------------------

bool NavMeshAgent::FollowExternalMove() {
    detail::NavMeshAgentState& s = *_state;
    // Comparing with the written position avoids a new mesh search on each step for an agent that
    // only moves itself.
    if (glm::length(Transform().Position() - s.written) <= detail::kExternalMoveEpsilon) return true;
    // On failure the transform stays where it was put and the path is kept, so the next step tries
    // again.
    if (!PlaceOn(s.mesh, Transform().Position())) return false;
    if (s.hasPath && !Plan(s.requested)) ResetPath();
    return true;
}

void NavMeshAgent::Step(const std::shared_ptr<NavMesh>& mesh, float dt) {
    detail::NavMeshAgentState& s = *_state;
    if (s.mesh != mesh) {
        // Not placed yet (the mesh came after the agent, or it was too far off).
        const bool hadPath = s.hasPath;
        // Placing the agent shrinks the corridor, so a path it had must be planned again; if
        // either part fails, the path is dropped.
        if (!EnsureOnMesh() || (hadPath && !Plan(s.requested))) ResetPath();
    }
    // The dt test also protects the divisions by dt further down.
    if (!s.mesh || dt <= 0.0f || !FollowExternalMove()) {
        s.velocity = Vec3(0.0f);
        return;
    }
    if (!s.hasPath) {
        s.currentSpeed = 0.0f;
        s.velocity = Vec3(0.0f);
        return;
    }
    RefreshCorners();
    const float left = s.remaining - _stoppingDistance;
    // Being within the stopping distance ends the movement but not the path: HasPath stays true,
    // and the agent sets off again if it is pushed away.
    if (left <= 0.0f || s.corners.empty()) {
        s.currentSpeed = 0.0f;
        s.velocity = Vec3(0.0f);
        return;
    }

    float wanted = _stopped ? 0.0f : _speed;
    // Never faster than lets us still stop in time braking at `acceleration`:
    // this step's travel v*dt plus the braking distance v^2 / 2a must fit in `left`.
    if (_autoBraking) {
        const float a = _acceleration;
        // Solves v*dt + v^2 / 2a = left for v. With a = 10, dt = 0.1 and left = 1.2 this gives 10
        // * (0.5 - 0.1) = 4: the step covers 0.4 and braking 0.8, together 1.2.
        const float brakeSpeed = a > 0.0f ? a * (std::sqrt(dt * dt + 2.0f * left / a) - dt) : left / dt;
        wanted = std::min(wanted, brakeSpeed);
    }
    // Acceleration limits slowing down as well, so a stopped agent with wanted = 0 rolls to a halt
    // over several steps.
    s.currentSpeed = math::MoveTowards(s.currentSpeed, wanted, _acceleration * dt);
    float travel = s.currentSpeed * dt;
    bool arrived = false;
    // Braking closes in on the end ever more slowly; the last millimetre is taken in one go.
    if (travel >= left - detail::kArriveMargin) {
        // With a stopping distance of 2 the agent ends 1.999 from the goal; with 0 the margin is 0
        // too and it lands on the goal itself. This also cuts a step that would overshoot.
        travel = left + std::min(detail::kArriveMargin, _stoppingDistance);
        arrived = true;
    }

    const detail::NavMeshImpl& impl = s.mesh->Impl();
    const Vec3 before = s.written;
    Vec3 heading(0.0f);
    Vec3 pos = detail::ToVec3(s.corridor.getPos());
    // One step may pass several corners: with 1 m to travel and a corner 0.4 m away, 0.6 m is left
    // for the next segment.
    for (const Vec3& corner : s.corners) {
        if (travel <= 0.0f) break;
        const Vec3 segment = corner - pos;
        const float length = glm::length(segment);
        // A zero-length segment takes the first branch, because travel is above 0 here, so the
        // division never sees a zero length.
        const Vec3 next = length <= travel ? corner : pos + segment * (travel / length);
        travel -= std::min(length, travel);
        // Height is left out so the agent stays upright on slopes, and a nearly vertical segment
        // keeps the previous heading. The last segment walked decides.
        if (segment.x * segment.x + segment.z * segment.z > 1e-10f) heading = Vec3(segment.x, 0.0f, segment.z);
        s.corridor.movePosition(Ptr(next), impl.query, &impl.filter);
        // Read back because movePosition keeps the agent on the mesh surface and may stop short of
        // `next`.
        pos = detail::ToVec3(s.corridor.getPos());
    }
    if (arrived) s.currentSpeed = 0.0f;
    WritePosition();
    // Taken from the distance really covered, so it can be lower than currentSpeed when the mesh
    // held the agent back or it turned a corner.
    s.velocity = (s.written - before) / dt;
    if (heading != Vec3(0.0f)) {
        const Quat facing = math::LookRotation(math::Normalize(heading));
        Transform().SetRotation(math::RotateTowards(Transform().Rotation(), facing, _angularSpeed * dt));
    }
    // Refreshed after the move so that RemainingDistance and PathCorners describe the new
    // position.
    RefreshCorners();
}

}  // namespace engine
