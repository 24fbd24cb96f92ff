// Text layout: any bytes as UTF-8 through TextLayout (bidi, shaping with the
// UI's fonts, line breaking, best fit). The first four bytes choose the
// style and the box, the rest is the text:
//   0: font size 6..69 px;
//   1: bit 0 wrap, bit 1 right to left, bit 2 best fit (down to a third of
//      the size), bits 3..6 the anchor (mod 9);
//   2: box width 0..1020 px (0: unbounded), 3: box height 0..510 px.
// What must hold: every line's range lies inside the decoded text and
// follows the previous one, each glyph names a character of the text, the
// pixel size lies between the best fit's bounds, nothing breaks inside a
// word without wrapping, every measure and quad is finite, and a second
// layout object (no cache) arranges the text exactly as the first did after
// its cache answered.
#pragma once

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextLayout.h"
#include "tests/fuzz/targets/FuzzSupport.h"

namespace shutin::fuzz {

inline engine::FontLibrary& FuzzFonts() {
    static engine::FontLibrary library;
    return library;
}

inline bool SameArrangement(const engine::TextLayout::Arrangement& a, const engine::TextLayout::Arrangement& b) {
    if (a.pixelSize != b.pixelSize || a.brokeInsideWord != b.brokeInsideWord || a.lines.size() != b.lines.size())
        return false;
    for (size_t i = 0; i < a.lines.size(); ++i) {
        const auto &x = a.lines[i], &y = b.lines[i];
        if (x.start != y.start || x.end != y.end || x.cluster != y.cluster || x.penX != y.penX || x.width != y.width)
            return false;
    }
    return true;
}

inline void FuzzTextLayout(std::string_view input) {
    QuietLog();
    engine::TextStyle style;
    engine::Vec2 box(400.0f, 200.0f);
    if (input.size() >= 4) {
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(input[i]); };
        style.fontSize = static_cast<float>(6 + byte(0) % 64);
        style.wrap = (byte(1) & 1) != 0;
        style.rightToLeft = (byte(1) & 2) != 0;
        style.minFontSize = (byte(1) & 4) != 0 ? style.fontSize / 3.0f : 0.0f;
        style.alignment = static_cast<engine::TextAnchor>((byte(1) >> 3) % 9);
        box = engine::Vec2(static_cast<float>(byte(2)) * 4.0f, static_cast<float>(byte(3)) * 2.0f);
        input.remove_prefix(4);
    }
    const engine::FontStack& fonts = FuzzFonts().Stack("");
    const size_t n = engine::TextLayout::DecodeUtf8(input).size();

    engine::TextLayout layout;
    const engine::TextLayout::Arrangement first = layout.Arrange(fonts, input, box, style);
    const int largest = static_cast<int>(std::lround(style.fontSize));
    const int smallest = style.minFontSize > 0.0f ? static_cast<int>(std::lround(style.minFontSize)) : largest;
    SHUTIN_FUZZ_CHECK(first.pixelSize >= smallest && first.pixelSize <= largest);
    SHUTIN_FUZZ_CHECK(style.wrap || !first.brokeInsideWord);
    size_t previous = 0;
    for (const engine::TextLayout::Line& line : first.lines) {
        SHUTIN_FUZZ_CHECK(line.start >= previous && line.start <= line.end && line.end <= n);
        previous = line.start;
        SHUTIN_FUZZ_CHECK(line.penX.size() == line.cluster.size());
        SHUTIN_FUZZ_CHECK(std::isfinite(line.width));
        for (size_t g = 0; g < line.cluster.size(); ++g) {
            SHUTIN_FUZZ_CHECK(line.cluster[g] < n);
            SHUTIN_FUZZ_CHECK(std::isfinite(line.penX[g]));
        }
    }

    const engine::Vec2 size = layout.Measure(fonts, input, style, style.wrap ? box.x : 0.0f);
    SHUTIN_FUZZ_CHECK(std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 0.0f && size.y >= 0.0f);
    std::vector<engine::PlacedGlyph> glyphs;
    layout.Layout(fonts, input, engine::Rect{10.0f, 10.0f, box.x, box.y}, style, glyphs);
    for (const engine::PlacedGlyph& g : glyphs) {
        SHUTIN_FUZZ_CHECK(g.font != nullptr);
        SHUTIN_FUZZ_CHECK(std::isfinite(g.rect.x) && std::isfinite(g.rect.y) && std::isfinite(g.rect.width) &&
                          std::isfinite(g.rect.height));
    }

    SHUTIN_FUZZ_CHECK(SameArrangement(layout.Arrange(fonts, input, box, style), first));
    engine::TextLayout fresh;
    SHUTIN_FUZZ_CHECK(SameArrangement(fresh.Arrange(fonts, input, box, style), first));
}

}  // namespace shutin::fuzz
