// PixelRect: an axis-aligned rectangle in screen pixels.
//
// Screen pixels have their origin at the bottom-left corner of the window and
// y growing upwards, everywhere in the renderer and the platform (2D overlay
// quads, text boxes, pointer positions, the safe area).
#pragma once

#include "engine/math/Math.h"

namespace engine {

struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    bool Contains(const Vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace engine
