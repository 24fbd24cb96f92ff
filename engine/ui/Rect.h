// Rect: an axis-aligned rectangle. The UI uses it for rectangles in screen
// pixels (origin at the bottom-left corner of the screen, y growing upwards,
// the same convention as the platform's pointer positions and the renderer's
// overlay), and for texture rectangles in 0..1 (RawImage::uvRect).
#pragma once

#include "engine/math/Math.h"

namespace engine {

struct Rect {
    float x = 0.0f;       // left edge
    float y = 0.0f;       // bottom edge
    float width = 0.0f;
    float height = 0.0f;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Left and bottom edges inclusive, right and top exclusive, so two
    // rectangles that share an edge never both contain a point on it.
    bool Contains(const Vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
