// NavMeshAgent: walks its scene object over the navmesh towards a destination.
//
// The NavigationWorld module owns the mesh and moves every live agent once per
// physics step, after all FixedUpdates (and after the physics simulation) of
// that step: a destination set in FixedUpdate is followed in the same step,
// and Velocity() read in the next FixedUpdate is that step's motion. A time
// scale of 0 runs no steps, so agents stand still while the game is paused.
//
// Motion: the agent follows the straight-line corners of its path exactly
// (it never cuts a corner or scrapes a wall). Its speed rises and falls at
// `acceleration` up to `speed`; with autoBraking it brakes at the same rate to
// come to rest where the remaining path equals `stoppingDistance`, without it
// it runs at full speed and stops there at once. It never passes the end of
// its path. Its object turns about the vertical towards the direction of
// travel at `angularSpeed`, and its y follows the floor under it (the mesh
// surface minus NavMesh::SurfaceOffset(): within one cell height on flat
// floors, see NavMesh.h).
//
// Enabling (or a new mesh) snaps the object onto the nearest mesh point
// within NavMesh::kEndSearchHalfExtent of its transform, so a respawn that
// moves the object while the agent is disabled starts from the new place.
// Disabling drops the path and the velocity. If something else moves the
// object's transform while the agent is live, the agent is placed on the mesh
// point nearest the new position and plans again to the same destination.
//
// Gates (NavMeshGate.h): when one closes across the agent's path, it plans
// again to the same destination (round the gate, or Partial up to it); when
// one opens, an agent with a Partial path plans again.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

class NavigationWorld;
template <typename T> class TypeBuilder;

namespace detail {
struct NavMeshAgentState;
}

class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    const char* TypeName() const override { return "NavMeshAgent"; }
    // Scene fields: speed, acceleration, angularSpeed, stoppingDistance, autoBraking.
    static void Reflect(TypeBuilder<NavMeshAgent>& t);

    // --- tuning (negative values are refused with an error) -------------------
    float Speed() const { return _speed; }                    // top speed, m/s
    void SetSpeed(float metresPerSecond);
    float Acceleration() const { return _acceleration; }      // m/s^2, speeding up and braking
    void SetAcceleration(float metresPerSecondSquared);
    float AngularSpeed() const { return _angularSpeed; }      // turning, degrees/s
    void SetAngularSpeed(float degreesPerSecond);
    float StoppingDistance() const { return _stoppingDistance; }  // metres of path left at rest
    void SetStoppingDistance(float metres);
    bool AutoBraking() const { return _autoBraking; }
    void SetAutoBraking(bool autoBraking) { _autoBraking = autoBraking; }

    // --- goals ---------------------------------------------------------------
    // Plans a path to `point` at once (PathPending() is never true). A point
    // off the mesh goes to the mesh point nearest to it; an unreachable one to
    // the reachable point nearest to it (PathStatus() Partial). Returns false,
    // and changes nothing, when the agent is not live (logged), has no mesh
    // under it, or no mesh lies within NavMesh::kEndSearchHalfExtent of `point`.
    bool SetDestination(const Vec3& point);
    // Where the current path ends (floor level); the agent's position without a path.
    Vec3 Destination() const;
    // Drops the path; the agent stops where it is.
    void ResetPath();
    // Moves the agent to the mesh point nearest `position` (within
    // NavMesh::kEndSearchHalfExtent) and drops its path and velocity. Returns
    // false when the agent is not live (logged) or no mesh is near.
    bool Warp(const Vec3& position);

    // A stopped agent keeps its path but brakes to rest; unstopping resumes it.
    bool IsStopped() const { return _stopped; }
    void SetStopped(bool stopped) { _stopped = stopped; }

    // --- state ----------------------------------------------------------------
    // World velocity of the last step (m/s); zero when disabled or at rest.
    Vec3 Velocity() const;
    // Length of the path still ahead (metres); 0 without a path.
    float RemainingDistance() const;
    bool HasPath() const;
    bool PathPending() const { return false; }
    NavMeshPathStatus PathStatus() const;
    // Whether the agent stands on a mesh (false until a mesh is near it).
    bool IsOnNavMesh() const;
    // The path's corners from the agent's position to its end (floor level).
    std::vector<Vec3> PathCorners() const;

    // Called by NavigationWorld: one step of `dt` seconds on `mesh`.
    void Step(const std::shared_ptr<NavMesh>& mesh, float dt);
    // Called by NavigationWorld when its mesh is replaced.
    void OnNavMeshChanged();
    // Called by NavigationWorld when a gate of the current mesh opened or closed.
    void OnGatesChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Puts the agent on `mesh` at the point nearest `position`; false if none is near.
    bool PlaceOn(const std::shared_ptr<NavMesh>& mesh, const Vec3& position);
    bool EnsureOnMesh();
    // Re-places the agent if its transform was moved by someone else; false if it fell off the mesh.
    bool FollowExternalMove();
    bool Plan(const Vec3& point);
    void RefreshCorners();
    void WritePosition();

    float _speed = 3.5f;
    float _acceleration = 8.0f;
    float _angularSpeed = 120.0f;
    float _stoppingDistance = 0.0f;
    bool _autoBraking = true;
    bool _stopped = false;

    NavigationWorld* _world = nullptr;  // set while registered
    std::unique_ptr<detail::NavMeshAgentState> _state;
};

}  // namespace engine
