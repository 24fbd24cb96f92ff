// RawImage: a rectangle drawn with a part of a texture. uvRect picks the
// part (0..1, v = 0 at the texture's bottom row); values beyond 0..1 repeat
// the texture, so scrolling uvRect.x scrolls a striped progress bar.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {

template <typename T> class TypeBuilder;

class RawImage : public Graphic {
public:
    // Texture name as the renderer knows it; empty draws a solid colour.
    std::string texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    const char* TypeName() const override { return "RawImage"; }
    static void Reflect(TypeBuilder<RawImage>& t);
};

}  // namespace engine
