/*
 * Registers the texture fields on top of Graphic's; RectFieldCodec.h supplies the JSON form of
 * uvRect.
 */
#include "engine/ui/RawImage.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectFieldCodec.h"

namespace engine {

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
    t.Base<Graphic>();
    t.Field("texture", &RawImage::texture);
    t.Field("uvRect", &RawImage::uvRect);
}

}  // namespace engine
