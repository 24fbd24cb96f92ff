// IAdsMediator: what the ad policy (AdsMain) asks of an ad back end. A back
// end raises its five events on the main thread; AdsMain subscribes to them
// right after creating it and before calling Init().
#pragma once

#include <string>

#include "engine/core/Event.h"

class IAdsMediator {
public:
    virtual ~IAdsMediator() = default;

    // The back end is ready (also after a failed start-up of the network).
    engine::Event<> InitializedEvent;
    // A rewarded video was watched to the end: (name, amount).
    engine::Event<const std::string&, double> GettingRewardEvent;
    // An interstitial was closed.
    engine::Event<> InterstitialClosedEvent;
    // A rewarded video was asked for while none was ready.
    engine::Event<> RewardedNotAvailableEvent;
    // A rewarded video finished loading (true) or failed to load (false).
    engine::Event<bool> RewardedAvailableStatusChangedEvent;

    virtual void ApplicationPaused(bool isPaused) = 0;
    virtual void Init() = 0;
    virtual void ShowBanner(const std::string& placement) = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;
    virtual void ShowRewarded(const std::string& placement) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsRewardedReady() = 0;
};
