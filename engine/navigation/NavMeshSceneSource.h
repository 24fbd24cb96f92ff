// NavMeshSceneSource: gathers a runtime's static level geometry for a bake.
//
// A collider counts when it is live, solid (not a trigger), has no rigid body
// (its own or an ancestor's: moving things are not level) and is not a
// character controller, and its object's layer is in one of the masks:
//   walkableLayers  floors, stairs, walls, furniture: walkable where flat enough;
//   obstacleLayers  shapes that only block (the agent never walks on them).
// Doors that open and close should sit on a layer in neither mask, so the
// mesh runs through their doorways; a NavMeshGate over a doorway lets the
// game shut that floor while the door is locked.
// Boxes and meshes are taken exactly; spheres and capsules as faceted solids.
// Shapes follow their objects' world pose and scale (spheres take the largest
// axis scale, capsules their axis scale for the height and the largest other
// one for the radius).
#pragma once

#include <vector>

#include "engine/navigation/NavMeshGeometry.h"
#include "engine/scene/LayerMask.h"

namespace engine {

class Runtime;
class Collider;
class SceneObject;

class NavMeshSceneSource {
public:
    // Appends the qualifying colliders of every loaded scene (or only of
    // `scene` when it is >= 0) to `out`; returns how many were taken.
    static int Collect(const Runtime& runtime, LayerMask walkableLayers, LayerMask obstacleLayers,
                       NavMeshGeometry& out, int scene = -1);

    // Appends the box of every NavMeshGate on an active object (enabled or
    // not; only of `scene` when it is >= 0) to `out` as gate volumes, in
    // creation order. `owners` (may be null) gets each added gate's scene
    // object, by gate number. Returns how many gates were added.
    static int CollectGates(const Runtime& runtime, NavMeshGeometry& out, int scene = -1,
                            std::vector<const SceneObject*>* owners = nullptr);

    // Appends one collider's shape in world space (no qualification checks).
    // Returns false, adding nothing, when the collider has no valid shape.
    static bool AddCollider(const Collider& collider, bool walkable, NavMeshGeometry& out);
};

}  // namespace engine
