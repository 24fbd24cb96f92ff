// The house's building blocks: ids per world copy, primitive boxes, walls
// with doorways, the palette, and the plan's fixed heights. Shared by the
// House*.cpp files; the plan itself is described at the top of House.cpp.
#pragma once

#include <string>
#include <vector>

#include "Generators.h"

namespace scenegen::house {

// Storey floor heights (the top of each floor slab).
inline constexpr float kBasement = -3.0f;
inline constexpr float kGround = 0.0f;
inline constexpr float kUpper = 3.0f;
inline constexpr float kSlab = 0.2f;        // floor slab thickness (the slab below a floor is its ceiling)
inline constexpr float kStorey = 3.0f;      // floor to floor
inline constexpr float kWall = 0.2f;        // wall thickness
inline constexpr float kDoorHeight = 2.2f;  // doorway clear height
inline constexpr float kDoorWidth = 1.3f;   // doorway clear width: well over 2 x agent radius + 0.2 m

// A colour with a surface pattern.
struct Paint {
    Json color;
    const char* pattern = "None";
    float patternScale = 1.0f;
};

namespace paint {
Paint Wallpaper();       // faded green wallpaper
Paint WallpaperRed();    // dark red wallpaper (bedrooms)
Paint Plaster();         // dirty plaster
Paint Brick();           // basement brick
Paint Tiles();           // kitchen and bathroom tiles
Paint Floorboards();     // wooden floor
Paint DarkWood();        // furniture
Paint LightWood();       // furniture, shelves
Paint Concrete();        // garage, basement floor
Paint Metal();           // metal parts
Paint Fabric(float r, float g, float b);
Paint Plain(float r, float g, float b, const char* pattern = "None");
}  // namespace paint

// Builds the ids of one world copy: copy 0 keeps the plain ids the other
// modules and the tests know, copies 1.. get a suffix so every id stays
// unique in the file.
class Ids {
public:
    explicit Ids(int copy) : _copy(copy) {}
    std::string operator()(const std::string& base) const {
        return _copy == 0 ? base : base + "_c" + std::to_string(_copy);
    }
    Json R(const std::string& base) const { return Ref((*this)(base)); }
    Json R(const std::string& base, const std::string& component) const { return Ref((*this)(base), component); }
    int Copy() const { return _copy; }

private:
    int _copy;
};

// A box of `size` centred at `center`: rendered, and solid unless `solid` is false.
Obj Box(const std::string& id, const std::string& name, V3 center, V3 size, const Paint& paint, bool solid = true);
// The same, rotated about its centre (Euler degrees).
Obj RotatedBox(const std::string& id, const std::string& name, V3 center, V3 size, V3 rotation, const Paint& paint,
               bool solid = true);
// A primitive mesh (Sphere, Cylinder, Capsule) without a collider.
Obj Shape(const std::string& id, const std::string& name, const char* mesh, V3 center, V3 scale, const Paint& paint);

// An opening in a wall, along the wall's own axis.
struct Opening {
    float center;  // along the wall
    float width;
    float height = kDoorHeight;  // from the wall's foot
    float sill = 0.0f;           // windows start above the floor
};

// A wall along X at `z` from x0 to x1, or along Z at `x` from z0 to z1, from
// `y0` up `height` metres, with openings cut out (lintels and sills kept).
// Segments are named `prefix`-n.
std::vector<Obj> WallAlongX(const std::string& prefix, float z, float x0, float x1, float y0, float height,
                            const Paint& paint, std::vector<Opening> openings = {});
std::vector<Obj> WallAlongZ(const std::string& prefix, float x, float z0, float z1, float y0, float height,
                            const Paint& paint, std::vector<Opening> openings = {});

// A rectangle of floor slab (top at `top`) from (x0, z0) to (x1, z1).
Obj Slab(const std::string& id, float x0, float z0, float x1, float z1, float top, const Paint& paint);

// A straight flight of stairs from (x0..x1, z0) at `bottom` rising towards +Z
// (or -Z when `dir` is -1) to `top`: visual steps and one smooth ramp collider
// under their noses, so the player and the navmesh climb it the same way.
Obj Stairs(const std::string& id, float x0, float x1, float z0, float bottom, float top, int dir, const Paint& paint);

// A point light hung under a ceiling: a dim warm bulb with a small lamp shade.
Obj CeilingLamp(const std::string& id, V3 position, float intensity, float range, Json color);

}  // namespace scenegen::house
