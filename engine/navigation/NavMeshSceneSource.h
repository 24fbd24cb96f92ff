// NavMeshSceneSource: gathers a runtime's static level geometry for a bake.
//
// A collider counts when it is live, solid (not a trigger), has no rigid body
// (its own or an ancestor's: moving things are not level) and is not a
// character controller, and its object's layer is in one of the masks:
//   walkableLayers  floors, stairs, walls, furniture: walkable where flat enough;
//   obstacleLayers  shapes that only block (the agent never walks on them).
// Doors that open and close should sit on a layer in neither mask, so the
// mesh runs through their doorways.
// Boxes and meshes are taken exactly; spheres and capsules as faceted solids.
// Shapes follow their objects' world pose and scale (spheres take the largest
// axis scale, capsules their axis scale for the height and the largest other
// one for the radius).
#pragma once

#include "engine/navigation/NavMeshGeometry.h"
#include "engine/scene/LayerMask.h"

namespace engine {

class Runtime;
class Collider;

class NavMeshSceneSource {
public:
    // Appends the qualifying colliders of every loaded scene (or only of
    // `scene` when it is >= 0) to `out`; returns how many were taken.
    static int Collect(const Runtime& runtime, LayerMask walkableLayers, LayerMask obstacleLayers,
                       NavMeshGeometry& out, int scene = -1);

    // Appends one collider's shape in world space (no qualification checks).
    // Returns false, adding nothing, when the collider has no valid shape.
    static bool AddCollider(const Collider& collider, bool walkable, NavMeshGeometry& out);
};

}  // namespace engine
