// Small levels the navigation tests bake, built from boxes.
#pragma once

#include "engine/navigation/NavMeshGeometry.h"

namespace engine::navtest {

// Floor slab with its top at y = `top`, spanning x in [x0, x1], z in [z0, z1].
inline void AddFloor(NavMeshGeometry& g, float x0, float x1, float z0, float z1, float top = 0.0f) {
    g.AddBox({(x0 + x1) * 0.5f, top - 0.1f, (z0 + z1) * 0.5f}, {(x1 - x0) * 0.5f, 0.1f, (z1 - z0) * 0.5f});
}

// A 2.5 m tall, 0.2 m thick wall from (x0, z0) to (x1, z1), axis-aligned.
inline void AddWall(NavMeshGeometry& g, float x0, float z0, float x1, float z1, float floor = 0.0f) {
    const float hx = x0 == x1 ? 0.1f : (x1 - x0) * 0.5f;
    const float hz = z0 == z1 ? 0.1f : (z1 - z0) * 0.5f;
    g.AddBox({(x0 + x1) * 0.5f, floor + 1.25f, (z0 + z1) * 0.5f}, {hx, 1.25f, hz}, math::Identity(), false);
}

// Two 5 x 5 m rooms side by side (x in [-5, 0] and [0, 5], z in [-2.5, 2.5]),
// closed all round, joined by a 1.2 m door gap in the middle wall at z = 0.
inline NavMeshGeometry TwoRooms() {
    NavMeshGeometry g;
    AddFloor(g, -5.0f, 5.0f, -2.5f, 2.5f);
    AddWall(g, -5.0f, -2.5f, 5.0f, -2.5f);
    AddWall(g, -5.0f, 2.5f, 5.0f, 2.5f);
    AddWall(g, -5.0f, -2.5f, -5.0f, 2.5f);
    AddWall(g, 5.0f, -2.5f, 5.0f, 2.5f);
    AddWall(g, 0.0f, -2.5f, 0.0f, -0.6f);
    AddWall(g, 0.0f, 0.6f, 0.0f, 2.5f);
    return g;
}

}  // namespace engine::navtest

namespace engine::navtest {

// One closed 5 x 5 m room on each side of a solid wall at x = 0 (no door).
inline NavMeshGeometry SealedRooms() {
    NavMeshGeometry g;
    AddFloor(g, -5.0f, 5.0f, -2.5f, 2.5f);
    AddWall(g, -5.0f, -2.5f, 5.0f, -2.5f);
    AddWall(g, -5.0f, 2.5f, 5.0f, 2.5f);
    AddWall(g, -5.0f, -2.5f, -5.0f, 2.5f);
    AddWall(g, 5.0f, -2.5f, 5.0f, 2.5f);
    AddWall(g, 0.0f, -2.5f, 0.0f, 2.5f);
    return g;
}

// A 10 x 5 m room with a 1 x 3 m pillar in the middle (x in [-0.5, 0.5], z in [-1.5, 1.5]).
inline NavMeshGeometry RoomWithPillar() {
    NavMeshGeometry g;
    AddFloor(g, -5.0f, 5.0f, -2.5f, 2.5f);
    AddWall(g, -5.0f, -2.5f, 5.0f, -2.5f);
    AddWall(g, -5.0f, 2.5f, 5.0f, 2.5f);
    AddWall(g, -5.0f, -2.5f, -5.0f, 2.5f);
    AddWall(g, 5.0f, -2.5f, 5.0f, 2.5f);
    g.AddBox({0.0f, 1.25f, 0.0f}, {0.5f, 1.25f, 1.5f}, math::Identity(), false);
    return g;
}

// A 40 x 40 m open floor at y = 0.
inline NavMeshGeometry OpenFloor() {
    NavMeshGeometry g;
    AddFloor(g, -20.0f, 20.0f, -20.0f, 20.0f);
    return g;
}

// Ground floor x in [-6, 0] at y = 0, a ramp x in [0, 6] rising to y = 3, and
// an upper floor x in [6, 12] at y = 3; all 4 m wide (z in [-2, 2]).
// The ramp's height at x in [0, 6] is x / 2 (26.6 degrees).
inline NavMeshGeometry RampToUpperFloor() {
    NavMeshGeometry g;
    AddFloor(g, -6.0f, 0.0f, -2.0f, 2.0f, 0.0f);
    AddFloor(g, 6.0f, 12.0f, -2.0f, 2.0f, 3.0f);
    g.AddTriangle({0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, 2.0f}, {6.0f, 3.0f, 2.0f});
    g.AddTriangle({0.0f, 0.0f, -2.0f}, {6.0f, 3.0f, 2.0f}, {6.0f, 3.0f, -2.0f});
    return g;
}

}  // namespace engine::navtest
