// RemoteConfigVariables: the remote-configuration keys with the defaults the
// game publishes to the service, and the interstitial interval the ad policy
// paces by. No fetched value is read by the game: the interval is fixed.
#pragma once

#include <map>
#include <string>

#include "sdk/remoteconfig/DefaultValue.h"

class RemoteConfigVariables {
public:
    // Key -> default, handed to the remote-configuration service at start-up.
    static const std::map<std::string, sdk::remoteconfig::DefaultValue>& Defaults();

    // Seconds between paced interstitials: always 150, whatever the service says.
    static double IntervalInterstitialSeconds() { return 150.0; }
    // Minutes of playtime between two rate-us prompts (the default of
    // "delta_time_to_ask_rate_us").
    static int DeltaTimeToAskRateUs();

private:
    static inline const std::string config_test_string = "config_test_string";
    static inline const std::string ad_interval_interstitial_seconds = "ad_interval_interstitial_seconds";
    static inline const std::string ad_delay_for_new_users_interstitial_minutes =
        "ad_delay_for_new_users_interstitial_minutes";
    static inline const std::string ad_is_need_ask_gdpr = "ad_is_need_ask_gdpr";
    static inline const std::string first_time_to_ask_rate_us = "first_time_to_ask_rate_us";
    static inline const std::string delta_time_to_ask_rate_us = "delta_time_to_ask_rate_us";
};
