// Image: a rectangle drawn with a sprite (a texture by name) or, with no
// sprite, as a solid colour.
//
// A Filled image shows only `fillAmount` (0..1) of itself, cut horizontally
// or vertically from its fill origin: health bars, countdown rings drawn as
// bars. Hits use the whole rectangle whatever the fill.
//
// Showing or hiding an image means enabling or disabling this component
// (SetEnabled); a hidden image makes its button unpressable.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {

template <typename T> class TypeBuilder;

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    // Horizontal: Left fills from the left edge, Right from the right.
    // Vertical: Bottom from the bottom edge, Top from the top.
    enum class FillOrigin { Left, Right, Bottom, Top };

    // Texture name as the renderer knows it; empty draws a solid colour.
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1.0f;

    const char* TypeName() const override { return "Image"; }
    static void Reflect(TypeBuilder<Image>& t);

    bool HasSprite() const { return !sprite.empty(); }

    // The part of an image laid out at `rect` that is drawn, and the matching
    // part of its texture (0..1, v = 0 at the texture's bottom row).
    struct Region {
        Rect rect;
        Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    };
    Region VisibleRegion(const Rect& rect) const;
};

}  // namespace engine
