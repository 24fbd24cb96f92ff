/*
 * Keeps all settings in one static object, made at first use, that every accessor reads or writes
 * in place.
 */
#include "sdk/ads/AdsSettings.h"

#include <cmath>

namespace sdk::ads {
namespace {

struct SettingsState {
    bool onMainThread = false;
    MediationOptions options;
    float volume = 1.0f;
    std::string privacyPolicyUrl{AdsSettings::kDefaultPrivacyPolicyUrl};
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

}  // namespace

void AdsSettings::SetInvokeEventsOnMainThread(bool onMainThread) { State().onMainThread = onMainThread; }
bool AdsSettings::InvokeEventsOnMainThread() { return State().onMainThread; }
MediationOptions& AdsSettings::Options() { return State().options; }

void AdsSettings::SetAdsVolume(float volume) {
    // Not-a-number fails both comparisons below and would pass through the clamp, so it is caught
    // first.
    if (std::isnan(volume)) volume = 0.0f;
    State().volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
}

float AdsSettings::AdsVolume() { return State().volume; }
void AdsSettings::SetPrivacyPolicyUrl(std::string url) { State().privacyPolicyUrl = std::move(url); }
const std::string& AdsSettings::PrivacyPolicyUrl() { return State().privacyPolicyUrl; }
// Assigns into the same object, so references handed out by Options() stay valid and see the
// defaults.
void AdsSettings::Reset() { State() = SettingsState{}; }

}  // namespace sdk::ads
