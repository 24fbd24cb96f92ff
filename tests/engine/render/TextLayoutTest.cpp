/*
 * Checks how text is decoded, measured, broken into lines and placed as glyphs, and how overlay
 * items are sorted for drawing. Most tests share one loaded font and compare sizes with the font's
 * own line height or with each other, so they do not depend on exact glyph widths. Tests that need
 * real glyphs are skipped when the font is not installed; the fallback test relies on a font that
 * fails to load.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/OverlayList.h"

namespace engine {
namespace {

// Both statics are initialised on the first call only, so the file is read once per process. The
// result of the load is not used here; REQUIRE_FONT() asks the font itself.
Font& Dejavu() {
    static Font font;
    static bool loaded = font.Load(Font::DefaultPath());
    (void)loaded;
    return font;
}

// A macro rather than a function, because GTEST_SKIP() returns from the function it stands in and
// must therefore expand inside the test body.
#define REQUIRE_FONT() \
    if (!Dejavu().IsLoaded()) GTEST_SKIP() << "DejaVu Sans is not installed"

TEST(TextLayoutTest, DecodesUtf8AndReplacesBadBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Each byte that cannot be decoded becomes one U+FFFD, so the two bytes of the truncated
    // sequence give two. The literal "a\xFF" "b" is split because the hex escape would otherwise
    // take in the b as a further digit.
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
    Font& f = Dejavu();
    TextStyle style;
    style.fontSize = 20;
    Vec2 shortSize = TextLayout::Measure(f, "Door", style);
    Vec2 longSize = TextLayout::Measure(f, "Door is locked", style);
    EXPECT_GT(shortSize.x, 20.0f);
    EXPECT_GT(longSize.x, shortSize.x);
    EXPECT_FLOAT_EQ(shortSize.y, f.LineHeight(20));
    // The limit leaves 30 pixels more than "Door" needs, which is too little for the whole
    // sentence, so at least two lines must result.
    Vec2 wrapped = TextLayout::Measure(f, "Door is locked", style, shortSize.x + 30.0f);
    EXPECT_LT(wrapped.x, longSize.x);
    EXPECT_GE(wrapped.y, 2.0f * f.LineHeight(20));
    Vec2 twoLines = TextLayout::Measure(f, "a\nb", style);
    EXPECT_FLOAT_EQ(twoLines.y, 2.0f * f.LineHeight(20));
    style.wrap = false;
    // With wrapping off the limit of 10 is ignored and the full width comes back.
    EXPECT_FLOAT_EQ(TextLayout::Measure(f, "Door is locked", style, 10.0f).x, longSize.x);
    EXPECT_EQ(TextLayout::Measure(f, "", style), Vec2(0.0f));
}

TEST(TextLayoutTest, LongWordsBreakBetweenCharacters) {
    REQUIRE_FONT();
    // Ten wide letters without a space offer no word boundary, so the only way to respect 50
    // pixels is to break inside the word.
    auto lines = TextLayout::BreakLines(Dejavu(), U"WWWWWWWWWW", 20, 50.0f);
    EXPECT_GT(lines.size(), 2u);
    std::u32string joined;
    for (const auto& l : lines) joined += l;
    EXPECT_EQ(joined, U"WWWWWWWWWW") << "no character is lost";
}

TEST(TextLayoutTest, AlignmentPlacesTheBlockInsideTheBox) {
    REQUIRE_FONT();
    // Spans x from 100 to 400 and y from 100 to 300, with y growing upwards: the upper row is
    // measured from YMax().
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
        TextLayout::Layout(Dejavu(), "Hid", box, style, glyphs);
        ASSERT_EQ(glyphs.size(), 3u);
        float left = glyphs.front().rect.x, right = glyphs.back().rect.XMax();
        float bottom = 1e9f, top = -1e9f;
        for (const auto& g : glyphs) bottom = std::min(bottom, g.rect.y), top = std::max(top, g.rect.YMax());
        const float cx = (left + right) / 2, cy = (bottom + top) / 2;
        // Expected centres follow from the measured size of the block. If it were 30 wide, they
        // would be 100 + 15 = 115 for left, 250 for centre and 400 - 15 = 385 for right.
        const float expectedX[] = {box.x + (right - left) / 2, box.x + box.width / 2, box.XMax() - (right - left) / 2};
        EXPECT_NEAR(cx, expectedX[c.column], 4.0f) << static_cast<int>(c.anchor);
        const float expectedY[] = {box.y + (top - bottom) / 2, box.y + box.height / 2, box.YMax() - (top - bottom) / 2};
        EXPECT_NEAR(cy, expectedY[c.row], 8.0f) << static_cast<int>(c.anchor);
    }
}

TEST(TextLayoutTest, MissingFontFallsBackToEstimatedMetrics) {
    LogCapture log;
    Font font;
    EXPECT_FALSE(font.Load("/no/such/font.ttf"));
    EXPECT_TRUE(log.ContainsError("/no/such/font.ttf"));
    EXPECT_FALSE(font.IsLoaded());
    TextStyle style;
    style.fontSize = 20;
    // Without a face each character counts as half the font size: 4 * 20 / 2 = 40.
    EXPECT_FLOAT_EQ(TextLayout::Measure(font, "abcd", style).x, 40.0f);
    std::vector<PlacedGlyph> glyphs;
    TextLayout::Layout(font, "abcd", {0, 0, 100, 100}, style, glyphs);
    EXPECT_TRUE(glyphs.empty()) << "nothing to draw without a face";
}

TEST(TextLayoutTest, AtlasFillsAndRestartsWithoutLosingGlyphs) {
    REQUIRE_FONT();
    // Uses its own font, so that overflowing the atlas does not disturb the one shared by the
    // other tests.
    Font font;
    ASSERT_TRUE(font.Load(Font::DefaultPath()));
    uint64_t version = font.AtlasVersion();
    // Big glyphs of many code points overflow a 1024 x 1024 atlas.
    for (char32_t c = U'A'; c <= U'z'; ++c) font.Glyph(c, 200);
    EXPECT_GT(font.AtlasVersion(), version);
    // Asks for a glyph again after the restart. It must have a real width and texture coordinates
    // inside the atlas, whether it was kept or drawn anew.
    const GlyphInfo g = font.Glyph(U'Q', 200);
    EXPECT_GT(g.width, 50);
    EXPECT_LE(g.uvMax.x, 1.0f);
    EXPECT_LE(g.uvMax.y, 1.0f);
}

TEST(OverlayListTest, OrderIsSortOrderThenSubmission) {
    OverlayList list;
    // The two items with order 0 are of different kinds, so the result shows that text added
    // before a quad also stays before it.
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
