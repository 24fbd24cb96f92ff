// NavMeshGate: a piece of the navmesh that can be shut, such as the floor of
// a doorway whose door is locked.
//
// What it is
//   A box volume (`center` and `size` in the object's local space, like a
//   BoxCollider's) that marks navmesh floor. When the navmesh is baked from
//   the scene (NavigationWorld::BakeFromScene, NavMeshSurface), the walkable
//   floor inside the box becomes the gate's own area: Recast marks the
//   voxels under the box (convex-volume area marking, after the agent radius
//   has been eroded away) and splits its regions at area borders, so the
//   gate's polygons cover exactly the floor inside the box and no polygon
//   reaches past its edge. While the gate is closed those polygons are left
//   out of every query: CalculatePath, SamplePosition, Raycast and the
//   agents' planning and movement treat the floor there as absent (Detour's
//   query filter excludes a flag the closed polygons carry). Opening the
//   gate clears the flag.
//
// Placing one
//   Make the box span the whole opening: wider than the doorway and deeper
//   than the wall, so that no walkable floor leads round it, and tall enough
//   to hold the floor surface (from a little below the floor up to about
//   the agent's height). The box is taken in the object's pose at bake time
//   (the convex hull of its corners seen from above, between their lowest
//   and highest y); moving the object afterwards changes nothing until the
//   next bake. Put the gate on an object that stays put, not on a swinging
//   door leaf. One gate per scene object: gates are matched to their baked
//   polygons by their scene object.
//
// Which gates a bake knows
//   A bake from the scene takes every NavMeshGate on an active object of the
//   baked scene, enabled or not, and remembers which polygons belong to
//   which gate's scene object. A gate added (or activated) after the bake,
//   or a gate whose box held no walkable floor, has no polygons: opening and
//   closing it is harmless and does nothing. One bake tells at most
//   NavMeshGeometry::kMaxGates gates apart; further ones are logged and
//   baked as plain floor.
//
// State
//   `open` (a scene field, default true) and SetOpen(). A gate only blocks
//   while it is live (enabled on an active object) and closed: disabling or
//   destroying a gate opens its floor. SetOpen applies at once; a change
//   written straight to the field is applied at the start of the next
//   physics step. When a new mesh is installed every gate starts from its
//   component's state.
//
// Agents
//   When a gate closes, every agent whose path crosses it plans again to the
//   same destination: the new path goes round the gate if it can, or is
//   Partial and ends at the reachable point nearest the destination (in
//   front of the gate). When a gate opens, agents with a Partial path plan
//   again and may now get through; agents standing still do nothing until
//   their next SetDestination. An agent never steps onto a closed gate's
//   floor, whatever its path. An agent that stands on the gate when it
//   closes may still walk off it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class NavigationWorld;
template <typename T> class TypeBuilder;

class NavMeshGate : public Component {
public:
    Vec3 center{0.0f};  // local offset of the box's centre
    Vec3 size{1.0f};    // full extents along the local axes, before scale
    bool open = true;

    ~NavMeshGate() override;

    const char* TypeName() const override { return "NavMeshGate"; }
    // Scene fields: center, size, open. Method: SetOpen.
    static void Reflect(TypeBuilder<NavMeshGate>& t);

    // Opens or closes the gate; agents whose paths it changes plan again.
    void SetOpen(bool open);
    bool IsOpen() const { return open; }
    // Whether the current navmesh has floor of this gate.
    bool IsBaked() const;

    // The eight corners of the box in world space (what a bake takes).
    std::vector<Vec3> WorldCorners() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Leave();

    NavigationWorld* _world = nullptr;  // set while registered
};

}  // namespace engine
