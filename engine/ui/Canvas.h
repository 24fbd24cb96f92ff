// Canvas: the root of a tree of UI elements.
//
// A screen-space overlay canvas covers the whole screen and is drawn over the
// 3D view; its elements are laid out in canvas units, which are screen pixels
// divided by ScaleFactor(). Canvases draw and receive pointers in ascending
// sortOrder (equal orders: the one created first is below); inside a canvas,
// later elements in hierarchy order are on top (children over their parent,
// later siblings over earlier ones).
//
// A world-space canvas is a flat panel placed in the 3D world by its scene
// object's transform (health bars over heads): its RectTransform's size is
// in the canvas object's local units, the scaler is not used, and it never
// receives pointers.
//
// A Canvas below another Canvas is treated as part of the outer one (its own
// sort order and scaler are ignored).
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

template <typename T> class TypeBuilder;

class UiSystem;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
    // ConstantPixelSize: ScaleFactor() is scaleFactor whatever the screen.
    // ScaleWithScreenSize: the screen is compared with referenceResolution.
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    // Used by ConstantPixelSize.
    float scaleFactor = 1.0f;
    // The screen size the layout was designed for, in pixels.
    Vec2 referenceResolution{800.0f, 600.0f};
    // 0: scale with the screen's width, 1: with its height; in between the
    // two are blended logarithmically (so halving one and doubling the other
    // at 0.5 gives 1).
    float matchWidthOrHeight = 0.0f;

    const char* TypeName() const override { return "Canvas"; }
    static void Reflect(TypeBuilder<Canvas>& t);

    // Screen pixels per canvas unit for the current screen size (the
    // UiSystem's; without a UiSystem the reference resolution is assumed).
    // Always above zero. World-space canvases answer 1.
    float ScaleFactor() const;
    // The same for a given screen size in pixels.
    float ScaleFactorFor(const Vec2& screenSize) const;
    // The screen size this canvas lays out for, in pixels.
    Vec2 ScreenSize() const;
    bool IsScreenSpace() const { return renderMode == RenderMode::ScreenSpaceOverlay; }
    // Whether a screen-space canvas lays out right to left now: while the
    // current language (the runtime's Services) is written right to left.
    // Read at every layout, so a language switch re-lays out at once.
    // World-space canvases never mirror.
    bool IsRightToLeft() const;
    // The outermost canvas of this one's tree (itself for a root canvas).
    Canvas& RootCanvas();

protected:
    // A live canvas is known to the UiSystem (drawn and hit).
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
