/*
 * Fits a UI element into the part of its parent that an ad banner leaves free. Each LateUpdate
 * asks the overlay for the banner's rectangle and hands it to Fit(), which works in screen pixels
 * and converts to the parent's units only when it writes the layout. Nothing accumulates between
 * frames, since Fit() starts from the parent's placement.
 */
#include "game/ui/BannerSpace.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/AdOverlay.h"

void BannerSpace::Reflect(engine::TypeBuilder<BannerSpace>& t) {
    t.Field("_minHeight", &BannerSpace::_minHeight);
    t.Field("_reserve", &BannerSpace::_reserve);
}

void BannerSpace::OnEnable() {
    if (!GetComponent<engine::RectTransform>())
        engine::Log::Error("BannerSpace on '" + Owner().Path() + "': no RectTransform to fit");
    LateUpdate();
}

void BannerSpace::LateUpdate() {
    const sdk::ads::AdOverlay* overlay = sdk::ads::AdOverlay::Of(GetRuntime());
    Fit(overlay ? overlay->BannerRect() : engine::Rect{});
}

void BannerSpace::Fit(const engine::Rect& banner) {
    auto* rect = GetComponent<engine::RectTransform>();
    const engine::SceneTransform* parent = Transform().Parent();
    if (!rect || !parent) return;
    const engine::RectTransform::Placement outer = engine::RectTransform::PlacementOf(parent->Owner());
    const engine::Vec2 ppu = outer.pixelsPerUnit;
    if (ppu.x <= 0.0f || ppu.y <= 0.0f) return;

    // The part of the parent beside the banner (screen pixels).
    float bottom = outer.rect.y, top = outer.rect.YMax();
    if (_reserve > 0.0f) bottom = std::min(bottom + _reserve * ppu.y, top);
    // Only vertical overlap counts. A banner that lies wholly inside the reserve fails this test,
    // so its arrival moves nothing.
    if (banner.height > 0.0f && banner.y < top && banner.YMax() > bottom) {
        if (banner.Center().y < outer.rect.Center().y) bottom = std::min(std::max(banner.YMax(), bottom), top);
        else top = std::max(banner.y, bottom);
    }
    const float freeHeight = top - bottom;
    const float freeUnits = freeHeight / ppu.y;
    // The floor of 0.01 keeps the divisions by _scale below finite when no height is left.
    _scale = _minHeight > 0.0f && freeUnits < _minHeight ? std::max(freeUnits / _minHeight, 0.01f) : 1.0f;

    // Stretched, then sized so that after the scale it covers exactly the free part.
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 0.5f};
    // Example at 1 pixel per unit: parent 1000 high from y 0, banner 0 to 100, _minHeight 1000.
    // The scale is 900 / 1000 = 0.9, the height delta 900 / 0.9 - 1000 = 0, and the centre moves
    // up by 550 - 500 = 50.
    rect->sizeDelta = {(outer.rect.width / _scale - outer.rect.width) / ppu.x,
                       (freeHeight / _scale - outer.rect.height) / ppu.y};
    rect->anchoredPosition = {0.0f, ((bottom + top) * 0.5f - outer.rect.Center().y) / ppu.y};
    const engine::Vec3& scale = Transform().LocalScale();
    if (scale.x != _scale || scale.y != _scale) Transform().SetLocalScale({_scale, _scale, scale.z});
}
