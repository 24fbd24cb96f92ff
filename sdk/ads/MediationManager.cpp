/*
 * Simulates ad mediation with timers and a seeded random draw, all moved on by Update(). A manager
 * asks for consent if it must, waits out the initialisation delay, and then loads the two
 * full-screen types, each in a slot that goes from loading to ready or to a timed retry. Show()
 * takes a ready slot, and Close() sends it back to loading. Events go out through Deliver(), after
 * the state they report has been set, so a listener called at once finds it up to date.
 */
#include "sdk/ads/MediationManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/services/Application.h"
#include "engine/services/PreferenceStore.h"
#include "sdk/ads/AdsSettings.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/core/SdkRuntime.h"

namespace sdk::ads {
namespace {

// Timers run on sums of frame times; a hair of rounding must not cost a frame.
constexpr double kTimeEpsilon = 1e-9;

// Creation order is kept: Instance() returns the last entry, so when the newest manager is
// destroyed the one before it takes over again.
std::vector<MediationManager*>& LiveManagers() {
    static std::vector<MediationManager*> managers;
    return managers;
}

// The consent answer when no preference store is available: kept for this run.
std::optional<bool>& MemoryConsent() {
    static std::optional<bool> answer;
    return answer;
}

}  // namespace

MediationManager::MediationManager(InitializationListener listener, ConsentFlow consent)
    : MediationManager(std::move(listener), std::move(consent), AdsSettings::Options()) {}

MediationManager::MediationManager(InitializationListener listener, ConsentFlow consent, MediationOptions options)
    : _listener(std::move(listener)), _consent(std::move(consent)), _options(std::move(options)) {
    if (_consent.PrivacyPolicyUrl.empty()) _consent.PrivacyPolicyUrl = AdsSettings::PrivacyPolicyUrl();
    // Must come before the Consent() call below, which reads the stored answer through this
    // pointer.
    if (!_options.Preferences) _options.Preferences = SdkRuntime::Preferences();
    _options.FillRate = std::isnan(_options.FillRate) ? 0.0 : std::clamp(_options.FillRate, 0.0, 1.0);
    _fill.seed(_options.Seed ? *_options.Seed : static_cast<uint32_t>(engine::Random::Generator()()));
    LiveManagers().push_back(this);
    if (_options.TickWithSdkRuntime) _tickerId = SdkRuntime::AddTicker([this](double dt) { Update(dt); });

    if (_consent.IsEnabled && Consent() == ConsentStatus::Unknown) {
        _consentRequested = true;
        Deliver([this] { ConsentRequestedEvent.Raise(); });
    } else {
        StartInitialisation();
    }
}

MediationManager::~MediationManager() {
    *_alive = false;
    // The ticker holds `this`, so it has to go before the manager does; an id of 0 means none was
    // added.
    if (_tickerId != 0) SdkRuntime::RemoveTicker(_tickerId);
    auto& live = LiveManagers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

MediationManager* MediationManager::Instance() {
    const auto& live = LiveManagers();
    return live.empty() ? nullptr : live.back();
}

void MediationManager::Deliver(std::function<void()> raise) {
    if (!AdsSettings::InvokeEventsOnMainThread()) {
        raise();
        return;
    }
    MainThreadQueue& queue = _options.Queue ? *_options.Queue : MainThreadQueue::Default();
    // The closure shares the `_alive` flag with the manager, so an event still queued when the
    // manager is destroyed is dropped and does not touch it.
    queue.Post([alive = _alive, raise = std::move(raise)] {
        if (*alive) raise();
    });
}

ConsentStatus MediationManager::Consent() const {
    if (_options.Preferences) {
        if (!_options.Preferences->HasKey(AdsSettings::kConsentKey)) return ConsentStatus::Unknown;
        // Any stored number other than 1 counts as a refusal.
        return _options.Preferences->GetInt(AdsSettings::kConsentKey, 0) == 1 ? ConsentStatus::Granted
                                                                              : ConsentStatus::Denied;
    }
    if (!MemoryConsent()) return ConsentStatus::Unknown;
    return *MemoryConsent() ? ConsentStatus::Granted : ConsentStatus::Denied;
}

bool MediationManager::OpenPrivacyPolicy() const {
    engine::Application* app = SdkRuntime::Application();
    if (!app) {
        engine::Log::Error("Ads: no application to open the privacy policy with");
        return false;
    }
    return app->OpenURL(_consent.PrivacyPolicyUrl);
}

void MediationManager::AnswerConsent(bool granted) {
    // Only an open request takes an answer, so a second call neither overwrites the stored one nor
    // restarts initialisation.
    if (!_consentRequested) return;
    _consentRequested = false;
    if (_options.Preferences)
        _options.Preferences->SetInt(AdsSettings::kConsentKey, granted ? 1 : 0);
    else
        MemoryConsent() = granted;
    StartInitialisation();
}

// A negative delay counts as 0, but even then the end comes with an Update(), not from this call.
void MediationManager::StartInitialisation() { _initTimer = std::max(0.0, _options.InitDelaySeconds); }

void MediationManager::FinishInitialisation() {
    _initTimer.reset();
    _initEnded = true;
    _initialized = _options.InitSucceeds;
    InitResult result{_options.InitSucceeds, _options.InitSucceeds ? std::string() : _options.InitFailureMessage};
    // A view handed out before this point was made without an ad and gets one now if
    // initialisation succeeded.
    if (_banner && !_banner->IsDisposed()) _banner->SetHasAd(_initialized);
    if (_initialized) {
        StartLoad(_interstitial);
        StartLoad(_rewarded);
    }
    Deliver([this, result] {
        if (_listener) _listener(result);
    });
}

bool MediationManager::IsReady(AdType type) const {
    if (!_initialized) return false;
    if (type == AdType::Banner) return true;
    // One full-screen ad at a time: while either type is showing, neither is ready, whatever its
    // slot says.
    return SlotOf(type).state == AdLoadState::Ready && !_showing;
}

AdLoadState MediationManager::LoadState(AdType type) const {
    if (type == AdType::Banner) return _initialized ? AdLoadState::Ready : AdLoadState::NotLoaded;
    return SlotOf(type).state;
}

void MediationManager::StartLoad(Slot& slot) {
    slot.state = AdLoadState::Loading;
    slot.timer = std::max(0.0, _options.LoadDelaySeconds);
}

void MediationManager::FinishLoad(AdType type, Slot& slot) {
    // One draw per finished load, so a seed replays the same fills.
    const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(_fill);
    // The draw lies in [0, 1), so a rate of 0 never fills and a rate of 1 fills each time.
    const bool filled = draw < _options.FillRate;
    if (filled) {
        slot.state = AdLoadState::Ready;
        slot.timer = 0.0;
        if (type == AdType::Interstitial)
            Deliver([this] { InterstitialLoadedEvent.Raise(); });
        else
            Deliver([this] { RewardedVideoLoadedEvent.Raise(); });
        return;
    }
    slot.state = AdLoadState::NotLoaded;
    slot.timer = std::max(0.0, _options.RetryDelaySeconds);
    // Update() counts down a NotLoaded slot only while its timer is above 0, so a retry delay of 0
    // has to restart the load here or the slot would stay empty for good.
    if (slot.timer <= kTimeEpsilon) StartLoad(slot);
    const AdError error{"no fill"};
    if (type == AdType::Interstitial)
        Deliver([this, error] { InterstitialFailedToLoadEvent.Raise(error); });
    else
        Deliver([this, error] { RewardedVideoFailedToLoadEvent.Raise(error); });
}

bool MediationManager::Show(AdType type, std::string_view placement) {
    if (type == AdType::Banner || !IsReady(type)) return false;
    SlotOf(type).state = AdLoadState::Showing;
    _showing = Showing{type, std::string(placement)};
    if (type == AdType::Interstitial)
        Deliver([this] { InterstitialShownEvent.Raise(); });
    else
        Deliver([this] { RewardedVideoShownEvent.Raise(); });
    return true;
}

std::optional<AdType> MediationManager::ShowingType() const {
    if (!_showing) return std::nullopt;
    return _showing->type;
}

std::string MediationManager::ShowingPlacement() const { return _showing ? _showing->placement : std::string(); }

double MediationManager::SecondsLeft() const {
    if (!_showing) return 0.0;
    return std::max(0.0, _options.FullscreenDurationSeconds - _showing->elapsed);
}

// Rounds up, so 4.2 s left shows 5 and 0 appears only at the end; the small subtraction keeps a
// rounding error just above 5 from showing 6.
int MediationManager::CountdownSeconds() const { return static_cast<int>(std::ceil(SecondsLeft() - 1e-9)); }

bool MediationManager::IsCloseEnabled() const {
    if (!_showing) return false;
    // A close delay longer than the ad is cut to the ad's length, so the end opens the button at
    // the latest.
    const double after = std::min(_options.CloseEnabledAfterSeconds, _options.FullscreenDurationSeconds);
    return _showing->watchedToEnd || _showing->elapsed >= after - kTimeEpsilon;
}

float MediationManager::Volume() const { return AdsSettings::AdsVolume(); }

bool MediationManager::Close() {
    if (!IsCloseEnabled()) return false;
    const AdType type = _showing->type;
    _showing.reset();
    StartLoad(SlotOf(type));
    if (type == AdType::Interstitial)
        Deliver([this] { InterstitialClosedEvent.Raise(); });
    else
        Deliver([this] { RewardedVideoClosedEvent.Raise(); });
    return true;
}

std::shared_ptr<BannerView> MediationManager::GetBannerView(BannerSize size) {
    // Callers share one view until it is disposed; the next request then makes a new one, and its
    // `size` counts only in that case.
    if (!_banner || _banner->IsDisposed()) _banner = std::make_shared<BannerView>(size, _initialized);
    return _banner;
}

void MediationManager::Update(double unscaledDeltaSeconds) {
    const double dt = unscaledDeltaSeconds > 0.0 ? unscaledDeltaSeconds : 0.0;
    if (_initTimer) {
        *_initTimer -= dt;
        if (*_initTimer <= kTimeEpsilon) FinishInitialisation();
        return;  // loading starts with the next tick
    }
    if (!_initialized) return;

    for (AdType type : {AdType::Interstitial, AdType::RewardedVideo}) {
        Slot& slot = SlotOf(type);
        // Each slot takes one step per tick, and time left over is not carried on: a 0.1 s load
        // ticked by 0.5 s is just finished.
        if (slot.state == AdLoadState::Loading) {
            slot.timer -= dt;
            if (slot.timer <= kTimeEpsilon) FinishLoad(type, slot);
        } else if (slot.state == AdLoadState::NotLoaded && slot.timer > 0.0) {
            slot.timer -= dt;
            if (slot.timer <= kTimeEpsilon) StartLoad(slot);
        }
    }

    if (_showing) {
        _showing->elapsed += dt;
        if (!_showing->watchedToEnd && _showing->elapsed >= _options.FullscreenDurationSeconds - kTimeEpsilon) {
            _showing->watchedToEnd = true;
            if (_showing->type == AdType::RewardedVideo) {
                // Built as a copy first, since a queued event may be raised after Close() has
                // cleared `_showing`. An ad closed before its full time never gets here, so it
                // earns no reward.
                const Reward reward{_showing->placement, _options.RewardAmount};
                Deliver([this, reward] { RewardedVideoCompletedEvent.Raise(reward); });
            }
            // Comes after the reward, so completed is delivered before closed.
            if (_options.AutoClose) Close();
        }
    }
}

}  // namespace sdk::ads
