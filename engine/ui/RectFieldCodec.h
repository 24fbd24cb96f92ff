// How a Rect field (RawImage::uvRect) is written in scene JSON:
// [x, y, width, height].
#pragma once

#include "engine/scene/FieldCodec.h"
#include "engine/ui/Rect.h"

namespace engine {

template <> struct FieldCodec<Rect> {
    static void Read(Rect& out, const Json& j, FieldReadContext&) {
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        detail::ReadFloats(j, v, 4, "[x, y, width, height]");
        out = Rect{v[0], v[1], v[2], v[3]};
    }
    static Json Write(const Rect& r, FieldWriteContext&) { return Json::array({r.x, r.y, r.width, r.height}); }
};

}  // namespace engine
