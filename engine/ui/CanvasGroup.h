// CanvasGroup: fades and locks a whole subtree of UI elements at once
// (fading panels, a dimmed button, a fader that swallows touches).
//
// Groups cascade down the hierarchy: an element's effective alpha is the
// product of the alphas of every live group on it and above it; it is
// interactable only if every such group is, and it can be hit by pointers
// only if every such group blocks raycasts. A group with ignoreParentGroups
// stops the cascade there: groups above it no longer count. A disabled group
// counts for nothing.
//
// interactable only affects selectables (Button, Toggle, Slider); other
// pointer handlers still receive events. Alpha never affects hits: an
// invisible group that blocks raycasts still swallows pointers.
#pragma once

#include "engine/core/Component.h"

namespace engine {

template <typename T> class TypeBuilder;

class SceneObject;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    const char* TypeName() const override { return "CanvasGroup"; }
    static void Reflect(TypeBuilder<CanvasGroup>& t);

    // Alpha of `object` after every group on it and above it (0..1).
    static float EffectiveAlpha(const SceneObject& object);
    // Whether selectables on `object` may react, as far as groups say.
    static bool AllowsInteraction(const SceneObject& object);
    // Whether graphics on `object` can be hit, as far as groups say.
    static bool AllowsRaycasts(const SceneObject& object);
};

}  // namespace engine
