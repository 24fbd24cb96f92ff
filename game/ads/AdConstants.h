// AdConstants: the placement names the ad policy hands to its back end.
#pragma once

#include <string>

struct AdConstants {
    static inline const std::string Default = "default";
    static inline const std::string BannerPlacement = "Banner";
    static inline const std::string InterstitialPlacement = "Interstitial";
    static inline const std::string InterstitialRewardedPlacement = "Interstitial_Rewarded";
    static inline const std::string ForSupportingPlacement = "For_Supporting";
};
