// AdsMain: decides when ads appear. It owns the ad back end, buffers a banner
// request made before the back end is ready, paces interstitials by real
// (unscaled) time with an optional three-second announcement panel, starts
// rewarded videos for the UI and passes their reward and availability on,
// shows the ads-error pop-up when no rewarded video is available, and counts
// viewed ads in the preference store ("Ads_ViewedInterstitial",
// "Ads_ViewedRewarded") with milestone events.
//
// Before Init() banner requests are remembered, and every other request does
// nothing (readiness reports false).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/TweenSequence.h"
#include "game/ads/IAdsMediator.h"

namespace engine {
class SceneObject;
template <typename T> class TypeBuilder;
}  // namespace engine

class AdsMain : public engine::Component {
public:
    const char* TypeName() const override { return "AdsMain"; }
    static void Reflect(engine::TypeBuilder<AdsMain>& t);

    // Set on creation; reads null once that object is destroyed (a scene unload
    // leaves none dangling), so nothing clears it by hand.
    static inline engine::Ref<AdsMain> Agent;
    // Raised once the back end has reported its initialisation.
    static inline engine::Event<> InitAdsCompletedEvent;

    // Seconds the announcement panel is shown before a paced interstitial.
    static constexpr float CountdownSeconds = 3.0f;

    // Creates the SDK back end (Sdk_AdsMediator) and starts it; once only.
    void Init();
    // The same with a given back end (tests, other networks).
    void Init(std::unique_ptr<IAdsMediator> ads);

    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();

    // A paced interstitial: only once the interval has passed since the last
    // interstitial close or reward (or since start) and one is ready.
    void TryShowInterstitialAdWithTimer(bool showCountdown);
    // Ends a running countdown without its ad: the panel goes away and
    // nothing is shown (the level is left; the tweens are about to be killed).
    void CancelInterstitialCountdown();
    // Unpaced, unchecked interstitial.
    void ShowInterstitialAd();
    void ShowInterstitialAd(const std::string& placement);
    void ShowRewardedAd(const std::string& placement);
    void ShowRewarded(const std::string& placement);
    // A rewarded video for a "support us" control in the scene.
    void ForSupportingVideo();

    bool IsRewardedReady();
    bool IsInterstitialReady();

    bool IsInitialized() const { return _isInitialized; }
    float LastTimeInterstitialShown() const { return _lastTimeInterstitialShown; }
    // The announcement of a paced interstitial is on screen.
    bool IsCountdownRunning() const { return _countdown.IsActive(); }

    // A rewarded video was watched to the end: (name, amount).
    engine::Event<const std::string&, double> GettingRewardEvent;
    // A rewarded video became available (true) or failed to load (false).
    engine::Event<bool> RewardedAvailableStatusChangedEvent;

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void OnInitialized();
    void OnGettingReward(const std::string& name, double amount);
    void OnInterstitialClosed();
    void OnRewardedNotAvailable();
    // Counts one finished ad (the rewarded one first) and reports milestones.
    void CheckViewedAds();
    void SetLastTimeShown();
    bool CanShowInterstitialAd();
    void GetReward(const std::string& name, double amount);

    float UnscaledNow() const;
    int _viewedInterstitial() const;
    void _viewedInterstitial(int value);
    int _viewedRewarded() const;
    void _viewedRewarded(int value);

    engine::Ref<engine::SceneObject> _adsInfoPanel;
    std::unique_ptr<IAdsMediator> _ads;
    bool _isRewardedFinished = false;
    bool _isInterstitialFinished = false;
    double _rewardAmount = 0.0;
    std::string _rewardName;
    bool _isNeedShowBanner = true;
    bool _isInitialized = false;
    float _lastTimeInterstitialShown = 0.0f;

    // The countdown of a paced interstitial.
    engine::TweenSequence _countdown;
    // Handler ids on the back end's events, for removal on destruction.
    uint64_t _onInitialized = 0;
    uint64_t _onGettingReward = 0;
    uint64_t _onInterstitialClosed = 0;
    uint64_t _onRewardedNotAvailable = 0;
};
