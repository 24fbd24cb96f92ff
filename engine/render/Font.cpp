/*
 * Turns text into glyph ids with HarfBuzz, and glyph ids at a pixel size into coverage with
 * FreeType, packed into one atlas. Both libraries' handles live in Face, beside the caches of
 * glyphs and line metrics. Text goes through Shape first, then glyph by glyph through GlyphById,
 * which calls Rasterise on a cache miss and ClearAtlas when there is no room. Until Load succeeds,
 * measuring falls back to fixed fractions of an em.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

// Holds what belongs to one opened file, so Load can swap it in whole. Font reaches it through a
// pointer, which lets const methods such as LineHeight fill the caches and change the current
// size.
struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_face_t* shapingFace = nullptr;
    hb_font_t* shapingFont = nullptr;  // scaled to the face's units per em
    float unitsPerEm = 1.0f;
    int currentSize = 0;
    std::unordered_map<uint64_t, GlyphInfo> glyphs;
    // Line metrics per pixel size, in pixels.
    std::unordered_map<int, std::pair<float, float>> metrics;

    // FT_Done_FreeType also destroys the faces still open in its library, so the face goes first.
    // The null checks cover a Face that Load gave up on halfway.
    ~Face() {
        if (shapingFont) hb_font_destroy(shapingFont);
        if (shapingFace) hb_face_destroy(shapingFace);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    void SetSize(int px) {
        if (face && currentSize != px) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
            currentSize = px;
        }
    }
};

namespace {
int ClampSize(int px) { return std::clamp(px, 1, 256); }
// The size takes the low 16 bits, which suffice because ClampSize stops at 256: glyph 36 at 20 px
// gives 36 * 65536 + 20 = 2359316.
uint64_t Key(uint32_t glyph, int px) { return (static_cast<uint64_t>(glyph) << 16) | static_cast<uint64_t>(px); }
}  // namespace

Font::Font() : _face(std::make_unique<Face>()) {}
Font::~Font() = default;

std::string Font::DefaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

bool Font::Load(const std::string& path) {
    // Built in a local, so a failure at one of the steps below leaves the current face, path and
    // atlas untouched.
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
        Log::Error("Font: FreeType could not start; text will not be drawn");
        return false;
    }
    if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
        Log::Error("Font: cannot open '" + path + "'; text will be measured but not drawn");
        return false;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        Log::Error("Font: cannot read '" + path + "' for shaping; text will be measured but not drawn");
        return false;
    }
    face->shapingFace = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    face->shapingFont = hb_font_create(face->shapingFace);
    const unsigned upem = hb_face_get_upem(face->shapingFace);
    face->unitsPerEm = static_cast<float>(upem > 0 ? upem : 1000);
    hb_font_set_scale(face->shapingFont, static_cast<int>(upem), static_cast<int>(upem));
    _face = std::move(face);
    _path = path;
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
    // FreeType gives these metrics in 26.6 fixed point, 64 units to the pixel: a height of 1472 is
    // 23 pixels.
    float line = static_cast<float>(m.height) / 64.0f;
    float asc = static_cast<float>(m.ascender) / 64.0f;
    _face->metrics[px] = {line, asc};
    return line;
}

float Font::Ascender(int pixelSize) const {
    int px = ClampSize(pixelSize);
    if (!IsLoaded()) return 0.9f * static_cast<float>(px);
    // Called for its side effect: it makes sure the metrics entry for px exists before it is read.
    LineHeight(px);
    return _face->metrics[px].second;
}

uint32_t Font::GlyphIndex(char32_t codePoint) const {
    if (!IsLoaded()) return static_cast<uint32_t>(codePoint);
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(_face->shapingFont, codePoint, &glyph) ? glyph : 0;
}

bool Font::HasGlyph(char32_t codePoint) const { return !IsLoaded() || GlyphIndex(codePoint) != 0; }

void Font::Shape(const std::u32string& text, size_t start, size_t length, bool rightToLeft, uint32_t script,
                 std::vector<ShapedGlyph>& out) const {
    if (length == 0) return;
    if (!IsLoaded()) {
        // One half-em glyph per character, in visual order.
        for (size_t k = 0; k < length; ++k) {
            const size_t i = rightToLeft ? start + length - 1 - k : start + k;
            out.push_back({static_cast<uint32_t>(text[i]), static_cast<uint32_t>(i), text[i] == U'\n' ? 0.0f : 0.5f, {}});
        }
        return;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole text goes in with the run marked by start and length, so HarfBuzz sees the letters
    // around it and clusters count from the start of text.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(start), static_cast<int>(length));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (script != 0) hb_buffer_set_script(buffer, static_cast<hb_script_t>(script));
    hb_buffer_guess_segment_properties(buffer);  // fills what is still unset (script, language)
    hb_shape(_face->shapingFont, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    // Positions come back in font units, as the shaping font is scaled to units per em: 1024 of
    // 2048 units is 0.5 em, or 10 pixels at size 20.
    const float em = 1.0f / _face->unitsPerEm;
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.glyph = infos[i].codepoint;
        g.cluster = infos[i].cluster;
        g.advance = static_cast<float>(positions[i].x_advance) * em;
        g.offset = Vec2(static_cast<float>(positions[i].x_offset) * em, static_cast<float>(positions[i].y_offset) * em);
        out.push_back(g);
    }
    hb_buffer_destroy(buffer);
}

// The reference points into the glyph cache and dies when ClearAtlas empties it, which a later
// call for another glyph can cause.
const GlyphInfo& Font::GlyphById(uint32_t glyph, int pixelSize) {
    int px = ClampSize(pixelSize);
    uint64_t key = Key(glyph, px);
    auto it = _face->glyphs.find(key);
    if (it != _face->glyphs.end()) return it->second;
    GlyphInfo info;
    if (!IsLoaded()) {
        info.advance = glyph == U'\n' ? 0.0f : 0.5f * static_cast<float>(px);
    } else if (!Rasterise(glyph, px, info)) {
        // The atlas was full: start over and try once more.
        ClearAtlas();
        Rasterise(glyph, px, info);
    }
    // Stored only after the retry, because ClearAtlas would wipe an entry added before it.
    return _face->glyphs.emplace(key, info).first->second;
}

// Returns false only when the atlas has no room, which makes GlyphById clear it and retry. A glyph
// FreeType cannot load returns true with a blank half-em advance, since clearing would not help.
bool Font::Rasterise(uint32_t glyph, int px, GlyphInfo& out) {
    _face->SetSize(px);
    FT_Face f = _face->face;
    // Light hinting keeps the horizontal shapes true to the shaped advances.
    if (FT_Load_Glyph(f, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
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
    if (out.width == 0 || out.height == 0) return true;
    // Glyphs stand side by side on shelves, one empty pixel apart, and a shelf is as tall as its
    // tallest glyph. With _shelfX at 1000, a glyph 30 wide needs 1031 > 1024 and starts a new
    // shelf below.
    if (_shelfX + out.width + 1 > AtlasSize) {
        _shelfX = 1;
        _shelfY += _shelfHeight + 1;
        _shelfHeight = 0;
    }
    // The second test catches a glyph wider than 1022 pixels, which fits no shelf even from x = 1.
    if (_shelfY + out.height + 1 > AtlasSize || out.width + 2 > AtlasSize) {
        if (!_loggedFull) {
            Log::Info("Font: glyph atlas full, starting it over");
            _loggedFull = true;
        }
        return false;
    }
    // The atlas is made with the face's first drawn glyph: most faces of a
    // stack only answer "no glyph here" or measure, and never draw.
    if (_atlas.empty()) _atlas.assign(static_cast<size_t>(AtlasSize * AtlasSize), 0);
    for (int row = 0; row < out.height; ++row) {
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

// Cached glyphs must go with the pixels, or their uv rectangles would show whatever is packed
// there next. Line metrics do not depend on the atlas and stay.
void Font::ClearAtlas() {
    std::fill(_atlas.begin(), _atlas.end(), 0);
    _face->glyphs.clear();
    _shelfX = 1;
    _shelfY = 1;
    _shelfHeight = 0;
    ++_atlasVersion;
}

}  // namespace engine
