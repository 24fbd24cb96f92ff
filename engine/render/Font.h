// Font: one TrueType face through FreeType, rasterised on demand into a
// single-channel glyph atlas that the RenderServer uploads as a texture.
//
// A glyph is rasterised once per (code point, pixel size). When the atlas is
// full it is cleared and refilled (logged once); AtlasVersion() changes
// whenever its pixels do so the renderer knows to upload again.
// Without a loaded face (a missing font file) every glyph has an advance of
// half the pixel size and no bitmap: text lays out and measures plausibly but
// draws nothing. That is the headless and missing-font fallback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct GlyphInfo {
    float advance = 0.0f;  // pixels to the next pen position
    int width = 0;         // bitmap size in pixels
    int height = 0;
    int bearingX = 0;  // from the pen to the bitmap's left edge
    int bearingY = 0;  // from the baseline up to the bitmap's top edge
    Vec2 uvMin{0.0f};  // atlas coordinates, v = 0 at the atlas's first row
    Vec2 uvMax{0.0f};
};

class Font {
public:
    static constexpr int AtlasSize = 1024;

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans from the system's font directory.
    static std::string DefaultPath();

    // Opens a face. On failure logs one error naming the file and keeps the
    // fallback metrics; returns false.
    bool Load(const std::string& path);
    bool IsLoaded() const;

    // The glyph of `codePoint` at `pixelSize` (clamped to 1..256).
    const GlyphInfo& Glyph(char32_t codePoint, int pixelSize);
    // Distance between baselines, and from the top of a line to its baseline.
    float LineHeight(int pixelSize) const;
    float Ascender(int pixelSize) const;

    const std::vector<uint8_t>& AtlasPixels() const { return _atlas; }
    uint64_t AtlasVersion() const { return _atlasVersion; }

private:
    struct Face;
    bool Rasterise(char32_t codePoint, int pixelSize, GlyphInfo& out);
    void ClearAtlas();

    std::unique_ptr<Face> _face;
    std::vector<uint8_t> _atlas;
    uint64_t _atlasVersion = 1;
    int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
    bool _loggedFull = false;
};

}  // namespace engine
