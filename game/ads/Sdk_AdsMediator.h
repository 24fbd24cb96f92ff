// Sdk_AdsMediator: the ad back end over the ad mediation SDK. Init() makes
// the SDK deliver its events on the main thread, builds the mediation manager
// with the consent flow (privacy-policy link: GameLinks::PrivacyPolicy) and
// turns the manager's callbacks into the events of IAdsMediator.
//
// The banner view exists once the SDK reported its initialisation (success
// or not); banner calls before that do nothing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "game/ads/IAdsMediator.h"

namespace sdk::ads {
class BannerView;
class MediationManager;
}  // namespace sdk::ads

class Sdk_AdsMediator : public IAdsMediator {
public:
    Sdk_AdsMediator();
    ~Sdk_AdsMediator() override;

    void ApplicationPaused(bool isPaused) override;
    void Init() override;
    void ShowBanner(const std::string& placement) override;
    void ShowInterstitial(const std::string& placement) override;
    void ShowRewarded(const std::string& placement) override;
    void HideBanner() override;
    void DestroyBanner() override;
    bool IsInterstitialReady() override;
    bool IsRewardedReady() override;

    // Move the banner strip to the top or bottom centre of the screen.
    void BannerToTop();
    void BannerToBottom();

    // The reward of the rewarded video being shown: (placement, 0), or ("", 0).
    const std::pair<std::string, double>& CurrentReward() const { return _currentReward; }

private:
    void InitMediation();
    void SubscribeToEvents();
    void OnInitializationFinished();
    void OnRewardedVideoFinished();
    void OnInterstitialClosed();

    std::unique_ptr<sdk::ads::MediationManager> _manager;
    std::shared_ptr<sdk::ads::BannerView> _bannerView;
    std::pair<std::string, double> _currentReward{std::string(), 0.0};
    // Declared after _manager: unsubscribed before the manager goes.
    std::vector<engine::Subscription> _subscriptions;
};
