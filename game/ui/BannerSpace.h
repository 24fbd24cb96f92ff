// BannerSpace: keeps the band the ad banner covers free of this element's
// children, so that no button or text of a screen lies under the banner.
//
// The element stretches over its parent. While the ads overlay shows a banner
// (sdk::ads::AdOverlay::BannerRect), its edge on the banner's side stops at
// the banner; when the height left is under `_minHeight` units, the element
// is also scaled down as a whole so that a layout made for `_minHeight` units
// still fits in it (a short window with a banner shows the same menu a little
// smaller, rather than a button under the banner or a title over the
// buttons). Without a banner (no ad back end yet, ads bought off) it covers
// its parent at full size, unless it keeps `_reserve` units at the bottom
// free all the same: a screen whose buttons must not move under the
// player's finger when the banner comes (the first start's brightness
// screen, shown while the ads are still starting) reserves the banner's
// height. Followed every frame in LateUpdate, before the UI lays out;
// without an overlay (headless tools) there is never a banner.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {
template <typename T> class TypeBuilder;
}  // namespace engine

class BannerSpace : public engine::Component {
public:
    const char* TypeName() const override { return "BannerSpace"; }
    static void Reflect(engine::TypeBuilder<BannerSpace>& t);

    // Fits the element beside `banner` (screen pixels; empty: no banner) in
    // its parent as laid out now.
    void Fit(const engine::Rect& banner);
    // The scale applied by the last Fit (1 when the layout fits as designed).
    float Scale() const { return _scale; }

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    // The height in the parent's units the children are laid out for; 0: never scaled.
    float _minHeight = 0.0f;
    // The height in the parent's units kept free at the bottom with or without a banner.
    float _reserve = 0.0f;
    float _scale = 1.0f;
};
