/*
 * Turns UTF-8 text into glyphs placed inside a box. A string is decoded and cut at line feeds;
 * each paragraph gets bidi levels, scripts and faces and is shaped once with advances in ems, so
 * trying another pixel size only multiplies. Cached then breaks lines at falling pixel sizes until
 * the text fits, reorders each line's runs for display and aligns the block. Arrange, Measure and
 * Layout all read that one result, so what is measured and what is drawn come from the same steps.
 * Paragraphs and finished layouts are kept in two maps, keyed by the font stack's address and the
 * text among other things.
 */
#include "engine/render/TextLayout.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/FontLibrary.h"

namespace engine {

// A shaped paragraph: size-independent (advances in ems).
struct TextLayout::Paragraph {
    // The unit of shaping: neighbouring characters of one level, script and face. Runs are stored
    // in logical order and cover the paragraph without gaps; only the glyphs inside a run are in
    // visual order.
    struct Run {
        size_t start = 0, end = 0;  // logical characters [start, end)
        int level = 0;              // bidi embedding level (odd: right to left)
        Font* font = nullptr;       // null: characters no face has (left out)
        std::vector<ShapedGlyph> glyphs;  // visual order
    };
    std::u32string text;
    int baseLevel = 0;
    std::vector<Run> runs;
    // In ems. The other characters of a cluster hold 0, so summing any logical range that starts
    // and ends at cluster starts gives its width.
    std::vector<float> advance;       // per character: its cluster's advance on the cluster's first character
    std::vector<char> clusterStart;   // a line may break before this character
};

// A finished layout relative to its box's bottom-left corner.
struct TextLayout::Placed {
    struct Glyph {
        Font* font;
        uint32_t id;
        Vec2 pen;  // pixels from the box's bottom-left to the glyph's origin on its baseline
    };
    Arrangement arrangement;
    std::vector<Glyph> glyphs;
};

namespace {

constexpr size_t kCacheBound = 2048;

// Halves round away from zero (12.5 gives 13), and a zero or negative size becomes 1.
int PixelSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), 1, 256); }

// These end a word and are trimmed from line ends. U+200B allows a break without showing a gap;
// the no-break space U+00A0 is absent, so it holds its neighbours on one line.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u200B'; }

bool IsNeutralScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Invisible characters that shape to nothing: they stay with their neighbours' face.
bool IsIgnorable(char32_t c) {
    // The control category takes in the tab, so a tab borrows a neighbour's face and is not
    // reported as missing.
    const hb_unicode_general_category_t cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return cat == HB_UNICODE_GENERAL_CATEGORY_FORMAT || cat == HB_UNICODE_GENERAL_CATEGORY_CONTROL;
}

// The set outlives the call, so a character is logged once however many paragraphs contain it.
void ReportMissing(char32_t c) {
    static std::set<char32_t> reported;
    if (!reported.insert(c).second) return;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    Log::Info(std::string("Text: no installed font has a glyph for ") + code + "; it is left out");
}

// The characters' raw bytes with an explicit length, so a zero character does not cut the key
// short.
std::string Utf32Key(const std::u32string& s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(char32_t));
}

// Lines of one paragraph at a pixel size: logical ranges, trailing spaces excluded.
struct BrokenLines {
    std::vector<std::pair<size_t, size_t>> ranges;
    // In pixels, one for each entry of ranges.
    std::vector<float> widths;
    // Makes the best-fit search in Cached try a smaller size.
    bool brokeInsideWord = false;
};

}  // namespace

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;

// Malformed input never fails: a bad byte becomes U+FFFD and decoding resumes at the very next
// byte, so a good character after a broken sequence survives. The result can be shorter than the
// input, and all later indices count decoded characters, not bytes.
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
        // A stray continuation byte leaves extra at -1, and a sequence cut off by the end of the
        // string fails here before any byte past the end is read.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = (cc >> 6) == 0x2;
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC, the euro sign.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        if (cp != 0xFEFF) out.push_back(cp);  // zero-width no-break spaces draw nothing
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

const TextLayout::Paragraph& TextLayout::Shaped(const FontStack& fonts, const std::u32string& text, bool rightToLeft) {
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "%p|%d|", static_cast<const void*>(&fonts), rightToLeft ? 1 : 0);
    std::string key = prefix + Utf32Key(text);
    if (auto it = _paragraphs.find(key); it != _paragraphs.end()) return *it->second;
    if (_paragraphs.size() >= kCacheBound) _paragraphs.clear();

    auto p = std::make_unique<Paragraph>();
    p->text = text;
    const size_t n = text.size();
    p->advance.assign(n, 0.0f);
    p->clusterStart.assign(n, 0);

    // 1. Embedding levels of the logical paragraph.
    std::vector<FriBidiLevel> levels(n, 0);
    // Weak directions: the first strongly directional character decides, and the caller's flag
    // counts only where there is none, as in a line of digits.
    FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_WLTR;
    if (n > 0) {
        const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
        std::vector<FriBidiCharType> types(n);
        std::vector<FriBidiBracketType> brackets(n);
        fribidi_get_bidi_types(chars, static_cast<FriBidiStrIndex>(n), types.data());
        fribidi_get_bracket_types(chars, static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n),
                                                 &direction, levels.data())) {
            // Without resolved levels the whole paragraph is treated as running one way.
            std::fill(levels.begin(), levels.end(), rightToLeft ? 1 : 0);
        }
    }
    p->baseLevel = FRIBIDI_IS_RTL(direction) ? 1 : 0;

    // 2. Script per character; neutral ones take the script before them
    // (leading ones the first script after them).
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    // The raw scripts are kept beside the resolved ones because face choice still needs to know
    // which characters were neutral. Resolving keeps punctuation in its neighbours' run: an
    // opening bracket before Latin letters counts as Latin.
    std::vector<hb_script_t> raw(n), script(n);
    for (size_t i = 0; i < n; ++i) raw[i] = hb_unicode_script(unicode, text[i]);
    hb_script_t current = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < n; ++i) {
        if (!IsNeutralScript(raw[i])) {
            current = raw[i];
            break;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (!IsNeutralScript(raw[i])) current = raw[i];
        script[i] = current;
    }

    // Face per character, from its script's chain.
    std::vector<Font*> face(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        Font* previous = i > 0 ? face[i - 1] : nullptr;
        const char32_t c = text[i];
        if (IsIgnorable(c)) {
            face[i] = previous;  // fixed below for leading ones
            continue;
        }
        // A space or comma stays on the face before it when that face has it, so the run is not
        // cut there and then resumed.
        if (IsNeutralScript(raw[i]) && previous && previous->HasGlyph(c)) {
            face[i] = previous;
            continue;
        }
        for (Font* f : fonts.ChainFor(static_cast<uint32_t>(script[i]))) {
            if (f->HasGlyph(c)) {
                face[i] = f;
                break;
            }
        }
        if (!face[i]) ReportMissing(c);
    }
    // Goes backwards so that several leading invisible characters fill from the right, each
    // finding its neighbour's face already settled. It also serves those following a character no
    // face has; with no face on either side the primary one is used.
    for (size_t i = n; i-- > 0;) {
        if (!face[i] && IsIgnorable(text[i])) face[i] = i + 1 < n && face[i + 1] ? face[i + 1] : &fonts.Primary();
    }

    // Runs of one level, script and face, each shaped on its own.
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        while (end < n && levels[end] == levels[start] && script[end] == script[start] && face[end] == face[start])
            ++end;
        Paragraph::Run run;
        run.start = start;
        run.end = end;
        run.level = levels[start];
        run.font = face[start];
        if (run.font) {
            // The script is still neutral here only when the paragraph has no character of a
            // definite script.
            const hb_script_t s = IsNeutralScript(script[start]) ? HB_SCRIPT_INVALID : script[start];
            // Shape gets the whole paragraph and a range, and the clusters it returns are used as
            // indices into the paragraph, not into the run.
            run.font->Shape(text, start, end - start, (run.level & 1) != 0, static_cast<uint32_t>(s), run.glyphs);
            for (const ShapedGlyph& g : run.glyphs) {
                if (g.cluster < n) {
                    // Glyphs of one cluster add up on its first character. A ligature over
                    // characters 4 to 6 with advance 0.9 gives advance[4] = 0.9, leaves 5 and 6 at
                    // 0, and marks only 4 as a place to break.
                    p->advance[g.cluster] += g.advance;
                    p->clusterStart[g.cluster] = 1;
                }
            }
        } else {
            // These characters have no width or glyphs, but a line may still break at them.
            for (size_t i = start; i < end; ++i) p->clusterStart[i] = 1;
        }
        p->runs.push_back(std::move(run));
        start = end;
    }
    return *(_paragraphs[std::move(key)] = std::move(p));
}

namespace {

// Greedy breaking, one word and its following spaces at a time. With 10 pixels a character and a
// wrap width of 65, "aaa bb cccc" reaches 70 after the second space; the last word would make 110,
// so the line ends as [0, 6), 60 wide, and "cccc" starts the next.
BrokenLines Break(const std::u32string& text, const std::vector<float>& advance, const std::vector<char>& clusterStart,
                  float px, float wrapWidth) {
    BrokenLines out;
    const size_t n = text.size();
    auto width = [&](size_t a, size_t b) {
        float w = 0.0f;
        for (size_t i = a; i < b; ++i) w += advance[i];
        return w * px;
    };
    // Trimming can leave an empty range, which is still pushed: a blank paragraph must take up a
    // line.
    auto push = [&](size_t a, size_t b) {
        while (b > a && IsSpace(text[b - 1])) --b;
        out.ranges.emplace_back(a, b);
        out.widths.push_back(width(a, b));
    };
    if (wrapWidth <= 0.0f) {
        push(0, n);
        return out;
    }
    // A little slack so that a text measured to fit a box still fits it.
    const float limit = wrapWidth + 0.01f;
    size_t lineStart = 0;
    float lineWidth = 0.0f;  // [lineStart, i), trailing spaces included
    size_t i = 0;
    while (i < n) {
        size_t j = i;
        while (j < n && !IsSpace(text[j])) ++j;
        size_t k = j;
        while (k < n && IsSpace(text[k])) ++k;
        const float word = width(i, j);
        // The spaces already counted lie inside the line if the word joins it, so they belong in
        // this sum. The first test keeps a line's first word from pushing an empty line before
        // itself.
        if (i > lineStart && lineWidth + word > limit) {
            push(lineStart, i);
            lineStart = i;
            lineWidth = 0.0f;
        }
        if (i == lineStart && word > limit) {
            // The word alone is wider than the box: break it between clusters.
            size_t cut = i;
            float w = 0.0f;
            for (size_t c = i; c < j; ++c) {
                const float a = advance[c] * px;
                // Requiring c > cut puts at least one cluster on each line, even one wider than
                // the box. With 10 pixels a character and a width of 25, a five-character word is
                // cut at 2 and 4.
                if (clusterStart[c] && c > cut && w + a > limit) {
                    push(cut, c);
                    out.brokeInsideWord = true;
                    cut = c;
                    w = 0.0f;
                }
                w += a;
            }
            // The rest of the word stays open, so following words can join it on the same line.
            lineStart = cut;
            lineWidth = w;
        } else {
            lineWidth += word;
        }
        lineWidth += width(j, k);
        i = k;
    }
    // The last line is still open when the loop ends; for empty text this gives the one empty
    // line.
    push(lineStart, n);
    return out;
}

}  // namespace

// Returns the finished layout, computing it on a miss only. Positions are relative to the box's
// corner and the key holds the box's size but not its place, so text that merely moves is not laid
// out again.
const TextLayout::Placed& TextLayout::Cached(const FontStack& fonts, std::string_view utf8, const Vec2& boxSize,
                                             const TextStyle& style) {
    char prefix[160];
    std::snprintf(prefix, sizeof prefix, "%p|%g|%g|%d|%d|%g|%g|%d|%g|%g|", static_cast<const void*>(&fonts),
                  style.fontSize, style.minFontSize, static_cast<int>(style.alignment), style.wrap ? 1 : 0,
                  style.lineSpacing, 0.0, style.rightToLeft ? 1 : 0, boxSize.x, boxSize.y);
    std::string key = prefix;
    key.append(utf8);
    if (auto it = _placed.find(key); it != _placed.end()) return *it->second;
    if (_placed.size() >= kCacheBound) _placed.clear();

    auto placed = std::make_unique<Placed>();
    const std::u32string text = DecodeUtf8(utf8);

    // Paragraphs, shaped once whatever the size.
    std::vector<const Paragraph*> paragraphs;
    std::vector<size_t> offsets;
    // Each line feed starts a new paragraph, so "a\n\nb" gives three, the middle one empty, and an
    // empty string gives one.
    for (size_t start = 0;;) {
        const size_t nl = text.find(U'\n', start);
        const size_t end = nl == std::u32string::npos ? text.size() : nl;
        paragraphs.push_back(&Shaped(fonts, text.substr(start, end - start), style.rightToLeft));
        // Turns paragraph indices back into indices of the whole decoded text for Line.
        offsets.push_back(start);
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }

    // Best fit: the largest size at which nothing has to give.
    const int largest = PixelSize(style.fontSize);
    // Without a minimum both ends are equal and the loop below runs once; min also covers a
    // minimum above the font size.
    const int smallest = style.minFontSize > 0.0f ? std::min(largest, PixelSize(style.minFontSize)) : largest;
    const float wrapWidth = style.wrap ? boxSize.x : 0.0f;
    int px = largest;
    std::vector<BrokenLines> broken;
    for (;; --px) {
        broken.clear();
        bool split = false;
        float widest = 0.0f;
        size_t count = 0;
        for (const Paragraph* p : paragraphs) {
            broken.push_back(Break(p->text, p->advance, p->clusterStart, static_cast<float>(px), wrapWidth));
            split = split || broken.back().brokeInsideWord;
            for (float w : broken.back().widths) widest = std::max(widest, w);
            count += broken.back().ranges.size();
        }
        // The smallest size is taken whether or not it fits, so the loop ends and the text may
        // overflow. With sizes 20 and 12, it tries 20, 19 and so on, and 12 unconditionally.
        if (px <= smallest) break;
        const float height = static_cast<float>(count) * fonts.Primary().LineHeight(px) * style.lineSpacing;
        // A box height or width of zero or less sets no bound. Wrapped text is judged by split
        // rather than by its widest line.
        const bool fits = !split && (boxSize.y <= 0.0f || height <= boxSize.y + 0.5f) &&
                          (style.wrap || boxSize.x <= 0.0f || widest <= boxSize.x + 0.5f);
        if (fits) break;
    }
    Arrangement& arrangement = placed->arrangement;
    arrangement.pixelSize = px;

    // Each line reordered for display.
    const float scale = static_cast<float>(px);
    struct Piece {
        const Paragraph::Run* run;
        int level;
    };
    std::vector<std::vector<Placed::Glyph>> lineGlyphs;
    for (size_t pi = 0; pi < paragraphs.size(); ++pi) {
        const Paragraph& p = *paragraphs[pi];
        arrangement.brokeInsideWord = arrangement.brokeInsideWord || broken[pi].brokeInsideWord;
        for (size_t li = 0; li < broken[pi].ranges.size(); ++li) {
            const auto [a, b] = broken[pi].ranges[li];
            std::vector<Piece> pieces;
            for (const Paragraph::Run& run : p.runs) {
                // A run that crosses a line break gives a piece to both lines; the cluster test
                // further down picks each line's glyphs.
                if (run.start < b && run.end > a) pieces.push_back({&run, run.level});
            }
            int highest = 0, lowestOdd = 255;
            for (const Piece& piece : pieces) {
                highest = std::max(highest, piece.level);
                if (piece.level & 1) lowestOdd = std::min(lowestOdd, piece.level);
            }
            // From the highest level to the lowest odd one, every stretch at or above that level
            // is reversed. Levels 0 1 2 1 for A B C D change nothing at 2 and give A D C B at 1.
            // Glyphs inside a run are already in visual order, so only whole pieces move. With no
            // odd level, 255 keeps the loop from running.
            for (int level = highest; level >= lowestOdd && level > 0; --level) {
                for (size_t i = 0; i < pieces.size();) {
                    if (pieces[i].level < level) {
                        ++i;
                        continue;
                    }
                    size_t j = i;
                    while (j < pieces.size() && pieces[j].level >= level) ++j;
                    std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                                 pieces.begin() + static_cast<std::ptrdiff_t>(j));
                    i = j;
                }
            }
            Line line;
            line.start = offsets[pi] + a;
            line.end = offsets[pi] + b;
            std::vector<Placed::Glyph> glyphs;
            float pen = 0.0f;
            for (const Piece& piece : pieces) {
                for (const ShapedGlyph& g : piece.run->glyphs) {
                    // Also drops the trailing spaces that Break left out of the range, so they do
                    // not shift centred or right-aligned lines.
                    if (g.cluster < a || g.cluster >= b) continue;
                    // The pen before this glyph, from the line's left edge and without the glyph's
                    // own offset; penX and cluster run in step, in visual order.
                    line.penX.push_back(pen);
                    line.cluster.push_back(static_cast<uint32_t>(offsets[pi] + g.cluster));
                    glyphs.push_back({piece.run->font, g.glyph, Vec2(pen + g.offset.x * scale, g.offset.y * scale)});
                    pen += g.advance * scale;
                }
            }
            line.width = pen;
            arrangement.lines.push_back(std::move(line));
            lineGlyphs.push_back(std::move(glyphs));
        }
    }

    // Alignment inside the box.
    Font& primary = fonts.Primary();
    const float lineHeight = primary.LineHeight(px) * style.lineSpacing;
    const float blockHeight = static_cast<float>(arrangement.lines.size()) * lineHeight;
    // Relies on the alignment values running row by row, three to a row: 5 gives column 2 and row
    // 1, the middle right.
    const int anchor = static_cast<int>(style.alignment);
    const int column = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // Y points up from the box's bottom. In a box 100 high, a block of 40 has its top at 100, 70
    // or 40. A block taller than the box spills out below, on both sides or above, in that order.
    const float top = row == 0 ? boxSize.y : row == 1 ? (boxSize.y + blockHeight) * 0.5f : blockHeight;
    float baseline = top - primary.Ascender(px);
    for (size_t li = 0; li < arrangement.lines.size(); ++li) {
        const float width = arrangement.lines[li].width;
        const float x = column == 0 ? 0.0f : column == 1 ? (boxSize.x - width) * 0.5f : boxSize.x - width;
        for (Placed::Glyph g : lineGlyphs[li]) {
            g.pen += Vec2(x, baseline);
            placed->glyphs.push_back(g);
        }
        baseline -= lineHeight;
    }
    return *(_placed[std::move(key)] = std::move(placed));
}

// Hands out a copy, which stays valid when the cache is emptied later.
TextLayout::Arrangement TextLayout::Arrange(const FontStack& fonts, std::string_view utf8, const Vec2& boxSize,
                                            const TextStyle& style) {
    return Cached(fonts, utf8, boxSize, style).arrangement;
}

// Clearing the minimum size measures at the full font size, and the zero height sets no bound.
// wrapWidth matters only if the style wraps. Empty text measures zero, although its layout would
// hold one empty line.
Vec2 TextLayout::Measure(const FontStack& fonts, std::string_view utf8, const TextStyle& style, float wrapWidth) {
    if (utf8.empty()) return Vec2(0.0f);
    TextStyle plain = style;
    plain.minFontSize = 0.0f;
    const Arrangement& a = Cached(fonts, utf8, Vec2(wrapWidth, 0.0f), plain).arrangement;
    float width = 0.0f;
    for (const Line& line : a.lines) width = std::max(width, line.width);
    return Vec2(width, static_cast<float>(a.lines.size()) * fonts.Primary().LineHeight(a.pixelSize) * style.lineSpacing);
}

// Appends to out without clearing it, so several texts can gather in one list.
void TextLayout::Layout(const FontStack& fonts, std::string_view utf8, const Rect& box, const TextStyle& style,
                        std::vector<PlacedGlyph>& out) {
    if (utf8.empty()) return;
    const Placed& placed = Cached(fonts, utf8, box.Size(), style);
    const int px = placed.arrangement.pixelSize;
    for (const Placed::Glyph& pg : placed.glyphs) {
        const GlyphInfo g = pg.font->GlyphById(pg.id, px);  // a copy: the atlas may restart on a later glyph
        // Glyphs without a picture, such as spaces, have already moved the pen during layout and
        // need no quad.
        if (g.width <= 0 || g.height <= 0) continue;
        PlacedGlyph glyph;
        // The box's position is added before rounding, so each glyph's origin lands on a whole
        // pixel wherever the box lies.
        const float x = std::round(box.x + pg.pen.x), y = std::round(box.y + pg.pen.y);
        // bearingY is the picture's top above the baseline and the rectangle starts at its bottom:
        // a bearing of 12 and a height of 15 start it 3 pixels below the baseline.
        glyph.rect = {x + static_cast<float>(g.bearingX), y + static_cast<float>(g.bearingY - g.height),
                      static_cast<float>(g.width), static_cast<float>(g.height)};
        glyph.uvMin = g.uvMin;
        glyph.uvMax = g.uvMax;
        glyph.font = pg.font;
        out.push_back(glyph);
    }
}

}  // namespace engine
