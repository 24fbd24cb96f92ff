/*
 * Covers text layout from decoded characters to placed glyphs, and beside it the glyph atlas and
 * the draw order of overlay items. Most tests go through one TextLayout and read its result in one
 * of three forms: Measure for the size, Arrange for lines with their clusters and pen positions,
 * and Layout for glyph rectangles. Tests that need real glyphs share one font library and skip
 * themselves when no suitable face is installed. Since installed faces differ, results are mostly
 * compared with one another or with the font's own line height, not with fixed pixel values. The y
 * axis points up, so a lower line has a smaller y.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OverlayList.h"

namespace engine {
namespace {

// The static is built on the first call and then shared by the tests in this process, so whatever
// the library holds carries over from one test to the next.
FontLibrary& Library() {
    static FontLibrary library;
    return library;
}
const FontStack& Ui() { return Library().Stack(""); }

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the helper while the test ran on.
#define REQUIRE_FONT() \
    if (!Ui().Primary().IsLoaded()) GTEST_SKIP() << "no UI font is installed"
// The first face in the Arabic list speaks for the rest: if it has U+0628, the letter beh, the
// Arabic tests run. The list must hold at least one face for front() to be valid.
#define REQUIRE_ARABIC() \
    if (!Ui().arabic.front()->HasGlyph(U'\u0628')) GTEST_SKIP() << "no Arabic font is installed"

TEST(TextLayoutTest, DecodesUtf8AndReplacesBadBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Bad input costs one U+FFFD per byte here: the lone FF gives one, and the two bytes E2 82,
    // which start a three-byte sequence, give two. The literal "a\xFF" "b" is split because b is a
    // hex digit and would otherwise be read as part of the escape.
    const Case cases[] = {
        {"abc", U"abc"},
        {"d\xC3\xA9j\xC3\xA0", U"d\u00E9j\u00E0"},        // déjà
        {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", U"\u0633\u0644\u0627\u0645"},  // Arabic
        {"\xF0\x9F\x94\x91", U"\U0001F511"},
        {"a\xFF" "b", U"a\uFFFDb"},
        {"\xE2\x82", U"\uFFFD\uFFFD"},                     // truncated sequence
        {"\xEF\xBB\xBFx", U"x"},                           // U+FEFF fillers dropped
    };
    for (const Case& c : cases) EXPECT_EQ(TextLayout::DecodeUtf8(c.in), c.out) << c.in;
}

TEST(TextLayoutTest, MeasureGrowsWithTextAndWrapping) {
    REQUIRE_FONT();
    TextLayout layout;
    Font& f = Ui().Primary();
    TextStyle style;
    style.fontSize = 20;
    Vec2 shortSize = layout.Measure(Ui(), "Door", style);
    Vec2 longSize = layout.Measure(Ui(), "Door is locked", style);
    EXPECT_GT(shortSize.x, 20.0f);
    EXPECT_GT(longSize.x, shortSize.x);
    // Height comes from the font's line height and not from the letters, so the comparison can be
    // exact: one line is one LineHeight, and two lines further down are exactly two.
    EXPECT_FLOAT_EQ(shortSize.y, f.LineHeight(20));
    // Thirty pixels more than "Door" leaves room for the first word but not for the whole text, so
    // at least one break is forced.
    Vec2 wrapped = layout.Measure(Ui(), "Door is locked", style, shortSize.x + 30.0f);
    EXPECT_LT(wrapped.x, longSize.x);
    EXPECT_GE(wrapped.y, 2.0f * f.LineHeight(20));
    Vec2 twoLines = layout.Measure(Ui(), "a\nb", style);
    EXPECT_FLOAT_EQ(twoLines.y, 2.0f * f.LineHeight(20));
    // With wrapping off the width limit has no effect: a limit of 10 gives the same width as no
    // limit at all.
    style.wrap = false;
    EXPECT_FLOAT_EQ(layout.Measure(Ui(), "Door is locked", style, 10.0f).x, longSize.x);
    // Empty text has no size in either direction; it does not count as one empty line.
    EXPECT_EQ(layout.Measure(Ui(), "", style), Vec2(0.0f));
}

// The logical text of each laid-out line.
std::vector<std::u32string> LineTexts(const TextLayout::Arrangement& a, const std::u32string& text) {
    std::vector<std::u32string> out;
    // start and end index decoded characters, with end exclusive, so text must be the UTF-32 form
    // of the string that was arranged and not its UTF-8 bytes.
    for (const auto& line : a.lines) out.push_back(text.substr(line.start, line.end - line.start));
    return out;
}

TEST(TextLayoutTest, LinesBreakAtSpacesAndInsideAWordOnlyWhenItAloneIsTooWide) {
    REQUIRE_FONT();
    TextLayout layout;
    TextStyle style;
    style.fontSize = 20;
    // Taking the width from the font keeps the first case valid for whichever face is installed.
    // The 2 pixels added to it are slack, so that rounding cannot push "is" to the next line.
    const float door = layout.Measure(Ui(), "Door is", style).x;
    struct Case {
        std::string text;
        float width;
        std::vector<std::u32string> lines;
        bool brokeInsideWord;
    };
    const Case cases[] = {
        {"Door is locked", door + 2.0f, {U"Door is", U"locked"}, false},
        {"Door is locked", 2000.0f, {U"Door is locked"}, false},
        {"Door   is", 1.0f, {U"Door", U"is"}, true},  // spaces at a line's end take no room
        {"a\n\nb", 2000.0f, {U"a", U"", U"b"}, false},
    };
    for (const Case& c : cases) {
        // The box height of 0 cuts nothing off: "a\n\nb" still has to give three lines, the middle
        // one empty.
        const auto a = layout.Arrange(Ui(), c.text, {c.width, 0.0f}, style);
        const std::u32string text = TextLayout::DecodeUtf8(c.text);
        // At a width of 1 not even one letter fits, so the words split between characters and the
        // lines depend on that. Such a case checks just the brokeInsideWord flag.
        if (c.width > 1.0f) {
            EXPECT_EQ(LineTexts(a, text), c.lines) << c.text << " at " << c.width;
        }
        EXPECT_EQ(a.brokeInsideWord, c.brokeInsideWord) << c.text;
    }
    // A word wider than the box breaks between characters and loses none.
    const auto a = layout.Arrange(Ui(), "WWWWWWWWWW", {50.0f, 0.0f}, style);
    EXPECT_GT(a.lines.size(), 2u);
    std::u32string joined;
    for (const auto& l : LineTexts(a, U"WWWWWWWWWW")) joined += l;
    EXPECT_EQ(joined, U"WWWWWWWWWW");
    // The half pixel above the box width allows for rounding in the summed advances.
    for (const auto& l : a.lines) EXPECT_LE(l.width, 50.5f);
}

TEST(TextLayoutTest, AlignmentPlacesTheBlockInsideTheBox) {
    REQUIRE_FONT();
    TextLayout layout;
    // The four numbers are x, y, width and height, so the box runs from 100 to 400 across and from
    // 100 to 300 up, with its centre at (250, 200).
    const Rect box{100, 100, 300, 200};
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 left/lower, 1 centre, 2 right/upper
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 2},   {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 0},  {TextAnchor::UpperCenter, 1, 2},
                          {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::LowerLeft, 0, 0}};
    for (const Case& c : cases) {
        TextStyle style;
        style.alignment = c.anchor;
        std::vector<PlacedGlyph> glyphs;
        layout.Layout(Ui(), "Hid", box, style, glyphs);
        // One glyph per letter is assumed below, and front() and back() need a non-empty list, so
        // a wrong count must end the test here.
        ASSERT_EQ(glyphs.size(), 3u);
        float left = glyphs.front().rect.x, right = glyphs.back().rect.XMax();
        float bottom = 1e9f, top = -1e9f;
        for (const auto& g : glyphs) bottom = std::min(bottom, g.rect.y), top = std::max(top, g.rect.YMax());
        const float cx = (left + right) / 2, cy = (bottom + top) / 2;
        // The three entries are the block's centre when it touches the left edge, sits in the
        // middle, or touches the right edge. For the middle that is 100 + 300 / 2 = 250, whatever
        // the block's width.
        const float expectedX[] = {box.x + (right - left) / 2, box.x + box.width / 2, box.XMax() - (right - left) / 2};
        EXPECT_NEAR(cx, expectedX[c.column], 4.0f) << static_cast<int>(c.anchor);
        const float expectedY[] = {box.y + (top - bottom) / 2, box.y + box.height / 2, box.YMax() - (top - bottom) / 2};
        // The vertical tolerance is wider, 10 against 4, because the glyph rectangles span the
        // letters themselves and not the whole line height.
        EXPECT_NEAR(cy, expectedY[c.row], 10.0f) << static_cast<int>(c.anchor);
    }
}

TEST(TextLayoutTest, KernedPairIsCloserThanItsLettersApart) {
    REQUIRE_FONT();
    TextLayout layout;
    TextStyle style;
    style.fontSize = 40;
    for (const char* pair : {"AV", "To", "VA"}) {
        const std::string s = pair;
        const float together = layout.Measure(Ui(), s, style).x;
        // Measured alone, a letter has no neighbour to be kerned with, so the sum is the pair's
        // width without kerning. At 40 pixels the kerned pair must save more than one pixel.
        const float apart = layout.Measure(Ui(), s.substr(0, 1), style).x + layout.Measure(Ui(), s.substr(1), style).x;
        EXPECT_LT(together, apart - 1.0f) << pair;
    }
}

TEST(TextLayoutTest, ArabicMarkSitsOverItsLetter) {
    REQUIRE_ARABIC();
    TextLayout layout;
    TextStyle style;
    style.fontSize = 60;
    style.alignment = TextAnchor::MiddleCenter;
    // "يُصغي": the damma belongs on the first letter, the rightmost one.
    std::vector<PlacedGlyph> glyphs;
    layout.Layout(Ui(), "\u064A\u064F\u0635\u063A\u064A", {0, 0, 600, 200}, style, glyphs);
    ASSERT_EQ(glyphs.size(), 5u) << "four joined letters and the mark";
    // The mark is the glyph standing highest above the baseline.
    auto mark = std::max_element(glyphs.begin(), glyphs.end(),
                                 [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.rect.y < b.rect.y; });
    const PlacedGlyph* base = nullptr;
    // The word runs right to left, so once the mark is set aside its first letter is the glyph
    // that reaches furthest right. Comparing addresses works because the iterator and the loop
    // walk the same vector.
    for (const PlacedGlyph& g : glyphs)
        if (&g != &*mark && (!base || g.rect.XMax() > base->rect.XMax())) base = &g;
    const float markCentre = mark->rect.x + mark->rect.width / 2;
    EXPECT_GT(markCentre, base->rect.x);
    EXPECT_LT(markCentre, base->rect.XMax());
    EXPECT_GT(mark->rect.YMax(), base->rect.YMax() - 2.0f) << "over the letter, not beside it";
}

TEST(TextLayoutTest, WrappedArabicSentenceReadsFromItsFirstLine) {
    REQUIRE_ARABIC();
    TextLayout layout;
    TextStyle style;
    style.fontSize = 30;
    const std::string sentence = "واحد اثنان ثلاثة أربعة";
    const float width = layout.Measure(Ui(), sentence, style).x;
    // A little over half the full width holds two of the four words but not three, which gives two
    // lines of two words.
    const auto a = layout.Arrange(Ui(), sentence, {width * 0.55f, 0.0f}, style);
    const std::u32string text = TextLayout::DecodeUtf8(sentence);
    ASSERT_EQ(LineTexts(a, text), (std::vector<std::u32string>{U"واحد اثنان", U"ثلاثة أربعة"}));
    // Each line reads right to left: its first character's glyph is rightmost.
    for (const auto& line : a.lines) {
        // cluster gives, for each glyph, the index of the character it came from. Searching for
        // line.start therefore finds the glyph of the line's first character, wherever it was
        // placed.
        const auto first = std::find(line.cluster.begin(), line.cluster.end(), line.start);
        ASSERT_NE(first, line.cluster.end());
        const float x = line.penX[static_cast<size_t>(first - line.cluster.begin())];
        // Exact comparison of floats is fine here, because x is itself one of the values the
        // maximum is taken from.
        EXPECT_EQ(x, *std::max_element(line.penX.begin(), line.penX.end()));
    }
}

TEST(TextLayoutTest, MixedDirectionLinesComeOutInReadingOrder) {
    REQUIRE_ARABIC();
    TextLayout layout;
    TextStyle style;
    style.fontSize = 30;
    struct Case {
        std::string text;
        bool rightToLeftLayout;
        // Logical character ranges [first, last] that must appear from left to right.
        std::vector<std::pair<size_t, size_t>> leftToRight;
    };
    // The indices count decoded characters, and the spaces between ranges are left out. In "الغرفة
    // 12" the letters are 0 to 5, the space is 6 and the digits are 7 and 8: both digits stand
    // left of the letters, yet 7 stays left of 8.
    const Case cases[] = {
        {"Lives left 2", false, {{0, 4}, {6, 9}, {11, 11}}},
        {"Осталось жизней 2", false, {{0, 7}, {9, 14}, {16, 16}}},
        {"الأرواح المتبقية 2", true, {{17, 17}, {8, 15}, {0, 6}}},
        {"الأرواح المتبقية 2", false, {{17, 17}, {8, 15}, {0, 6}}},  // the Arabic letters set the direction
        {"الغرفة 12", true, {{7, 7}, {8, 8}, {0, 5}}},                  // numbers read left to right
        {"اضغط E للفتح", true, {{7, 11}, {5, 5}, {0, 3}}},
        {"Press E to open", true, {{0, 4}, {6, 6}, {8, 9}, {11, 14}}},  // Latin in an Arabic layout
        {"12 (3)", true, {{3, 5}, {0, 1}}},   // nothing strong: the layout's direction
        {"12 (3)", false, {{0, 1}, {3, 5}}},
    };
    for (const Case& c : cases) {
        style.rightToLeft = c.rightToLeftLayout;
        // A width of 0 sets no limit, so texts of several words stay on one line.
        const auto a = layout.Arrange(Ui(), c.text, {0.0f, 0.0f}, style);
        ASSERT_EQ(a.lines.size(), 1u);
        const auto& line = a.lines[0];
        // Gives the smallest and largest pen position among the glyphs of a character range. The
        // range must hold at least one character that has a glyph: otherwise the start values 1e9
        // and -1e9 come back, and these count as in order on either side.
        auto span = [&](std::pair<size_t, size_t> r) {
            float lo = 1e9f, hi = -1e9f;
            for (size_t i = 0; i < line.cluster.size(); ++i) {
                if (line.cluster[i] < r.first || line.cluster[i] > r.second) continue;
                lo = std::min(lo, line.penX[i]);
                hi = std::max(hi, line.penX[i]);
            }
            return std::make_pair(lo, hi);
        };
        // Comparing neighbours is enough, since the order of the remaining pairs follows from
        // theirs.
        for (size_t k = 0; k + 1 < c.leftToRight.size(); ++k) {
            EXPECT_LT(span(c.leftToRight[k]).second, span(c.leftToRight[k + 1]).first)
                << c.text << ": range " << k << " lies left of range " << k + 1;
        }
    }
}

TEST(TextLayoutTest, BestFitShrinksBeforeAWordBreaks) {
    REQUIRE_FONT();
    TextLayout layout;
    TextStyle style;
    style.fontSize = 28;
    style.minFontSize = 16;
    const std::string word = "Чувствительность";
    TextStyle plain = style;
    plain.minFontSize = 0;
    // A minimum size of 0 turns best fit off, so this is the word's full width at size 28. The
    // boxes below are fractions of it.
    const float wide = layout.Measure(Ui(), word, plain).x;
    const float line = Ui().Primary().LineHeight(28);
    struct Case {
        std::string text;
        Vec2 box;
        float minSize;
        int pixelSize;  // 0: below 28 and above the minimum
        size_t lines;  // 0: several
        bool brokeInsideWord;
    };
    // The boxes are one line high at size 28. At 0.8 of the width the word needs about 28 * 0.8 =
    // 22 pixels, which is above the minimum of 16, so it shrinks and stays whole. At 0.3 it would
    // need about 8, so it stops at 16 and breaks.
    const Case cases[] = {
        {word, {wide + 4, line}, 16, 28, 1, false},           // fits: keeps its size
        {word, {wide * 0.8f, line}, 16, 0, 1, false},         // shrinks to one line
        {word, {wide * 0.3f, line}, 16, 16, 0, true},         // even the minimum is too wide: it breaks
        {word, {wide * 0.8f, line}, 0, 28, 2, true},          // no best fit: it breaks at once
        {"Громкость рекламы", {wide, line}, 16, 0, 1, false},  // two words: one line, not two
    };
    for (const Case& c : cases) {
        style.minFontSize = c.minSize;
        const auto a = layout.Arrange(Ui(), c.text, c.box, style);
        if (c.pixelSize) {
            EXPECT_EQ(a.pixelSize, c.pixelSize) << c.text << " in " << c.box.x;
        } else {
            EXPECT_LT(a.pixelSize, 28) << c.text << " in " << c.box.x;
            EXPECT_GT(a.pixelSize, c.minSize) << c.text << " in " << c.box.x;
        }
        if (c.lines == 0) EXPECT_GE(a.lines.size(), 2u) << c.text << " in " << c.box.x;
        else EXPECT_EQ(a.lines.size(), c.lines) << c.text << " in " << c.box.x;
        EXPECT_EQ(a.brokeInsideWord, c.brokeInsideWord) << c.text << " in " << c.box.x;
        for (const auto& l : a.lines) EXPECT_LE(l.width, c.box.x + 0.5f) << c.text;
    }
}

TEST(TextLayoutTest, CharactersFallBackThroughTheChainAndMissingOnesAreLeftOut) {
    REQUIRE_FONT();
    TextLayout layout;
    TextStyle style;
    style.fontSize = 30;
    LogCapture log;
    struct Case {
        std::string text;
        size_t glyphs;
        char32_t fallback;  // drawn from a face that has it, not as a box
    };
    // The second text has three characters but yields two glyphs: the one without a face is
    // dropped, and no box takes its place.
    const Case cases[] = {
        {"a\u2620b", 3, U'\u2620'},  // the skull only DejaVu has
        {"a\uE000b", 2, U'a'},        // a private-use character no face has
        {"\u0628a", 2, U'\u0628'},    // Arabic in a Latin text: from the Arabic face
    };
    for (const Case& c : cases) {
        std::vector<PlacedGlyph> glyphs;
        layout.Layout(Ui(), c.text, {0, 0, 500, 100}, style, glyphs);
        EXPECT_EQ(glyphs.size(), c.glyphs) << c.text;
        // This looks at the faces used and not at single glyphs: at least one placed glyph must
        // come from a face that covers the fallback character.
        EXPECT_TRUE(std::any_of(glyphs.begin(), glyphs.end(),
                                [&](const PlacedGlyph& g) { return g.font->HasGlyph(c.fallback); }))
            << c.text;
        EXPECT_NE(glyphs.front().font, nullptr);
    }
    std::vector<PlacedGlyph> again;
    layout.Layout(Ui(), "x\uE000", {0, 0, 500, 100}, style, again);
    // U+E000 has now been laid out in two different texts and is still reported once, so the
    // warning follows the character and not the text.
    EXPECT_EQ(log.Count("Text: no installed font has a glyph for U+E000; it is left out"), 1);
}

TEST(TextLayoutTest, LayoutFollowsTheBoxAndTheTextNotAStaleCache) {
    REQUIRE_FONT();
    TextLayout layout;
    TextStyle style;
    style.fontSize = 20;
    std::vector<PlacedGlyph> a, b, c;
    // All three calls use the same TextLayout, so a result kept from one could leak into the next.
    // The second changes just the box, the third keeps the first box and changes just the text.
    layout.Layout(Ui(), "Door is locked", {0, 0, 400, 50}, style, a);
    layout.Layout(Ui(), "Door is locked", {10, 0, 60, 50}, style, b);   // narrower: wraps
    layout.Layout(Ui(), "Door is open", {0, 0, 400, 50}, style, c);
    // Wrapping moves glyphs but adds and drops none, so back() is the same letter in both lists.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_LT(b.back().rect.y, a.back().rect.y - 10.0f) << "the last word went down a line";
    EXPECT_LT(c.size(), a.size());
}

TEST(TextLayoutTest, MissingFontFallsBackToEstimatedMetrics) {
    LogCapture log;
    Font font;
    EXPECT_FALSE(font.Load("/no/such/font.ttf"));
    EXPECT_TRUE(log.ContainsError("/no/such/font.ttf"));
    EXPECT_FALSE(font.IsLoaded());
    FontStack stack;
    // The stack stores a plain pointer, so the font has to outlive it.
    stack.general = {&font};
    TextLayout layout;
    TextStyle style;
    style.fontSize = 20;
    // Without a face each character counts as half the font size: 4 * 20 / 2 = 40.
    EXPECT_FLOAT_EQ(layout.Measure(stack, "abcd", style).x, 40.0f);
    std::vector<PlacedGlyph> glyphs;
    layout.Layout(stack, "abcd", {0, 0, 100, 100}, style, glyphs);
    EXPECT_TRUE(glyphs.empty()) << "nothing to draw without a face";
}

TEST(TextLayoutTest, AtlasFillsAndRestartsWithoutLosingGlyphs) {
    REQUIRE_FONT();
    // A font of its own keeps the flood of big glyphs out of the atlas that the other tests share.
    Font font;
    ASSERT_TRUE(font.Load(Font::DefaultPath()));
    uint64_t version = font.AtlasVersion();
    // Big glyphs of many code points overflow a 1024 x 1024 atlas.
    for (char32_t c = U'A'; c <= U'z'; ++c) font.Glyph(c, 200);
    // From A to z there are 58 code points, while 1024 x 1024 has room for about 25 squares of 200
    // pixels. The version must have moved on, which shows that the atlas was restarted.
    EXPECT_GT(font.AtlasVersion(), version);
    // The restart may have thrown Q out, so asking again has to give a usable entry whose texture
    // coordinates stay within 0 to 1.
    const GlyphInfo g = font.Glyph(U'Q', 200);
    EXPECT_GT(g.width, 50);
    EXPECT_LE(g.uvMax.x, 1.0f);
    EXPECT_LE(g.uvMax.y, 1.0f);
}

TEST(OverlayListTest, OrderIsSortOrderThenSubmission) {
    OverlayList list;
    // The text and the quad with order 0 are added in that sequence and must keep it: kinds are
    // not grouped, and a negative order sorts before zero.
    list.AddQuad(2, {});
    list.AddText(0, {});
    list.AddQuad(0, {});
    list.AddQuad(-1, {});
    std::vector<std::pair<int, OverlayList::Kind>> order;
    for (const auto& item : list.Ordered()) order.emplace_back(item.sortOrder, item.kind);
    using K = OverlayList::Kind;
    EXPECT_EQ(order, (std::vector<std::pair<int, K>>{{-1, K::Quad}, {0, K::Text}, {0, K::Quad}, {2, K::Quad}}));
}

}  // namespace
}  // namespace engine
