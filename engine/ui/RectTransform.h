// RectTransform: the rectangle of a UI element, placed inside its parent's
// rectangle.
//
// Layout, per element, in its parent's units:
//   the anchor box  = the part of the parent's rectangle between anchorMin
//                     and anchorMax (fractions 0..1 of its width and height);
//   the size        = the anchor box's size + sizeDelta;
//   the pivot point = the anchor box's point at `pivot` + anchoredPosition;
//   the rectangle   = the size placed so that its own point at `pivot` lies
//                     on the pivot point.
// Equal anchors (the default) give a fixed-size element at a fixed offset
// from one point of the parent; anchors (0,0)-(1,1) with sizeDelta (0,0)
// stretch it over the whole parent.
//
// The element's scene transform scales its rectangle about the pivot (x and
// y of its local scale) and everything below it; its position and rotation
// are not used by the UI. One unit of the root canvas is Canvas::ScaleFactor()
// screen pixels. An object under a canvas without a RectTransform takes its
// parent's rectangle. Elements not under any canvas are placed in a
// zero-size parent at the origin.
//
// Right-to-left layout: while the current language is written right to left
// (see Canvas::IsRightToLeft), a screen-space canvas mirrors its layout
// horizontally: each element's horizontal anchors, pivot and x offset are
// taken from the parent's right edge instead of its left (a label anchored
// at the left of its row goes to the right, a slider's fill grows from the
// right). Centred elements stay where they are. An element with
// mirrorInRightToLeft false keeps its designed place, and so does everything
// below it (the HUD's joystick and look field, whose sides belong to the
// player's hands, not to the reading direction).
//
// WorldRect() is in screen pixels, origin at the bottom-left corner of the
// screen, y up (for a world-space canvas: in the canvas object's local units).
// It is computed from the parent chain on every call (no caching), so it is
// always current; the UiSystem lays out whole canvases in one pass instead.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

template <typename T> class TypeBuilder;

class Canvas;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The rectangle's own fixed point, as a fraction of its size (0.5: centre).
    Vec2 pivot{0.5f, 0.5f};
    // Offset of the pivot from the anchors' pivot point, in the parent's units.
    Vec2 anchoredPosition{0.0f, 0.0f};
    // Size added to the anchor box's size, in the parent's units.
    Vec2 sizeDelta{100.0f, 100.0f};
    // False: kept as designed in a right-to-left layout, with its children.
    bool mirrorInRightToLeft = true;

    // Where an element lies: its rectangle in screen pixels, and how many
    // pixels one of its own units takes (what its children are laid out in).
    struct Placement {
        Rect rect;
        Vec2 pixelsPerUnit{1.0f, 1.0f};
        bool mirrored = false;  // laid out right to left (children mirror too)
    };

    const char* TypeName() const override { return "RectTransform"; }
    static void Reflect(TypeBuilder<RectTransform>& t);

    // The rectangle in screen pixels (see the top of this file).
    Rect WorldRect() const { return ComputePlacement().rect; }
    Placement ComputePlacement() const;
    // Places this element in a parent laid out as `parent`.
    Placement PlaceIn(const Placement& parent) const;
    // Width and height in this element's own units (before its scale).
    // Depends on the parent's size unless the anchors are equal.
    Vec2 Size() const;
    // Sets the width or height (own units) by changing sizeDelta, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // A screen point in this element's units, relative to its pivot point.
    // Zero if the element is scaled to nothing.
    Vec2 ScreenToLocal(const Vec2& screenPoint) const;
    bool ContainsScreenPoint(const Vec2& screenPoint) const { return WorldRect().Contains(screenPoint); }
    // The nearest Canvas on this object or above it, or null.
    Canvas* GetCanvas() const;

    // How a root canvas lays out its children: the whole screen for a
    // screen-space canvas; its own RectTransform's size about its pivot, in
    // local units, for a world-space one.
    static Placement CanvasPlacement(const Canvas& canvas);
    // Placement of any object: the object's RectTransform if it has one,
    // otherwise its parent's placement (see the top of this file).
    static Placement PlacementOf(const SceneObject& object);
};

}  // namespace engine
