// OverlayList: the 2D drawing of one frame, drawn over the 3D view at full
// window resolution: solid or textured quads and text runs, in screen pixels
// (bottom-left origin), alpha-blended.
//
// Ordering is canvas-style: items draw in ascending sort order (a canvas's
// sort order), and items with the same sort order in the order they were
// added (the UI adds a canvas's elements in hierarchy order, parents first).
#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/ui/Rect.h"
#include "engine/render/TextLayout.h"

namespace engine {

struct OverlayQuad {
    Rect rect;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies the texture; alpha included
    TextureId texture = 0;                // 0: solid colour
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};  // texture region, v = 0 at the image's bottom row
};

struct OverlayText {
    std::string text;  // UTF-8 in logical order (TextLayout orders it for display)
    std::string font;  // empty: the default font (see RenderServer::FontByName)
    Rect box;
    TextStyle style;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

class OverlayList {
public:
    enum class Kind { Quad, Text };
    struct Item {
        int sortOrder;
        Kind kind;
        size_t index;  // into Quads() or Texts()
    };

    void AddQuad(int sortOrder, const OverlayQuad& quad);
    void AddText(int sortOrder, OverlayText text);
    void Clear();
    bool Empty() const { return _items.empty(); }

    // Every item in drawing order.
    std::vector<Item> Ordered() const;
    const std::vector<OverlayQuad>& Quads() const { return _quads; }
    const std::vector<OverlayText>& Texts() const { return _texts; }

private:
    std::vector<Item> _items;
    std::vector<OverlayQuad> _quads;
    std::vector<OverlayText> _texts;
};

}  // namespace engine
