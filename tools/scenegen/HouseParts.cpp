#include "HouseParts.h"

#include <algorithm>
#include <cmath>

namespace scenegen::house {

namespace paint {
Paint Wallpaper() { return {Color(0.36f, 0.42f, 0.33f), "Wallpaper", 1.5f}; }
Paint WallpaperRed() { return {Color(0.42f, 0.22f, 0.22f), "Wallpaper", 1.5f}; }
Paint Plaster() { return {Color(0.55f, 0.52f, 0.47f), "None"}; }
Paint Brick() { return {Color(0.45f, 0.28f, 0.22f), "Tiles", 3.0f}; }
Paint Tiles() { return {Color(0.62f, 0.64f, 0.60f), "Tiles", 3.0f}; }
Paint Floorboards() { return {Color(0.40f, 0.29f, 0.20f), "Wood", 1.0f}; }
Paint DarkWood() { return {Color(0.30f, 0.20f, 0.13f), "Wood", 2.0f}; }
Paint LightWood() { return {Color(0.55f, 0.42f, 0.28f), "Wood", 2.0f}; }
Paint Concrete() { return {Color(0.40f, 0.40f, 0.38f), "None"}; }
Paint Metal() { return {Color(0.50f, 0.52f, 0.55f), "Metal", 2.0f}; }
Paint Fabric(float r, float g, float b) { return {Color(r, g, b), "None"}; }
// Paint keeps the bare pointer, so `pattern` must outlive the Paint; string literals do.
Paint Plain(float r, float g, float b, const char* pattern) { return {Color(r, g, b), pattern}; }
}  // namespace paint

namespace {

Json Renderer(const char* mesh, const Paint& paint) {
    Json f{{"mesh", mesh}, {"color", paint.color}};
    // Compared as text, since equal literals need not share an address. For "None" both pattern
    // keys are left out, so patternScale has no effect; `pattern` must not be null.
    if (std::string(paint.pattern) != "None") {
        f["pattern"] = paint.pattern;
        f["patternScale"] = paint.patternScale;
    }
    return f;
}

}  // namespace

Obj Box(const std::string& id, const std::string& name, V3 center, V3 size, const Paint& paint, bool solid) {
    Obj o(id, name);
    o.Pos(center).Scale(size).Add("MeshRenderer", Renderer("Box", paint));
    if (solid) o.Add("BoxCollider");
    return o;
}

Obj RotatedBox(const std::string& id, const std::string& name, V3 center, V3 size, V3 rotation, const Paint& paint,
               bool solid) {
    Obj o = Box(id, name, center, size, paint, solid);
    o.Rot(rotation);
    return o;
}

Obj Shape(const std::string& id, const std::string& name, const char* mesh, V3 center, V3 scale, const Paint& paint) {
    Obj o(id, name);
    o.Pos(center).Scale(scale).Add("MeshRenderer", Renderer(mesh, paint));
    return o;
}

namespace {

// Cuts the openings out of a wall running from a to b along its axis; `place`
// makes a box from (along0, along1, y0, y1).
template <typename Place>
std::vector<Obj> CutWall(float a, float b, float y0, float height, std::vector<Opening> openings, Place place) {
    // The sweep only moves forward, so callers may list openings in any order.
    std::sort(openings.begin(), openings.end(), [](const Opening& l, const Opening& r) { return l.center < r.center; });
    std::vector<Obj> out;
    float at = a;
    const float top = y0 + height;
    for (const Opening& o : openings) {
        const float o0 = o.center - o.width / 2, o1 = o.center + o.width / 2;
        // The 1 cm tolerance here and below drops slivers left by rounding or by an opening flush
        // with an end.
        if (o0 > at + 0.01f) out.push_back(place(at, o0, y0, top));
        // Height counts from the sill: a window with sill 0.95 and height 1.1 has its head 2.05
        // above the wall's foot.
        const float head = y0 + o.sill + o.height;
        if (head < top - 0.01f) out.push_back(place(o0, o1, head, top));
        if (o.sill > 0.01f) out.push_back(place(o0, o1, y0, y0 + o.sill));
        at = o1;
    }
    if (b > at + 0.01f) out.push_back(place(at, b, y0, top));
    return out;
}

}  // namespace

std::vector<Obj> WallAlongX(const std::string& prefix, float z, float x0, float x1, float y0, float height,
                            const Paint& paint, std::vector<Opening> openings) {
    // Captured by reference, so the count survives CutWall copying the callback. Numbers follow
    // creation order: adding an opening can shift the ids of later pieces.
    int n = 0;
    return CutWall(x0, x1, y0, height, std::move(openings), [&](float a, float b, float lo, float hi) {
        return Box(prefix + "_" + std::to_string(n++), "Wall", {(a + b) / 2, (lo + hi) / 2, z}, {b - a, hi - lo, kWall},
                   paint);
    });
}

std::vector<Obj> WallAlongZ(const std::string& prefix, float x, float z0, float z1, float y0, float height,
                            const Paint& paint, std::vector<Opening> openings) {
    int n = 0;
    return CutWall(z0, z1, y0, height, std::move(openings), [&](float a, float b, float lo, float hi) {
        return Box(prefix + "_" + std::to_string(n++), "Wall", {x, (lo + hi) / 2, (a + b) / 2}, {kWall, hi - lo, b - a},
                   paint);
    });
}

Obj Slab(const std::string& id, float x0, float z0, float x1, float z1, float top, const Paint& paint) {
    // The box hangs below `top`: for 3.0 it spans 2.8 to 3.0, meeting walls that stop one slab
    // short of the storey. Needs x0 < x1 and z0 < z1 for positive sizes.
    return Box(id, "Floor", {(x0 + x1) / 2, top - kSlab / 2, (z0 + z1) / 2}, {x1 - x0, kSlab, z1 - z0}, paint);
}

Obj Stairs(const std::string& id, float x0, float x1, float z0, float bottom, float top, int dir, const Paint& paint) {
    constexpr float rise = 0.2f, run = 0.3f;
    const int steps = int(std::round(std::abs(top - bottom) / rise));
    const float sign = top > bottom ? 1.0f : -1.0f;  // climbing along dir, or going down
    Obj stairs(id, "Stairs");
    const float width = x1 - x0, cx = (x0 + x1) / 2;
    for (int i = 0; i < steps; ++i) {
        // Step i spans run i along the flight; its tread is at bottom + (i+1) rise (climbing).
        const float zc = z0 + dir * run * (i + 0.5f);
        const float tread = sign > 0 ? bottom + rise * (i + 1) : bottom - rise * i;
        const float base = sign > 0 ? bottom : top;
        stairs.Child(Box(id + "_step" + std::to_string(i), "Step", {cx, (base + tread) / 2, zc},
                         {width, tread - base, run}, paint, false));
    }
    // The ramp: from the foot of the flight to its head, along the step noses.
    const float length = run * steps;
    const float drop = top - bottom;
    const float slope = std::atan2(drop, length);
    const float hyp = std::sqrt(length * length + drop * drop);
    constexpr float thick = 0.1f;
    // The treads stand 0 to one rise above the line from the foot to the head
    // of the flight; the ramp's top face runs half a rise above that line.
    // Its centre sits half the thickness below the face.
    const float midY = (bottom + top) / 2 + rise / 2 - thick / 2 * std::cos(slope);
    const float midZ = z0 + dir * length / 2 + dir * thick / 2 * std::sin(slope);
    const float angle = -dir * slope * 180.0f / 3.14159265f;
    Obj ramp(id + "_ramp", "Ramp");
    ramp.Pos({cx, midY, midZ}).Rot({angle, 0, 0}).Scale({width, thick, hyp}).Add("BoxCollider");
    stairs.Child(std::move(ramp));
    // The steps are drawn solid down to the lower floor but only the ramp
    // collides, which leaves a room-high hollow under the flight's high end:
    // a player or the enemy would walk into the staircase there. A block
    // fills it up to kUnderside, below the ramp wherever it covers, so no one
    // stands under a flight lower than his height.
    constexpr float kUnderside = 1.5f;
    const float rise3 = std::abs(drop);
    if (rise3 > kUnderside + 0.2f) {
        const float low = std::min(bottom, top);
        // The flight's high end, and how far back from it the ramp stays above the block.
        const float highZ = sign > 0 ? z0 + dir * length : z0;
        const float span = length * (rise3 - kUnderside - 0.1f) / rise3;
        const float towardLow = sign > 0 ? -float(dir) : float(dir);
        Obj under(id + "_underside", "Underside");
        under.Pos({cx, low + kUnderside / 2, highZ + towardLow * span / 2})
            .Scale({width, kUnderside, span})
            .Add("BoxCollider");
        stairs.Child(std::move(under));
    }
    return stairs;
}

Obj CeilingLamp(const std::string& id, V3 position, float intensity, float range, Json color) {
    Obj lamp(id, "Lamp");
    lamp.Pos(position).Add("Light", {{"type", "Point"}, {"color", color}, {"intensity", intensity}, {"range", range}});
    Obj shade(id + "_shade", "Shade");
    // Child positions are relative to the lamp, so the light sits at the bulb's centre with the
    // shade just above.
    shade.Pos({0, 0.12f, 0}).Scale({0.35f, 0.12f, 0.35f})
        .Add("MeshRenderer", {{"mesh", "Cylinder"}, {"color", Color(0.25f, 0.22f, 0.18f)}});
    Obj bulb(id + "_bulb", "Bulb");
    bulb.Scale({0.12f, 0.12f, 0.12f})
        .Add("MeshRenderer", {{"mesh", "Sphere"}, {"color", Color(1.0f, 0.85f, 0.55f)},
                              {"emission", Color(0.9f, 0.7f, 0.4f)}, {"unlit", true}});
    lamp.Child(std::move(shade)).Child(std::move(bulb));
    return lamp;
}

}  // namespace scenegen::house
