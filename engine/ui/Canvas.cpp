/*
 * Turns the screen size into a canvas's scale and keeps the UiSystem told which canvases are
 * enabled. Nothing is cached here: sizes and reading direction are fetched from the runtime's
 * modules on every call, with a fallback when a module is absent.
 */
#include "engine/ui/Canvas.h"

#include "engine/services/Services.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("sortOrder", &Canvas::sortOrder);
    t.Field("scaleMode", &Canvas::scaleMode);
    t.Field("scaleFactor", &Canvas::scaleFactor);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(ScreenSize()); }

float Canvas::ScaleFactorFor(const Vec2& screenSize) const {
    // Canvas units are pixels divided by the scale, so a zero or negative scaleFactor must not get
    // through.
    constexpr float kMinimum = 0.0001f;
    if (!IsScreenSpace()) return 1.0f;
    if (scaleMode == ScaleMode::ConstantPixelSize) return std::max(scaleFactor, kMinimum);
    // The ratios and logarithms below need positive sizes on both axes.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
        screenSize.y <= 0.0f)
        return 1.0f;
    // Blending logarithms weights the ratios geometrically: 1600x600 against 800x600 gives 1 and
    // 0, so a match of 0.5 yields 2^0.5, about 1.41.
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::max(std::exp2(logWidth + (logHeight - logWidth) * match), kMinimum);
}

Vec2 Canvas::ScreenSize() const {
    if (const UiSystem* ui = GetRuntime().GetModule<UiSystem>()) return ui->ScreenSize();
    return referenceResolution;
}

bool Canvas::IsRightToLeft() const {
    if (!IsScreenSpace()) return false;
    Services* services = GetRuntime().GetModule<Services>();
    return services && services->Localization().IsRightToLeft();
}

void Canvas::OnEnable() {
    if (UiSystem* ui = GetRuntime().GetModule<UiSystem>()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = GetRuntime().GetModule<UiSystem>()) ui->RemoveCanvas(*this);
}

Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    // Climbs to the top without stopping early, so the last canvas found is the outermost.
    for (SceneTransform* t = Transform().Parent(); t; t = t->Parent())
        if (Canvas* c = t->Owner().GetComponent<Canvas>()) root = c;
    return *root;
}

}  // namespace engine
