/*
 * Supplies the table of default settings and reads the rate-us step out of that same table, so
 * both uses share one number.
 */
#include "game/analytics/RemoteConfigVariables.h"

#include <cstdint>

const std::map<std::string, sdk::remoteconfig::DefaultValue>& RemoteConfigVariables::Defaults() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::map<std::string, sdk::remoteconfig::DefaultValue> defaults{
        {config_test_string, sdk::remoteconfig::DefaultValue("0.9")},
        {ad_interval_interstitial_seconds, sdk::remoteconfig::DefaultValue(int32_t(150))},
        {ad_delay_for_new_users_interstitial_minutes, sdk::remoteconfig::DefaultValue(int32_t(5))},
        {ad_is_need_ask_gdpr, sdk::remoteconfig::DefaultValue(false)},
        {first_time_to_ask_rate_us, sdk::remoteconfig::DefaultValue(int32_t(4))},
        {delta_time_to_ask_rate_us, sdk::remoteconfig::DefaultValue(int32_t(45))},
    };
    return defaults;
}

int RemoteConfigVariables::DeltaTimeToAskRateUs() {
    // The default 45 is stored as an integer and parsed back from its text. at() throws if the key
    // leaves the table, and stoi throws if the default becomes non-numeric text.
    return std::stoi(Defaults().at(delta_time_to_ask_rate_us).Text());
}
