// RectMask: clips everything below it to its own rectangle, for drawing and
// for pointers (a progress bar whose visible length is the mask's width, a
// scrolling list). Graphics on the mask's own object are not clipped by it.
// Masks nest: the clip is the intersection of every live mask above.
// The renderer scissors each element to UiSystem::Element::clip.
#pragma once

#include "engine/core/Component.h"

namespace engine {

template <typename T> class TypeBuilder;

class RectMask : public Component {
public:
    const char* TypeName() const override { return "RectMask"; }
    static void Reflect(TypeBuilder<RectMask>& t);
};

}  // namespace engine
