// Text: a text label drawn in its rectangle.
//
// Strings arrive ready for display: a right-to-left term comes from the
// localization service already reordered, and is drawn in the order given.
// rightToLeft only tells the renderer the reading direction, so that it can
// mirror a left/right alignment (an upper-left label of an Arabic term is
// drawn upper-right).
//
// Alignment places the block of lines in the rectangle; with wrapping, lines
// break at spaces before the rectangle's right edge.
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

    const char* TypeName() const override { return "Text"; }
    static void Reflect(TypeBuilder<Text>& t);

    void SetText(std::string value) { text = std::move(value); }
    // The alignment as drawn: left and right swapped for right-to-left text.
    TextAlignment DisplayAlignment() const;
};

}  // namespace engine
