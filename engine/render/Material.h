// Material: how a surface looks. A colour, an emission added after lighting,
// an optional texture and an optional procedural pattern drawn by the shader.
//
// Patterns are computed from the world position projected on the surface's
// dominant axis, `patternScale` repeats per metre, so a long wall and a small
// box show the same plank or tile size:
//   Wood      planks with grain, along the surface's longer axis
//   Wallpaper vertical stripes with a small motif
//   Tiles     square tiles with dark grout lines
//   Metal     brushed streaks and a stronger highlight
// A texture multiplies the colour and is tiled by `textureTiling` over the
// mesh's UVs. Unlit materials ignore lights and ambient (fog still covers
// them), for glowing screens and lamps.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

enum class MaterialPattern { None, Wood, Wallpaper, Tiles, Metal };

// A texture made by the RenderServer (CreateTexture / LoadTexture); 0 is none.
using TextureId = uint32_t;

struct Material {
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};  // rgb added to the lit colour
    TextureId texture = 0;
    Vec2 textureTiling{1.0f, 1.0f};
    MaterialPattern pattern = MaterialPattern::None;
    float patternScale = 1.0f;
    // Surface shininess 0..1 (metal defaults high in the shader).
    float smoothness = 0.1f;
    bool unlit = false;

    bool operator==(const Material&) const = default;
};

}  // namespace engine
