/*
 * Computes UI rectangles by carrying a Placement (rectangle, pixels per unit, mirroring) down the
 * parent chain. PlacementOf collects the ancestors, takes its starting Placement from the
 * outermost canvas through CanvasPlacement, then lets PlaceIn refine it once per level. Size and
 * ScreenToLocal convert the result back into element units. No result is stored, so each query
 * walks to the scene root again and sees the current fields.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("mirrorInRightToLeft", &RectTransform::mirrorInRightToLeft);
}

namespace {

Vec2 LocalScale2(const SceneObject& object) {
    const Vec3& s = object.Transform().LocalScale();
    return {s.x, s.y};
}

}  // namespace

RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    const Vec2 parentMin = parent.rect.Min();
    const Vec2 parentSize = parent.rect.Size();
    // Mirroring only passes down: once an element opts out, its output Placement is unmirrored and
    // no descendant can turn it on again.
    const bool mirrored = parent.mirrored && mirrorInRightToLeft;
    // Mirrored: the same layout measured from the parent's right edge.
    Vec2 aMin = anchorMin, aMax = anchorMax, piv = pivot, offset = anchoredPosition;
    if (mirrored) {
        // Min and max trade places as well as being flipped, which keeps min at or below max:
        // anchors 0 to 0.25 become 0.75 to 1.
        aMin.x = 1.0f - anchorMax.x;
        aMax.x = 1.0f - anchorMin.x;
        piv.x = 1.0f - pivot.x;
        offset.x = -anchoredPosition.x;
    }
    const Vec2 anchorLow = parentMin + parentSize * aMin;
    const Vec2 anchorHigh = parentMin + parentSize * aMax;
    const Vec2 scale = LocalScale2(Owner());

    // The element's own scale affects its size but not its offset, so scaling leaves the pivot
    // point where it is. With a parent 800 pixels wide at x 0, 2 pixels per unit, centred anchors
    // and pivot, offset 10, sizeDelta 100 and scale 0.5, the width is 100, the pivot point 420 and
    // the left edge 370.
    const Vec2 sizePixels = ((anchorHigh - anchorLow) + sizeDelta * parent.pixelsPerUnit) * scale;
    const Vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * piv + offset * parent.pixelsPerUnit;
    const Vec2 low = pivotPoint - sizePixels * piv;

    Placement out;
    out.rect = Rect{low.x, low.y, sizePixels.x, sizePixels.y};
    out.pixelsPerUnit = parent.pixelsPerUnit * scale;
    out.mirrored = mirrored;
    return out;
}

RectTransform::Placement RectTransform::CanvasPlacement(const Canvas& canvas) {
    Placement out;
    if (canvas.IsScreenSpace()) {
        const Vec2 screen = canvas.ScreenSize();
        const float scale = canvas.ScaleFactor();
        out.rect = Rect{0.0f, 0.0f, screen.x, screen.y};
        out.pixelsPerUnit = Vec2(scale, scale);
        out.mirrored = canvas.IsRightToLeft();
        return out;
    }
    // Without a RectTransform the default Placement stands: a zero rectangle at one pixel per
    // unit.
    if (const RectTransform* rt = canvas.GetComponent<RectTransform>()) {
        out.rect = Rect{-rt->pivot.x * rt->sizeDelta.x, -rt->pivot.y * rt->sizeDelta.y, rt->sizeDelta.x,
                        rt->sizeDelta.y};
    }
    return out;
}

RectTransform::Placement RectTransform::PlacementOf(const SceneObject& object) {
    // The chain from this object up to the scene root, then laid out from
    // the outermost canvas down.
    std::vector<const SceneObject*> chain;
    for (const SceneTransform* t = &object.Transform(); t; t = t->Parent()) chain.push_back(&t->Owner());
    size_t top = chain.size();
    // The chain ends at the root, so searching backwards finds the outermost canvas; a nested
    // canvas is then placed like an ordinary element.
    for (size_t i = chain.size(); i-- > 0;) {
        if (chain[i]->GetComponent<Canvas>()) {
            top = i;
            break;
        }
    }
    Placement placement;
    size_t first = chain.size();
    if (top < chain.size()) {
        placement = CanvasPlacement(*chain[top]->GetComponent<Canvas>());
        first = top;  // the canvas object itself is placed by the canvas
    }  // not under a canvas: the root's own RectTransform is placed in a zero rect
    // Runs from the canvas's child down to index 0, the object itself. Objects without a
    // RectTransform pass the Placement on unchanged.
    for (size_t i = first; i-- > 0;)
        if (const RectTransform* rt = chain[i]->GetComponent<RectTransform>()) placement = rt->PlaceIn(placement);
    return placement;
}

RectTransform::Placement RectTransform::ComputePlacement() const { return PlacementOf(Owner()); }

Vec2 RectTransform::Size() const {
    Vec2 parentSize{0.0f};
    if (const SceneTransform* parent = Transform().Parent()) {
        const Placement p = PlacementOf(parent->Owner());
        const Vec2 ppu = p.pixelsPerUnit;
        // Dividing by the parent's pixels per unit removes all scaling above; an axis scaled to
        // zero counts as zero size instead of dividing by zero.
        parentSize = Vec2(ppu.x != 0.0f ? p.rect.width / ppu.x : 0.0f, ppu.y != 0.0f ? p.rect.height / ppu.y : 0.0f);
    }
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const float current = Size()[i];
    // Adding the difference leaves the anchors' share alone. Stretched across a 300 unit parent
    // with sizeDelta -20 the width is 280; asking for 200 makes sizeDelta -100.
    sizeDelta[i] += size - current;
}

Vec2 RectTransform::ScreenToLocal(const Vec2& screenPoint) const {
    const Placement p = ComputePlacement();
    const Vec2 pivotPoint = p.rect.Min() + p.rect.Size() * pivot;
    const Vec2 d = screenPoint - pivotPoint;
    return {p.pixelsPerUnit.x != 0.0f ? d.x / p.pixelsPerUnit.x : 0.0f,
            p.pixelsPerUnit.y != 0.0f ? d.y / p.pixelsPerUnit.y : 0.0f};
}

Canvas* RectTransform::GetCanvas() const { return GetComponentInParent<Canvas>(); }

}  // namespace engine
