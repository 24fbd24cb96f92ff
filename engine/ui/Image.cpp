/*
 * Cuts a partly filled image out of its full rectangle. The drawn rectangle and the texture
 * rectangle shrink by the same fraction from the same side, so the sprite is cropped rather than
 * squeezed.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/scene/TypeBuilder.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>();
    t.Field("sprite", &Image::sprite);
    t.Field("type", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
}

Image::Region Image::VisibleRegion(const Rect& rect) const {
    Region out{rect, Rect{0.0f, 0.0f, 1.0f, 1.0f}};
    if (type != Type::Filled) return out;
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    const bool horizontal = fillMethod == FillMethod::Horizontal;
    // A horizontal fill only takes Left/Right, a vertical one Bottom/Top;
    // the other pair falls back to the natural start (left, bottom).
    const bool fromFar = horizontal ? fillOrigin == FillOrigin::Right : fillOrigin == FillOrigin::Top;
    if (horizontal) {
        out.rect.width = rect.width * f;
        out.uv.width = f;
        // The start moves only after the width is cut, because it is measured back from the far
        // edge. With x 100, width 200 and a fill of 0.25 from the right: width 50, x 250, uv.x
        // 0.75.
        if (fromFar) {
            out.rect.x = rect.XMax() - out.rect.width;
            out.uv.x = 1.0f - f;
        }
    } else {
        out.rect.height = rect.height * f;
        out.uv.height = f;
        if (fromFar) {
            out.rect.y = rect.YMax() - out.rect.height;
            out.uv.y = 1.0f - f;
        }
    }
    return out;
}

}  // namespace engine
