// TextLayout: turns a UTF-8 string in logical order into positioned glyph
// quads inside a box, and measures text for UI layout.
//
// The pipeline, per paragraph ('\n' separates paragraphs):
//  1. bidi: the embedding levels of the logical paragraph (its direction is
//     its first strong letter's; with none, the style's rightToLeft);
//  2. runs: maximal spans of one level, one script and one face (FontStack
//     picks the face per character; neutral characters join the script and
//     face of the letters before them); each run is shaped on its own with
//     its script and direction, with the whole paragraph as context;
//  3. lines: broken in logical order on the shaped widths, after spaces;
//     a word is broken between its clusters only when it alone is wider
//     than the box; spaces at the end of a line take no room;
//  4. each line is reordered for display: its runs are reversed by level
//     (the bidi algorithm's rule L2), a right-to-left run's glyphs already
//     come out of the shaper in visual order.
// Lines are aligned horizontally inside the box by the anchor; the block of
// lines is aligned vertically (upper: first line's top at the box top). Text
// that does not fit vertically overflows the box; nothing is clipped.
//
// Best fit: with style.minFontSize above zero and below fontSize, a text
// that does not fit its box at fontSize (a word would have to break, or the
// lines are taller than the box, or an unwrapped line is wider) is laid out
// at the largest whole pixel size down to minFontSize at which it fits; at
// minFontSize it wraps as it must.
//
// Speed: shaped paragraphs and finished layouts are cached by their inputs,
// so drawing an unchanged text every frame neither reshapes nor re-breaks
// it; only the glyphs' atlas places are looked up again (the atlas may have
// restarted). The caches forget everything when they grow past a bound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Font;
struct FontStack;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
    float fontSize = 24.0f;  // pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;  // multiplies the font's line height
    float minFontSize = 0.0f;  // best fit's smallest size in pixels; 0: no best fit
    // Paragraph direction of text with no strong letter of its own (digits,
    // punctuation): right to left in a right-to-left layout.
    bool rightToLeft = false;
};

struct PlacedGlyph {
    Rect rect;  // screen pixels, bottom-left origin
    Vec2 uvMin{0.0f};
    Vec2 uvMax{0.0f};
    Font* font = nullptr;  // whose atlas the uv refer to
};

class TextLayout {
public:
    // One laid-out line: its logical character range in the decoded text
    // (paragraph breaks included in the indices) and, in visual order from
    // left to right, each glyph's pen x (from the line's left edge, pixels)
    // and the character it came from.
    struct Line {
        size_t start = 0, end = 0;  // [start, end), trailing spaces excluded
        float width = 0.0f;
        std::vector<float> penX;
        std::vector<uint32_t> cluster;
    };
    struct Arrangement {
        int pixelSize = 0;
        bool brokeInsideWord = false;
        std::vector<Line> lines;
    };

    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Width and height in pixels the text takes at style.fontSize when wrapped
    // at `wrapWidth` (0: no wrapping). Height is the number of lines x the
    // line height.
    Vec2 Measure(const FontStack& fonts, std::string_view utf8, const TextStyle& style, float wrapWidth = 0.0f);

    // Appends the glyph quads of `utf8` laid out in `box` to `out`.
    void Layout(const FontStack& fonts, std::string_view utf8, const Rect& box, const TextStyle& style,
                std::vector<PlacedGlyph>& out);

    // The lines and pixel size `utf8` takes in a box of `boxSize` (best fit
    // and wrapping applied as Layout does).
    Arrangement Arrange(const FontStack& fonts, std::string_view utf8, const Vec2& boxSize, const TextStyle& style);

    // Decodes UTF-8; invalid bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view utf8);

private:
    struct Paragraph;
    struct Placed;
    const Paragraph& Shaped(const FontStack& fonts, const std::u32string& text, bool rightToLeft);
    const Placed& Cached(const FontStack& fonts, std::string_view utf8, const Vec2& boxSize, const TextStyle& style);

    std::unordered_map<std::string, std::unique_ptr<Paragraph>> _paragraphs;
    std::unordered_map<std::string, std::unique_ptr<Placed>> _placed;
};

}  // namespace engine
