// Font: one OpenType/TrueType face. HarfBuzz shapes runs of text with it
// (kerning, joined Arabic forms, marks placed on their letters); FreeType
// rasterises its glyphs, by glyph id, into a single-channel atlas that the
// RenderServer uploads as a texture.
//
// A glyph is rasterised once per (glyph id, pixel size). When the atlas is
// full it is cleared and refilled (logged once); AtlasVersion() changes
// whenever its pixels do so the renderer knows to upload again.
// Shaping works in font units, so a shaped run serves every pixel size: its
// advances and offsets are in ems (multiply by the pixel size).
// Without a loaded face (a missing font file) every character is its own
// glyph with an advance of half an em and no bitmap: text lays out and
// measures plausibly but draws nothing. That is the headless and missing-font
// fallback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct GlyphInfo {
    float advance = 0.0f;  // pixels to the next pen position (unshaped)
    int width = 0;         // bitmap size in pixels
    int height = 0;
    int bearingX = 0;  // from the pen to the bitmap's left edge
    int bearingY = 0;  // from the baseline up to the bitmap's top edge
    Vec2 uvMin{0.0f};  // atlas coordinates, v = 0 at the atlas's first row
    Vec2 uvMax{0.0f};
};

// One glyph of a shaped run, in ems.
struct ShapedGlyph {
    uint32_t glyph = 0;    // glyph id in the font that shaped it
    uint32_t cluster = 0;  // index of the first character it came from
    float advance = 0.0f;  // pen advance, kerning included
    Vec2 offset{0.0f};     // from the pen to where the glyph is drawn (marks), y up
};

class Font {
public:
    static constexpr int AtlasSize = 1024;

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans from the system's font directory (the last fallback).
    static std::string DefaultPath();

    // Opens a face. On failure logs one error naming the file and keeps the
    // fallback metrics; returns false.
    bool Load(const std::string& path);
    bool IsLoaded() const;
    const std::string& Path() const { return _path; }

    // The face's glyph for a character, 0 when it has none. Without a face,
    // the character itself.
    uint32_t GlyphIndex(char32_t codePoint) const;
    bool HasGlyph(char32_t codePoint) const;

    // Shapes text[start, start + length) as one run of one script and
    // direction, with the rest of `text` as context (joining across the
    // run's ends). `script` is an ISO 15924 tag such as 'Arab' (0: let the
    // shaper guess). Appends the run's glyphs to `out` in visual order (for
    // right-to-left runs the last character's glyph comes first); clusters
    // index into `text`.
    void Shape(const std::u32string& text, size_t start, size_t length, bool rightToLeft, uint32_t script,
               std::vector<ShapedGlyph>& out) const;

    // The glyph with id `glyph` at `pixelSize` (clamped to 1..256), rasterised
    // into the atlas on first use.
    const GlyphInfo& GlyphById(uint32_t glyph, int pixelSize);
    // The same for the face's glyph of a character (unshaped).
    const GlyphInfo& Glyph(char32_t codePoint, int pixelSize) { return GlyphById(GlyphIndex(codePoint), pixelSize); }
    // Distance between baselines, and from the top of a line to its baseline.
    float LineHeight(int pixelSize) const;
    float Ascender(int pixelSize) const;

    // AtlasSize x AtlasSize coverage values, row by row; empty until the
    // first glyph with pixels is rasterised (nothing to upload before).
    const std::vector<uint8_t>& AtlasPixels() const { return _atlas; }
    uint64_t AtlasVersion() const { return _atlasVersion; }

private:
    struct Face;
    bool Rasterise(uint32_t glyph, int pixelSize, GlyphInfo& out);
    void ClearAtlas();

    std::unique_ptr<Face> _face;
    std::string _path;
    std::vector<uint8_t> _atlas;
    uint64_t _atlasVersion = 1;
    int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
    bool _loggedFull = false;
};

}  // namespace engine
