// The compile-time choices of the lit surface shader. Each distinct variant
// is its own GL program, compiled the first time a draw needs it and kept
// for the context's life. The number of combinations is bounded (lights by
// type up to MaxLights, 5 patterns, 3 fog modes, unlit, textured); the house
// uses about a dozen. Each linked program holds about 1 MB in a software
// rasteriser, so point lights come in slots of four (PointSlots).
#pragma once

#include <cstdint>
#include <string>

namespace engine::detail {

struct LitVariant {
    static constexpr int MaxLights = 8;  // lights one draw can take

    // Lights shading the draw by type; their sum is at most MaxLights and 0
    // when unlit.
    int directional = 0;
    int point = 0;
    int spot = 0;
    int pattern = 0;  // MaterialPattern as int, 0..4
    int fog = 0;      // 0 off, 1 exponential, 2 exponential squared
    bool unlit = false;
    bool textured = false;

    int Lights() const { return directional + point + spot; }
    // The point-light slots of the program for a draw with `point` point
    // lights and `others` directional and spot lights, when one draw takes
    // at most `cap` lights: the next multiple of four, as far as the cap
    // allows. The unused slots hold black lights, which add exactly nothing;
    // they cost the rasteriser nothing measurable in the house, where most
    // lit pixels have four lights, and save one program per light count.
    static int PointSlots(int point, int others, int cap);
    // A unique number per variant, for the program cache.
    uint32_t Key() const;
    // The fragment shader's full source: version, defines, LitFragmentBody.
    std::string FragmentSource() const;
    // "lit[d0 p3 s1 pattern1 fog1]" and the like, for the driver's messages.
    std::string Name() const;
};

}  // namespace engine::detail
