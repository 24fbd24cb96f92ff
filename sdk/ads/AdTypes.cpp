/*
 * Turns an ad type into a fixed literal, so the returned view stays valid; other values give
 * "Unknown".
 */
#include "sdk/ads/AdTypes.h"

namespace sdk::ads {

std::string_view AdTypeName(AdType type) {
    switch (type) {
        case AdType::Interstitial: return "Interstitial";
        case AdType::RewardedVideo: return "RewardedVideo";
        case AdType::Banner: return "Banner";
    }
    return "Unknown";
}

}  // namespace sdk::ads
