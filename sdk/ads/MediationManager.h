// MediationManager: the ad mediation SDK's manager — consent, initialisation,
// loading, full-screen house ads and the banner view.
//
// Life of a manager (all times are real, unscaled seconds, advanced by Update):
//  1. Consent. With an enabled ConsentFlow and no stored answer, the manager
//     raises ConsentRequestedEvent and IsConsentRequested() stays true until
//     AnswerConsent(); the game's UI shows the question with the
//     privacy-policy link (OpenPrivacyPolicy). The answer goes to the
//     preference store (AdsSettings::kConsentKey), so later runs skip this step.
//  2. Initialisation, InitDelaySeconds later: the listener is told once,
//     success or failure (MediationOptions::InitSucceeds).
//  3. Loading, after a successful initialisation: an interstitial and a
//     rewarded video load, each taking LoadDelaySeconds and then filling with
//     probability FillRate (one draw per finished load, interstitial first,
//     from a generator seeded by MediationOptions::Seed). Loaded / failed
//     events follow; a failed load is retried RetryDelaySeconds later, and a
//     closed ad loads the next one at once.
//  4. Showing. Show() puts a ready interstitial or rewarded video on screen as
//     a full-screen house ad: the UI draws it while IsShowing(), with
//     SecondsLeft() on a countdown of FullscreenDurationSeconds, a close button
//     that works from CloseEnabledAfterSeconds on (IsCloseEnabled, Close), and
//     plays JingleClip() at Volume(). A rewarded video raises its completed
//     event only when its countdown has run to the end; closing it earlier
//     gives no reward. One full-screen ad at a time.
//  5. The banner: GetBannerView() hands out the one banner view (a new one
//     after the previous was disposed); it shows an ad only after a
//     successful initialisation.
// Events and the listener are delivered as AdsSettings::InvokeEventsOnMainThread
// says (queued for the pump, or at once); a manager destroyed before the pump
// delivers nothing more. With delivery at once, ConsentRequestedEvent is raised
// inside the constructor, before anyone can subscribe: poll IsConsentRequested().
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/ConsentFlow.h"
#include "sdk/ads/MediationOptions.h"

namespace sdk::ads {

class MediationManager {
public:
    using InitializationListener = std::function<void(const InitResult&)>;

    // With AdsSettings::Options().
    MediationManager(InitializationListener listener, ConsentFlow consent);
    MediationManager(InitializationListener listener, ConsentFlow consent, MediationOptions options);
    ~MediationManager();
    MediationManager(const MediationManager&) = delete;
    MediationManager& operator=(const MediationManager&) = delete;

    // The newest manager still alive (what the game's UI draws), or null.
    static MediationManager* Instance();

    // --- consent -------------------------------------------------------------
    bool IsConsentRequested() const { return _consentRequested; }
    ConsentStatus Consent() const;
    const std::string& PrivacyPolicyUrl() const { return _consent.PrivacyPolicyUrl; }
    // Opens the privacy-policy page through the application (SdkRuntime);
    // false if no application is installed or the link was refused.
    bool OpenPrivacyPolicy() const;
    // Stores the answer and starts initialisation. Ignored unless asked.
    void AnswerConsent(bool granted);

    // --- state ---------------------------------------------------------------
    // Initialisation has ended successfully.
    bool IsInitialized() const { return _initialized; }
    // Whether Show(type) would succeed now (Banner: the banner has an ad).
    bool IsReady(AdType type) const;
    AdLoadState LoadState(AdType type) const;

    // --- full-screen ads ------------------------------------------------------
    // Shows a ready interstitial or rewarded video; false (nothing changes) if
    // the type is Banner, not ready, or a full-screen ad is already showing.
    bool Show(AdType type, std::string_view placement = {});
    bool IsShowing() const { return _showing.has_value(); }
    // The type and placement on screen (nothing when not showing).
    std::optional<AdType> ShowingType() const;
    std::string ShowingPlacement() const;
    // Countdown: seconds left (0 when done or not showing), and the whole
    // seconds to display (rounded up).
    double SecondsLeft() const;
    int CountdownSeconds() const;
    bool IsCloseEnabled() const;
    // The countdown has run to the end.
    bool WatchedToEnd() const { return _showing && _showing->watchedToEnd; }
    const std::string& JingleClip() const { return _options.JingleClip; }
    float Volume() const;
    // The player's close action; false if nothing shows or close is not enabled yet.
    bool Close();

    // --- banner --------------------------------------------------------------
    std::shared_ptr<BannerView> GetBannerView(BannerSize size);
    // The banner view handed out last (null if none).
    std::shared_ptr<BannerView> CurrentBanner() const { return _banner; }

    // Advances the manager's timers by real seconds (SdkRuntime::Frame calls it
    // unless MediationOptions::TickWithSdkRuntime is false).
    void Update(double unscaledDeltaSeconds);

    // --- events --------------------------------------------------------------
    engine::Event<> ConsentRequestedEvent;
    engine::Event<> InterstitialLoadedEvent;
    engine::Event<const AdError&> InterstitialFailedToLoadEvent;
    engine::Event<> InterstitialShownEvent;
    engine::Event<> InterstitialClosedEvent;
    engine::Event<> RewardedVideoLoadedEvent;
    engine::Event<const AdError&> RewardedVideoFailedToLoadEvent;
    engine::Event<> RewardedVideoShownEvent;
    engine::Event<const Reward&> RewardedVideoCompletedEvent;
    engine::Event<> RewardedVideoClosedEvent;

private:
    struct Slot {
        AdLoadState state = AdLoadState::NotLoaded;
        double timer = 0.0;  // Loading: until loaded; NotLoaded: until the retry (0: none)
    };
    struct Showing {
        AdType type;
        std::string placement;
        double elapsed = 0.0;
        bool watchedToEnd = false;
    };

    void StartInitialisation();
    void FinishInitialisation();
    void StartLoad(Slot& slot);
    void FinishLoad(AdType type, Slot& slot);
    Slot& SlotOf(AdType type) { return type == AdType::Interstitial ? _interstitial : _rewarded; }
    const Slot& SlotOf(AdType type) const { return type == AdType::Interstitial ? _interstitial : _rewarded; }
    // Raises now or on the main-thread pump (see AdsSettings).
    void Deliver(std::function<void()> raise);

    InitializationListener _listener;
    ConsentFlow _consent;
    MediationOptions _options;
    std::mt19937 _fill;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    uint64_t _tickerId = 0;

    bool _consentRequested = false;
    std::optional<double> _initTimer;  // set while initialising
    bool _initEnded = false;
    bool _initialized = false;
    Slot _interstitial;
    Slot _rewarded;
    std::optional<Showing> _showing;
    std::shared_ptr<BannerView> _banner;
};

}  // namespace sdk::ads
