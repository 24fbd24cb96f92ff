/*
 * Translates in both directions between the ad interface and the SDK's mediation manager. Show and
 * readiness calls go down to _manager or _bannerView; SDK callbacks come back through the stored
 * subscriptions and are raised again as the interface's own events. The placement of a rewarded
 * video waits in _currentReward from the show call until the video is completed.
 */
#include "game/ads/Sdk_AdsMediator.h"

#include "engine/core/Log.h"
#include "game/ui/GameLinks.h"
#include "sdk/ads/AdsSettings.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/ConsentFlow.h"
#include "sdk/ads/MediationManager.h"

using sdk::ads::AdType;

Sdk_AdsMediator::Sdk_AdsMediator() = default;

Sdk_AdsMediator::~Sdk_AdsMediator() {
    _subscriptions.clear();
    _manager.reset();
}

void Sdk_AdsMediator::ApplicationPaused(bool) {}

void Sdk_AdsMediator::Init() {
    sdk::ads::AdsSettings::SetInvokeEventsOnMainThread(true);
    InitMediation();
    SubscribeToEvents();
}

// The listener is told once, successful or not; either way the game goes on
// as if the network were ready (a failed start simply never fills an ad).
void Sdk_AdsMediator::InitMediation() {
    sdk::ads::ConsentFlow consent;
    consent.IsEnabled = true;
    consent.PrivacyPolicyUrl = std::string(GameLinks::PrivacyPolicy);
    _manager = std::make_unique<sdk::ads::MediationManager>(
        [this](const sdk::ads::InitResult&) { OnInitializationFinished(); }, consent);
}

// Uses _manager without a check, so it must run after InitMediation. The returned subscriptions
// are kept so that the destructor can drop them.
void Sdk_AdsMediator::SubscribeToEvents() {
    _subscriptions.push_back(_manager->InterstitialClosedEvent.Subscribe([this] { OnInterstitialClosed(); }));
    _subscriptions.push_back(
        _manager->RewardedVideoCompletedEvent.Subscribe([this](const sdk::ads::Reward&) { OnRewardedVideoFinished(); }));
    _subscriptions.push_back(_manager->RewardedVideoClosedEvent.Subscribe([] { engine::Log::Info("Rewarded ad closed"); }));
    _subscriptions.push_back(
        _manager->RewardedVideoLoadedEvent.Subscribe([this] { RewardedAvailableStatusChangedEvent.Raise(true); }));
    _subscriptions.push_back(_manager->RewardedVideoFailedToLoadEvent.Subscribe(
        [this](const sdk::ads::AdError&) { RewardedAvailableStatusChangedEvent.Raise(false); }));
}

void Sdk_AdsMediator::OnInitializationFinished() {
    engine::Log::Info("Ads Mediator Initialized");
    // The banner view must be fetched before the event is raised, because AdsMain's handler may
    // call ShowBanner during the raise, and without a view that call would do nothing.
    _bannerView = _manager->GetBannerView(sdk::ads::BannerSize::Adaptive);
    InitializedEvent.Raise();
}

// The placement is ignored, as there is a single banner view.
void Sdk_AdsMediator::ShowBanner(const std::string&) {
    if (_bannerView) _bannerView->Activate();
}

void Sdk_AdsMediator::HideBanner() {
    if (_bannerView) _bannerView->Deactivate();
}

void Sdk_AdsMediator::DestroyBanner() {
    if (_bannerView) _bannerView->Dispose();
}

void Sdk_AdsMediator::BannerToTop() {
    if (_bannerView) _bannerView->SetPosition(sdk::ads::BannerPosition::TopCenter);
}

void Sdk_AdsMediator::BannerToBottom() {
    if (_bannerView) _bannerView->SetPosition(sdk::ads::BannerPosition::BottomCenter);
}

// When no ad is ready this only writes a log line, while ShowRewarded also raises an event, which
// AdsMain answers with a pop-up.
void Sdk_AdsMediator::ShowInterstitial(const std::string&) {
    if (IsInterstitialReady()) {
        _manager->Show(AdType::Interstitial);
        return;
    }
    engine::Log::Info("Interstitial Ad are not ready. Please try again later.");
}

// The reward is named after the placement that started the video; the
// network's own amount is not used.
void Sdk_AdsMediator::ShowRewarded(const std::string& placement) {
    if (IsRewardedReady()) {
        _manager->Show(AdType::RewardedVideo, placement);
        _currentReward = {placement, 0.0};
        return;
    }
    engine::Log::Info("Rewarded Video Ad are not ready. Please try again later.");
    RewardedNotAvailableEvent.Raise();
}

void Sdk_AdsMediator::OnRewardedVideoFinished() {
    // The copy keeps the values passed to listeners unchanged even if _currentReward is changed
    // during the raise. For the placement "For_Supporting" they receive that name and 0.0, so a
    // listener has to go by the name, not the amount.
    const std::pair<std::string, double> reward = _currentReward;
    GettingRewardEvent.Raise(reward.first, reward.second);
    _currentReward = {std::string(), 0.0};
}

void Sdk_AdsMediator::OnInterstitialClosed() { InterstitialClosedEvent.Raise(); }

// Before Init there is no manager and the answer is false, so an early show request takes the
// not-ready path.
bool Sdk_AdsMediator::IsInterstitialReady() { return _manager && _manager->IsReady(AdType::Interstitial); }

bool Sdk_AdsMediator::IsRewardedReady() { return _manager && _manager->IsReady(AdType::RewardedVideo); }
