// The small value types of the ad mediation SDK.
#pragma once

#include <string>
#include <string_view>

namespace sdk::ads {

enum class AdType { Interstitial, RewardedVideo, Banner };
// Where a banner strip sits: centred along the top or the bottom edge.
enum class BannerPosition { TopCenter, BottomCenter };
// Adaptive: the strip's height follows the screen width (BannerView::AdaptiveHeight).
enum class BannerSize { Adaptive };

// NotLoaded: nothing loaded (after a failed load, a retry is scheduled).
enum class AdLoadState { NotLoaded, Loading, Ready, Showing };
// The player's answer to the consent request, as stored.
enum class ConsentStatus { Unknown, Granted, Denied };

// What the initialisation listener is told, once.
struct InitResult {
    bool Success = false;
    std::string Error;  // empty on success
};

// Why an ad failed to load.
struct AdError {
    std::string Message;
};

// The reward of a rewarded video watched to the end.
struct Reward {
    std::string Placement;  // the placement the video was shown for
    double Amount = 0.0;
};

// "Interstitial", "RewardedVideo", "Banner".
std::string_view AdTypeName(AdType type);

}  // namespace sdk::ads
