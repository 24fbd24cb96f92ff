// Bitmap: RGBA8 pixels with the top row first, as read back from a frame, and
// PNG output for screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Bitmap {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at column x, row y counted from the top. Out of range: black.
    Color Pixel(int x, int y) const;
    // Whether two pixels differ anywhere (an image that is not one flat colour).
    bool IsUniform() const;

    // Writes a PNG; logs an error naming the path and returns false on failure.
    // `newFile`: never replaces anything and never follows a link: if `path`
    // exists (as anything), "-2", "-3"... is added before the extension.
    // Otherwise the file is written where it is named (the user's own path).
    bool WritePng(const std::string& path, bool newFile = false) const;
};

}  // namespace engine
