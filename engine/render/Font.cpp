/*
 * Loads a font face and turns it into glyph bitmaps packed into one atlas, together with the
 * metrics for laying out text. Glyph() looks in the cache held by the Face, then calls
 * Rasterise(), which packs bitmaps left to right in rows ("shelves"). When a glyph finds no room,
 * the atlas and the glyph cache are emptied together and it is tried again. Sizes are clamped
 * before use, so the caches hold only sizes from 1 to 256.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

// The caches live beside the face they were measured from, so replacing the Face in Load() drops
// stale glyphs and line metrics with it.
struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int currentSize = 0;
    std::unordered_map<uint64_t, GlyphInfo> glyphs;
    // Line metrics per pixel size, in pixels.
    std::unordered_map<int, std::pair<float, float>> metrics;

    ~Face() {
        // The face goes first: FT_Done_FreeType also frees the faces its library still holds, so
        // the reverse order would free it twice.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    void SetSize(int px) {
        // currentSize starts at 0, which no clamped size equals, so the first call does set the
        // size.
        if (face && currentSize != px) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
            currentSize = px;
        }
    }
};

namespace {
int ClampSize(int px) { return std::clamp(px, 1, 256); }
// The size takes the low 16 bits, which 256 fits with room to spare: code point 65 at 16 px gives
// 65 * 65536 + 16 = 4259856.
uint64_t Key(char32_t cp, int px) { return (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px); }
}  // namespace

Font::Font() : _face(std::make_unique<Face>()), _atlas(static_cast<size_t>(AtlasSize * AtlasSize), 0) {}
Font::~Font() = default;

std::string Font::DefaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

bool Font::Load(const std::string& path) {
    // Built aside and moved in only on success, so a failed load leaves the previous face and
    // atlas in use.
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
        Log::Error("Font: FreeType could not start; text will not be drawn");
        return false;
    }
    if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
        Log::Error("Font: cannot open '" + path + "'; text will be measured but not drawn");
        return false;
    }
    _face = std::move(face);
    // Must follow the move: the pixels belong to the old face, and the version step makes the
    // renderer upload again.
    ClearAtlas();
    return true;
}

bool Font::IsLoaded() const { return _face && _face->face; }

float Font::LineHeight(int pixelSize) const {
    int px = ClampSize(pixelSize);
    if (!IsLoaded()) return 1.2f * static_cast<float>(px);
    auto it = _face->metrics.find(px);
    if (it != _face->metrics.end()) return it->second.first;
    _face->SetSize(px);
    const FT_Size_Metrics& m = _face->face->size->metrics;
    // FreeType gives these in 1/64 pixel: 1216 means 19 pixels.
    float line = static_cast<float>(m.height) / 64.0f;
    float asc = static_cast<float>(m.ascender) / 64.0f;
    _face->metrics[px] = {line, asc};
    return line;
}

float Font::Ascender(int pixelSize) const {
    int px = ClampSize(pixelSize);
    if (!IsLoaded()) return 0.9f * static_cast<float>(px);
    // Called for its side effect: it fills the metrics entry for px that the next line reads.
    LineHeight(px);
    return _face->metrics[px].second;
}

// The reference stays good while other glyphs are added, since the map does not move its elements.
// It ends when the atlas is cleared or another face is loaded, so don't hold it across calls that
// may do either.
const GlyphInfo& Font::Glyph(char32_t codePoint, int pixelSize) {
    int px = ClampSize(pixelSize);
    uint64_t key = Key(codePoint, px);
    auto it = _face->glyphs.find(key);
    if (it != _face->glyphs.end()) return it->second;
    GlyphInfo info;
    if (!IsLoaded()) {
        info.advance = codePoint == U'\n' ? 0.0f : 0.5f * static_cast<float>(px);
    } else if (!Rasterise(codePoint, px, info)) {
        // The atlas was full: start over and try once more.
        ClearAtlas();
        Rasterise(codePoint, px, info);
    }
    return _face->glyphs.emplace(key, info).first->second;
}

// Returns false only when the atlas has no room. A character that fails to load returns true with
// a blank half-size advance, because clearing the atlas would not help it.
bool Font::Rasterise(char32_t codePoint, int px, GlyphInfo& out) {
    _face->SetSize(px);
    FT_Face f = _face->face;
    if (FT_Load_Char(f, codePoint, FT_LOAD_RENDER) != 0) {
        out = GlyphInfo{};
        out.advance = 0.5f * static_cast<float>(px);
        return true;
    }
    const FT_Bitmap& bmp = f->glyph->bitmap;
    out.advance = static_cast<float>(f->glyph->advance.x) / 64.0f;
    out.width = static_cast<int>(bmp.width);
    out.height = static_cast<int>(bmp.rows);
    out.bearingX = f->glyph->bitmap_left;
    out.bearingY = f->glyph->bitmap_top;
    // A space, for example, has an advance but no pixels; it takes no atlas room and leaves the
    // version alone.
    if (out.width == 0 || out.height == 0) return true;
    // Starts a new shelf when the row is used up: at x = 1000 a glyph 30 wide needs 1031 > 1024.
    // The extra pixel keeps a gap between neighbours, so filtering does not mix them.
    if (_shelfX + out.width + 1 > AtlasSize) {
        _shelfX = 1;
        _shelfY += _shelfHeight + 1;
        _shelfHeight = 0;
    }
    if (_shelfY + out.height + 1 > AtlasSize || out.width + 2 > AtlasSize) {
        if (!_loggedFull) {
            Log::Info("Font: glyph atlas full, starting it over");
            _loggedFull = true;
        }
        return false;
    }
    for (int row = 0; row < out.height; ++row) {
        // Rows are stepped by pitch, not width, as FreeType may pad them.
        const uint8_t* src = bmp.buffer + static_cast<ptrdiff_t>(row) * bmp.pitch;
        uint8_t* dst = &_atlas[static_cast<size_t>((_shelfY + row) * AtlasSize + _shelfX)];
        std::copy(src, src + out.width, dst);
    }
    const float inv = 1.0f / static_cast<float>(AtlasSize);
    out.uvMin = Vec2(static_cast<float>(_shelfX) * inv, static_cast<float>(_shelfY) * inv);
    out.uvMax = Vec2(static_cast<float>(_shelfX + out.width) * inv, static_cast<float>(_shelfY + out.height) * inv);
    _shelfX += out.width + 1;
    _shelfHeight = std::max(_shelfHeight, out.height);
    ++_atlasVersion;
    return true;
}

void Font::ClearAtlas() {
    std::fill(_atlas.begin(), _atlas.end(), 0);
    _face->glyphs.clear();
    _shelfX = 1;
    _shelfY = 1;
    _shelfHeight = 0;
    ++_atlasVersion;
}

}  // namespace engine
