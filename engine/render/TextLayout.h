// TextLayout: turns a UTF-8 string into positioned glyph quads inside a box,
// and measures text for UI layout.
//
// Lines break at '\n'; with wrapping on and a box width above zero, words
// (split at spaces) that would cross the right edge move to the next line,
// and a single word wider than the box is broken between characters. Lines
// are aligned horizontally inside the box by the anchor; the block of lines
// is aligned vertically (upper: first line's top at the box top). Text that
// does not fit vertically overflows the box; nothing is clipped.
// Strings are drawn in the order given: right-to-left text arrives already
// reordered for display by the localization service.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Font;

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
};

struct PlacedGlyph {
    Rect rect;  // screen pixels, bottom-left origin
    Vec2 uvMin{0.0f};
    Vec2 uvMax{0.0f};
};

class TextLayout {
public:
    // Width and height in pixels the text takes when wrapped at `wrapWidth`
    // (0: no wrapping). Height is the number of lines x the line height.
    static Vec2 Measure(Font& font, std::string_view utf8, const TextStyle& style, float wrapWidth = 0.0f);

    // Appends the glyph quads of `utf8` laid out in `box` to `out`.
    static void Layout(Font& font, std::string_view utf8, const Rect& box, const TextStyle& style,
                       std::vector<PlacedGlyph>& out);

    // Decodes UTF-8; invalid bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view utf8);

    // The lines `utf8` breaks into at `wrapWidth` (0: only at '\n').
    static std::vector<std::u32string> BreakLines(Font& font, const std::u32string& text, int pixelSize,
                                                  float wrapWidth);
};

}  // namespace engine
