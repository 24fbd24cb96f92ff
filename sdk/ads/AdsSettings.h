// AdsSettings: process-wide settings of the ad mediation SDK.
//
//  - InvokeEventsOnMainThread (default false): when true, every manager event
//    and the initialisation listener are queued and raised at the next pump of
//    the main-thread queue (once per frame); when false they are raised at
//    once from the call or the tick that caused them.
//  - Options(): the MediationOptions a manager built without its own uses.
//  - AdsVolume (0 to 1, default 1): volume of the full-screen ad's sound.
//  - PrivacyPolicyUrl: the maker's privacy-policy page for the consent request.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "sdk/ads/MediationOptions.h"

namespace sdk::ads {

class AdsSettings {
public:
    // Preference-store key of the consent answer (int: 1 granted, 0 denied).
    static constexpr std::string_view kConsentKey = "sdk_ads_consent";
    static constexpr std::string_view kDefaultPrivacyPolicyUrl = "https://shut-in-game.example/privacy";

    static void SetInvokeEventsOnMainThread(bool onMainThread);
    static bool InvokeEventsOnMainThread();

    static MediationOptions& Options();

    // Clamped to [0, 1]; not-a-number counts as 0.
    static void SetAdsVolume(float volume);
    static float AdsVolume();

    static void SetPrivacyPolicyUrl(std::string url);
    static const std::string& PrivacyPolicyUrl();

    // Back to the defaults (tests).
    static void Reset();
};

}  // namespace sdk::ads
