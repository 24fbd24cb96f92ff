// Text: a text label drawn in its rectangle.
//
// `text` is in logical order in every language: the renderer's text layout
// shapes it (joined Arabic, marks, kerning), resolves its bidi levels, breaks
// it into lines and orders each line for display (see TextLayout). Each
// paragraph reads in the direction of its first strong letter.
// rightToLeft marks a label whose text is right to left in a left-to-right
// layout: it mirrors a left/right alignment (an upper-left label of an Arabic
// term is drawn upper-right) and sets the direction of a paragraph with no
// strong letter. In a right-to-left layout (see UiSystem) every label is
// treated so.
//
// Alignment places the block of lines in the rectangle; with wrapping, lines
// break at spaces before the rectangle's edge, inside a word only when the
// word alone is wider. Best fit: with minFontSize above zero, a text that
// does not fit its rectangle at fontSize is drawn smaller, down to
// minFontSize, before a word breaks (see TextLayout).
#pragma once

#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace engine {

template <typename T> class TypeBuilder;

// Same members, in the same order, as the renderer's text anchor.
enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    std::string text;
    // Font name for the renderer; empty: the default UI font.
    std::string font;
    // In the element's units: the renderer multiplies by the laid-out
    // element's pixelsPerUnit.y (see UiSystem::Element).
    float fontSize = 24.0f;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrapping = true;
    float lineSpacing = 1.0f;
    bool rightToLeft = false;
    // Best fit's smallest size, in the same units as fontSize; 0: no best fit.
    float minFontSize = 0.0f;

    const char* TypeName() const override { return "Text"; }
    static void Reflect(TypeBuilder<Text>& t);

    void SetText(std::string value) { text = std::move(value); }
    // The alignment as drawn: left and right swapped for right-to-left text
    // or in a right-to-left layout.
    TextAlignment DisplayAlignment(bool rightToLeftLayout = false) const;
};

}  // namespace engine
