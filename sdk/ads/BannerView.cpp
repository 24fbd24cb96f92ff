/*
 * Picks the strip height from the screen width; a zero, negative or not-a-number width gives 0.
 */
#include "sdk/ads/BannerView.h"

#include <algorithm>

namespace sdk::ads {

float BannerView::AdaptiveHeight(float screenWidthDp) {
    if (!(screenWidthDp > 0.0f)) return 0.0f;
    const float height = screenWidthDp >= 728.0f ? 90.0f : 50.0f;
    // The fifth matters on narrow screens: 200 wide gives 40 instead of 50.
    return std::min(height, screenWidthDp / 5.0f);
}

}  // namespace sdk::ads
