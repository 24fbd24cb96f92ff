/*
 * Decides when ads may appear and counts the ones watched, leaving the showing to an IAdsMediator.
 * Init subscribes to the mediator and starts it; its initialized event opens the banner calls,
 * while its reward and closed events restart the interstitial clock and pass through
 * CheckViewedAds. The clock, _lastTimeInterstitialShown, is compared with unscaled time, and a
 * countdown tween can be put before the ad. Until a mediator exists, requests to show an ad do
 * nothing, except that a banner request is remembered.
 */
#include "game/ads/AdsMain.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/ads/AdConstants.h"
#include "game/ads/Sdk_AdsMediator.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsConsts.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "game/ui/PopUpEnabler.h"

namespace {
// Preference keys of the two view counters. A renamed key reads as absent, which restarts its
// count at 0.
constexpr const char* kViewedInterstitialKey = "Ads_ViewedInterstitial";
constexpr const char* kViewedRewardedKey = "Ads_ViewedRewarded";
}  // namespace

void AdsMain::Reflect(engine::TypeBuilder<AdsMain>& t) {
    t.Field("_adsInfoPanel", &AdsMain::_adsInfoPanel);
    // Run-time state, read-only (traces and scenario conditions): the pacing
    // clock and the countdown.
    t.RunTime("IsInitialized", &AdsMain::IsInitialized);
    t.RunTime("LastTimeInterstitialShown", &AdsMain::LastTimeInterstitialShown);
    t.RunTime("IsCountdownRunning", &AdsMain::IsCountdownRunning);
    // The cast picks the overload without arguments; Init and ShowInterstitialAd each have two, so
    // their bare addresses would be ambiguous.
    t.Method("Init", static_cast<void (AdsMain::*)()>(&AdsMain::Init));
    t.Method("ShowBannerAd", &AdsMain::ShowBannerAd);
    t.Method("HideBannerAd", &AdsMain::HideBannerAd);
    t.Method("DestroyBannerAd", &AdsMain::DestroyBannerAd);
    t.Method("TryShowInterstitialAdWithTimer", &AdsMain::TryShowInterstitialAdWithTimer);
    t.Method("ShowInterstitialAd", static_cast<void (AdsMain::*)(const std::string&)>(&AdsMain::ShowInterstitialAd));
    t.Method("ShowRewardedAd", &AdsMain::ShowRewardedAd);
    t.Method("ShowRewarded", &AdsMain::ShowRewarded);
    t.Method("ForSupportingVideo", &AdsMain::ForSupportingVideo);
}

void AdsMain::Awake() { Agent = this; }

void AdsMain::Init() {
    if (_isInitialized) return;
    Init(std::make_unique<Sdk_AdsMediator>());
}

void AdsMain::Init(std::unique_ptr<IAdsMediator> ads) {
    // A null mediator is ignored and leaves the object as it was.
    if (_isInitialized || !ads) return;
    _ads = std::move(ads);
    // Subscriptions come before _ads->Init(), so an event raised during that call is not missed.
    _onInitialized = _ads->InitializedEvent.Add([this] { OnInitialized(); });
    _onGettingReward =
        _ads->GettingRewardEvent.Add([this](const std::string& name, double amount) { OnGettingReward(name, amount); });
    _onInterstitialClosed = _ads->InterstitialClosedEvent.Add([this] { OnInterstitialClosed(); });
    _onRewardedNotAvailable = _ads->RewardedNotAvailableEvent.Add([this] { OnRewardedNotAvailable(); });
    _ads->RewardedAvailableStatusChangedEvent.Add(
        [this](bool isReady) { RewardedAvailableStatusChangedEvent.Raise(isReady); });
    _ads->Init();
}

void AdsMain::OnInitialized() {
    // Set before the banner is replayed; otherwise ShowBannerAd would only remember the request
    // again.
    _isInitialized = true;
    if (_isNeedShowBanner) {
        _isNeedShowBanner = false;
        ShowBannerAd();
    }
    // Raised last, so listeners already find IsInitialized true.
    InitAdsCompletedEvent.Raise();
}

// With no-ads bought the banner is released instead of shown.
void AdsMain::ShowBannerAd() {
    // Checked on each call, including the replay from OnInitialized, so a purchase made while the
    // mediator was starting still counts.
    if (AnalyticsManager::Instance && AnalyticsManager::Instance->IsNoAds()) {
        if (_ads) _ads->DestroyBanner();
        return;
    }
    if (_isInitialized)
        _ads->ShowBanner(AdConstants::BannerPlacement);
    else
        _isNeedShowBanner = true;
}

void AdsMain::HideBannerAd() {
    // Also withdraws a banner that was asked for before initialization finished.
    _isNeedShowBanner = false;
    if (_isInitialized) _ads->HideBanner();
}

void AdsMain::DestroyBannerAd() {
    if (_isInitialized) _ads->DestroyBanner();
}

// Pacing is measured in 32-bit unscaled seconds. With the countdown the
// pacing clock restarts at once, so the next second's call cannot start a
// second countdown; the ad itself is requested when the panel goes away,
// without asking for readiness again.
void AdsMain::TryShowInterstitialAdWithTimer(bool showCountdown) {
    const float elapsed = UnscaledNow() - _lastTimeInterstitialShown;
    // With an interval of 60 and the last ad at 100, a call at 130 has 30 elapsed and returns; at
    // 160 it has exactly 60 and goes on.
    if (RemoteConfigVariables::IntervalInterstitialSeconds() > double(elapsed)) return;
    // Tested before the clock is touched, so an ad that is not loaded does not cost a full
    // interval.
    if (!IsInterstitialReady()) return;
    if (!showCountdown) {
        // The clock is left alone on this path; OnInterstitialClosed restarts it.
        _ads->ShowInterstitial(AdConstants::InterstitialPlacement);
        return;
    }
    _lastTimeInterstitialShown = UnscaledNow();
    if (_adsInfoPanel) _adsInfoPanel->SetActive(true);
    // The sequence is nothing but a wait of CountdownSeconds. Its handle is kept because the
    // completion callback captures `this` and must be killable from CancelInterstitialCountdown
    // and OnDestroy.
    _countdown = GameServices::Tweens(*this)
                     .Sequence()
                     .AppendInterval(CountdownSeconds)
                     .SetUpdate(true)
                     .SetLink(*this)
                     .OnComplete([this] {
                         if (_adsInfoPanel) _adsInfoPanel->SetActive(false);
                         if (_ads) _ads->ShowInterstitial(AdConstants::InterstitialPlacement);
                     });
}

void AdsMain::CancelInterstitialCountdown() {
    if (!_countdown.IsActive()) return;
    // The clock restarted at the countdown's start is not put back, so the next attempt waits a
    // full interval from there.
    _countdown.Kill();
    if (_adsInfoPanel) _adsInfoPanel->SetActive(false);
}

void AdsMain::ShowInterstitialAd() { ShowInterstitialAd(AdConstants::InterstitialPlacement); }

void AdsMain::ShowInterstitialAd(const std::string& placement) {
    // Neither the interval nor readiness is checked on this direct path.
    if (_ads) _ads->ShowInterstitial(placement);
}

void AdsMain::ShowRewardedAd(const std::string& placement) {
    if (_ads) _ads->ShowRewarded(placement);
}

void AdsMain::ShowRewarded(const std::string& placement) { ShowRewardedAd(placement); }

void AdsMain::ForSupportingVideo() { ShowRewardedAd(AdConstants::ForSupportingPlacement); }

bool AdsMain::IsRewardedReady() { return _ads && _ads->IsRewardedReady(); }

bool AdsMain::IsInterstitialReady() { return _ads && _ads->IsInterstitialReady(); }

// A watched rewarded video also restarts the interstitial interval.
void AdsMain::OnGettingReward(const std::string& name, double amount) {
    _rewardName = name;
    _rewardAmount = amount;
    // The flag must be set before CheckViewedAds, which counts only what is flagged. Listeners of
    // GettingRewardEvent run before the count goes up.
    _isRewardedFinished = true;
    GettingRewardEvent.Raise(name, amount);
    _lastTimeInterstitialShown = UnscaledNow();
    CheckViewedAds();
}

void AdsMain::OnInterstitialClosed() {
    _isInterstitialFinished = true;
    _lastTimeInterstitialShown = UnscaledNow();
    CheckViewedAds();
}

void AdsMain::OnRewardedNotAvailable() {
    if (PopUpEnabler::Instance) PopUpEnabler::Instance->ShowAdsErrorPopUp();
}

// One finished ad is counted per call, a rewarded video before an
// interstitial; milestones go by the combined count.
void AdsMain::CheckViewedAds() {
    if (_isRewardedFinished) {
        _isRewardedFinished = false;
        // The overload without an argument reads the stored count, the one with an argument writes
        // it: a stored 4 becomes 5, and 5 is logged.
        _viewedRewarded(_viewedRewarded() + 1);
        Analytics::LogEvent(AnalyticsConsts::Event_Ads_ViewedRewarded, int32_t(_viewedRewarded()));
    } else if (_isInterstitialFinished) {
        _isInterstitialFinished = false;
        _viewedInterstitial(_viewedInterstitial() + 1);
        Analytics::LogEvent(AnalyticsConsts::Event_Ads_ViewedInterstitial, int32_t(_viewedInterstitial()));
    } else {
        return;
    }
    const int total = _viewedInterstitial() + _viewedRewarded();
    // 3 interstitials and 2 rewarded videos log "ads_viewed_5". The total grows by one per counted
    // ad, so testing for equality cannot step over a milestone.
    if (total == 5 || total == 10 || total == 20 || total == 30)
        Analytics::LogEvent("ads_viewed_" + std::to_string(total));
}

void AdsMain::OnApplicationPause(bool paused) {
    if (_isInitialized) _ads->ApplicationPaused(paused);
}

void AdsMain::OnDestroy() {
    // Killed first, so its callback cannot run on a destroyed object.
    _countdown.Kill();
    DestroyBannerAd();
    if (!_ads) return;
    _ads->InitializedEvent.Remove(_onInitialized);
    _ads->GettingRewardEvent.Remove(_onGettingReward);
    _ads->InterstitialClosedEvent.Remove(_onInterstitialClosed);
    _ads->RewardedNotAvailableEvent.Remove(_onRewardedNotAvailable);
}

// Restarts the interstitial interval without an ad having been shown.
void AdsMain::SetLastTimeShown() { _lastTimeInterstitialShown = UnscaledNow(); }

// Looks at neither the interval nor readiness; TryShowInterstitialAdWithTimer applies both itself.
bool AdsMain::CanShowInterstitialAd() { return true; }

void AdsMain::GetReward(const std::string&, double) {}

// Unscaled time keeps the interval running while the game's time scale is slowed or zero.
float AdsMain::UnscaledNow() const { return float(Time().UnscaledTimeSinceStart()); }

int AdsMain::_viewedInterstitial() const {
    return engine::Services::Of(GetRuntime()).Prefs().GetInt(kViewedInterstitialKey, 0);
}

void AdsMain::_viewedInterstitial(int value) {
    engine::Services::Of(GetRuntime()).Prefs().SetInt(kViewedInterstitialKey, value);
}

int AdsMain::_viewedRewarded() const {
    // A key never written reads as 0, so a first run needs no set-up.
    return engine::Services::Of(GetRuntime()).Prefs().GetInt(kViewedRewardedKey, 0);
}

void AdsMain::_viewedRewarded(int value) {
    engine::Services::Of(GetRuntime()).Prefs().SetInt(kViewedRewardedKey, value);
}
