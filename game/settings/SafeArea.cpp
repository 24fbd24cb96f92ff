/*
 * Converts the screen's safe area from pixels into anchors, which are fractions of the screen
 * size.
 */
#include "game/settings/SafeArea.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformModule.h"
#include "engine/platform/Screen.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

void SafeArea::Reflect(engine::TypeBuilder<SafeArea>&) {}

// Without a platform (headless tools) there is no screen to fit to.
void SafeArea::Awake() {
    if (auto* platform = GetRuntime().GetModule<engine::PlatformModule>()) Fit(platform->GetPlatform().GetScreen());
}

void SafeArea::Fit(const engine::Screen& screen) {
    _safeArea = screen.SafeArea();
    _rectTransform = GetComponent<engine::RectTransform>();
    // This also keeps the divisions below away from a zero width or height.
    if (!_rectTransform || screen.Width() <= 0 || screen.Height() <= 0) return;
    const float w = float(screen.Width());
    const float h = float(screen.Height());
    if (_safeArea.height == h) return;
    // On a screen 2000 pixels high, a safe area at y 100 with height 1800 gives vertical anchors
    // 0.05 and 0.95.
    _rectTransform->anchorMin = {_safeArea.x / w, _safeArea.y / h};
    _rectTransform->anchorMax = {(_safeArea.x + _safeArea.width) / w, (_safeArea.y + _safeArea.height) / h};
}
