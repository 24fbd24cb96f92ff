// MediationOptions: how the stand-in mediation network behaves. The app sets
// the process's defaults in AdsSettings::Options() (its flags, --seed); tests
// pass their own to the MediationManager.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class PreferenceStore;
}

namespace sdk {
class MainThreadQueue;
}

namespace sdk::ads {

struct MediationOptions {
    // Real seconds from start (or from the consent answer) to the listener call.
    double InitDelaySeconds = 0.5;
    // false: initialisation reports failure (InitFailureMessage) and no ad loads.
    bool InitSucceeds = true;
    std::string InitFailureMessage = "the mediation network could not be reached";

    // Real seconds a load of an interstitial or rewarded video takes.
    double LoadDelaySeconds = 2.0;
    // Real seconds after a failed load before the next attempt starts.
    double RetryDelaySeconds = 10.0;
    // Chance, 0 to 1, that a finished load has an ad (clamped).
    double FillRate = 1.0;
    // Seed of the fill draws; none: drawn from engine::Random at creation,
    // so --seed fixes it too.
    std::optional<uint32_t> Seed;

    // Length of the full-screen house ad (its countdown), in real seconds.
    double FullscreenDurationSeconds = 5.0;
    // Real seconds after which the close action of a full-screen ad works.
    double CloseEnabledAfterSeconds = 3.0;
    // Close a full-screen ad by itself when its countdown ends (headless runs).
    bool AutoClose = false;
    // Sound clip the overlay plays when it opens, at AdsSettings::AdsVolume().
    std::string JingleClip = "ad_jingle";
    // Amount carried by a rewarded video's reward.
    double RewardAmount = 0.0;

    // The caller's, and it must outlive the manager given these options (the
    // defaults are the process's own):
    // where main-thread events wait; null: MainThreadQueue::Default().
    MainThreadQueue* Queue = nullptr;
    // Where the consent answer is stored; null: SdkRuntime::Preferences(), and
    // if that is null too, memory for this run.
    engine::PreferenceStore* Preferences = nullptr;
    // Ticked by SdkRuntime::Frame; tests that call Update() themselves set false.
    bool TickWithSdkRuntime = true;
};

}  // namespace sdk::ads
