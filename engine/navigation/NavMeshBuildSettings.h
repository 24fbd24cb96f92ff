// NavMeshBuildSettings: how a navmesh is baked (the project's agent settings).
//
// Lengths in world units (metres), angles in degrees. The voxel grid is
// cellSize wide and cellHeight tall; the agent values are rounded to whole
// cells (radius and height up, climb down: never a tighter fit than asked),
// so keep them multiples of the cell sizes to bake exactly what they say.
// A door passes an agent when it is wider than about 2 * radius + 2 cells.
#pragma once

namespace engine {

struct NavMeshBuildSettings {
    float agentRadius = 0.3f;   // floor closer than this to a wall is cut away
    float agentHeight = 2.0f;   // clearance the agent needs under a ceiling
    float maxClimb = 0.35f;     // highest step the agent walks up
    float maxSlope = 45.0f;     // steepest walkable floor, 0..89 degrees
    float cellSize = 0.1f;      // horizontal voxel size
    float cellHeight = 0.05f;   // vertical voxel size

    // Regions smaller than this many square metres are dropped (table tops, stray ledges).
    float minRegionArea = 0.25f;
    // Regions smaller than this are merged into neighbours when they can be.
    float mergeRegionArea = 2.0f;
    // Longest polygon edge along walls (0: no limit) and how far an outline may stray from the voxels.
    float maxEdgeLength = 12.0f;
    float maxEdgeError = 1.3f;
    // Detail mesh: sample spacing (in cells) and the height error allowed (in cell heights).
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 0.5f;

    bool operator==(const NavMeshBuildSettings&) const = default;
};

}  // namespace engine
