/*
 * Registers the reflected fields, tint not among them, and multiplies color by tint per channel,
 * with the group alpha touching only alpha.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
    t.Field("hidesChildren", &Graphic::hidesChildren);
}

Color Graphic::DrawColor(float groupAlpha) const {
    return Color{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
}

}  // namespace engine
