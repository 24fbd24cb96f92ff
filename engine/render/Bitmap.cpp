/*
 * Reads single pixels, tests for a flat image and writes PNG files. All three rely on rgba holding
 * width * height * 4 bytes, since Empty() looks only at the dimensions.
 */
#include "engine/render/Bitmap.h"

#include <stb_image_write.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

Color Bitmap::Pixel(int x, int y) const {
    // Out of range gives alpha 0 as well as black.
    if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
    const uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// True when every pixel equals the first, alpha included; an empty bitmap counts as uniform.
bool Bitmap::IsUniform() const {
    if (Empty()) return true;
    const auto* px = reinterpret_cast<const uint32_t*>(rgba.data());
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    return std::all_of(px, px + n, [first = px[0]](uint32_t v) { return v == first; });
}

bool Bitmap::WritePng(const std::string& path) const {
    if (Empty()) {
        Log::Error("Screenshot: nothing to write to '" + path + "' (no frame drawn)");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("Screenshot: cannot write '" + path + "'");
        return false;
    }
    Log::Info("Screenshot: wrote " + path);
    return true;
}

}  // namespace engine
