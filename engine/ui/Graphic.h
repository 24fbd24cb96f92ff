// Graphic: the base of everything the UI draws (Image, RawImage, Text).
//
// A graphic is shown while it is live (component enabled, object active in
// the hierarchy): disabling the component hides it and it stops receiving
// pointers at once. A shown graphic with raycastTarget is what pointers hit;
// the event then goes to the nearest handler on its object or above it.
//
// The colour drawn is color x tint, with alpha further multiplied by the
// CanvasGroups above it. `tint` belongs to selectables (a button's colour
// tint writes it); designers and game code set `color`.
//
// `hidesChildren`: while this graphic is hidden (its component disabled on an
// active object), everything below its object is hidden too, so a button's
// label disappears with the button's image.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

template <typename T> class TypeBuilder;

class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;
    bool hidesChildren = false;

    // Set by a Selectable whose target graphic this is; white otherwise.
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};

    static void Reflect(TypeBuilder<Graphic>& t);

    // color x tint, alpha multiplied by `groupAlpha` (CanvasGroup::EffectiveAlpha).
    Color DrawColor(float groupAlpha = 1.0f) const;
};

}  // namespace engine
