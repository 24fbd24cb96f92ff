/*
 * Turns UTF-8 text into lines and then into glyph quads, using the Font for each glyph's size and
 * advance. Measure and Layout share one path: round the font size to whole pixels, decode, then
 * break into lines. For the same style and width they therefore agree on the line breaks.
 * Coordinates have y pointing up, so lines are placed from the top downwards by subtracting the
 * line height.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"

namespace engine {
namespace {

// Rounds to the nearest whole pixel and keeps it within 1 to 256: 24.4 gives 24, 0.2 gives 1.
int PixelSize(const TextStyle& style) { return std::clamp(static_cast<int>(std::lround(style.fontSize)), 1, 256); }

float Advance(Font& font, const std::u32string& s, size_t from, size_t to, int px) {
    float w = 0.0f;
    for (size_t i = from; i < to; ++i) w += font.Glyph(s[i], px).advance;
    return w;
}

}  // namespace

// The lead byte tells how many bytes follow, and each of those adds six bits. E2 82 AC starts with
// 2, becomes 0x82, then 0x20AC, the euro sign.
std::u32string TextLayout::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = -1;
        char32_t cp = 0;
        if (c < 0x80) {
            extra = 0, cp = c;
        } else if ((c >> 5) == 0x6) {
            extra = 1, cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            extra = 2, cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            extra = 3, cp = c & 0x07;
        }
        // The last following byte must lie inside the string: a three-byte sequence at index 4
        // needs a size of at least 7. An unknown lead byte leaves `extra` at -1 and fails here
        // first.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = (cc >> 6) == 0x2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips one byte only, so a valid character right after a bad byte is kept. E2 82 cut
            // off at the end gives two U+FFFD.
            ++i;
            continue;
        }
        if (cp != 0xFEFF) out.push_back(cp);  // zero-width fillers left by shaping
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Returns at least one line, even for empty text, and a final '\n' adds an empty line: "a\n" gives
// "a" and "".
std::vector<std::u32string> TextLayout::BreakLines(Font& font, const std::u32string& text, int px,
                                                   float wrapWidth) {
    std::vector<std::u32string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find(U'\n', start);
        std::u32string para = text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        if (wrapWidth <= 0.0f) {
            lines.push_back(para);
        } else {
            // Greedy: take words while they fit; break over-long words by character.
            std::u32string line;
            float lineWidth = 0.0f;
            size_t i = 0;
            const float space = font.Glyph(U' ', px).advance;
            // The bound includes para.size(), so an empty paragraph or a trailing space still
            // yields one last, empty word.
            while (i <= para.size()) {
                size_t end = para.find(U' ', i);
                if (end == std::u32string::npos) end = para.size();
                std::u32string word = para.substr(i, end - i);
                float w = Advance(font, word, 0, word.size(), px);
                // With a wrap width of 100, a line of 60, a space of 5 and a word of 30 need 95
                // and fit; a further word of 20 needs 120 and starts a new line.
                float needed = line.empty() ? w : lineWidth + space + w;
                if (needed <= wrapWidth || (line.empty() && word.empty())) {
                    // The space is added only between words, so spaces at the start of a paragraph
                    // are dropped.
                    if (!line.empty()) line.push_back(U' ');
                    line += word;
                    lineWidth = needed;
                } else if (!line.empty() && w <= wrapWidth) {
                    lines.push_back(line);
                    line = word;
                    lineWidth = w;
                } else {
                    if (!line.empty()) {
                        lines.push_back(line);
                        line.clear();
                        lineWidth = 0.0f;
                    }
                    for (char32_t c : word) {
                        float cw = font.Glyph(c, px).advance;
                        // An empty line takes its first character whatever its width; otherwise a
                        // glyph wider than the wrap width would push out empty lines. The word's
                        // tail stays in `line`, so the next word can join it.
                        if (!line.empty() && lineWidth + cw > wrapWidth) {
                            lines.push_back(line);
                            line.clear();
                            lineWidth = 0.0f;
                        }
                        line.push_back(c);
                        lineWidth += cw;
                    }
                }
                i = end + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

Vec2 TextLayout::Measure(Font& font, std::string_view utf8, const TextStyle& style, float wrapWidth) {
    // Empty text takes no height at all, although BreakLines would count one line.
    if (utf8.empty()) return Vec2(0.0f);
    const int px = PixelSize(style);
    auto lines = BreakLines(font, DecodeUtf8(utf8), px, style.wrap ? wrapWidth : 0.0f);
    float width = 0.0f;
    for (const auto& line : lines) width = std::max(width, Advance(font, line, 0, line.size(), px));
    float height = static_cast<float>(lines.size()) * font.LineHeight(px) * style.lineSpacing;
    return Vec2(width, height);
}

void TextLayout::Layout(Font& font, std::string_view utf8, const Rect& box, const TextStyle& style,
                        std::vector<PlacedGlyph>& out) {
    if (utf8.empty()) return;
    const int px = PixelSize(style);
    auto lines = BreakLines(font, DecodeUtf8(utf8), px, style.wrap ? box.width : 0.0f);
    const float lineHeight = font.LineHeight(px) * style.lineSpacing;
    const float blockHeight = static_cast<float>(lines.size()) * lineHeight;
    const int a = static_cast<int>(style.alignment);
    // LowerCenter is 7, giving column 1 and row 2.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // For a box from y 100 to 150 and a block 30 high, the top is 150 for upper, 140 for middle
    // (10 free on both sides) and 130 for lower.
    float top = row == 0 ? box.YMax() : row == 1 ? box.y + (box.height + blockHeight) * 0.5f : box.y + blockHeight;
    float baseline = top - font.Ascender(px);
    for (const auto& line : lines) {
        float width = Advance(font, line, 0, line.size(), px);
        float pen = column == 0 ? box.x : column == 1 ? box.x + (box.width - width) * 0.5f : box.XMax() - width;
        pen = std::round(pen);
        // Only the copy is rounded; `baseline` keeps its fraction, so rounding errors do not add
        // up over many lines.
        float base = std::round(baseline);
        for (char32_t c : line) {
            GlyphInfo g = font.Glyph(c, px);  // a copy: the atlas may restart on a later glyph
            // Glyphs without a bitmap, such as a space, get no quad but still move the pen.
            if (g.width > 0 && g.height > 0) {
                PlacedGlyph pg;
                // The rect starts at its bottom edge: a bearing of 12 and a height of 15 put it 3
                // pixels below the baseline.
                pg.rect = {pen + static_cast<float>(g.bearingX), base + static_cast<float>(g.bearingY - g.height),
                           static_cast<float>(g.width), static_cast<float>(g.height)};
                pg.uvMin = g.uvMin;
                pg.uvMax = g.uvMax;
                out.push_back(pg);
            }
            pen += g.advance;
        }
        baseline -= lineHeight;
    }
}

}  // namespace engine
