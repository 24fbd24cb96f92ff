/*
 * Registers the label's fields for reflection and works out the alignment to draw.
 */
#include "engine/ui/Text.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>();
    t.Field("text", &Text::text);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("wrapping", &Text::wrapping);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("rightToLeft", &Text::rightToLeft);
    t.Field("minFontSize", &Text::minFontSize);
    t.Method("SetText", &Text::SetText);
}

TextAlignment Text::DisplayAlignment(bool rightToLeftLayout) const {
    // Either flag mirrors, and both together still mirror just once.
    if (!rightToLeft && !rightToLeftLayout) return alignment;
    // Relies on the enum listing rows of three: MiddleLeft is 3, row 1 column 0, and becomes 5,
    // MiddleRight; centre columns stay put.
    const int a = static_cast<int>(alignment);
    const int column = a % 3;
    const int row = a / 3;
    return static_cast<TextAlignment>(row * 3 + (2 - column));
}

}  // namespace engine
