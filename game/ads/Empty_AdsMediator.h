// Empty_AdsMediator: a back end with nothing behind it. Its events can be
// subscribed to; every operation throws std::logic_error ("not implemented").
// Nothing in the game creates it.
#pragma once

#include "game/ads/IAdsMediator.h"

class Empty_AdsMediator : public IAdsMediator {
public:
    void ApplicationPaused(bool isPaused) override;
    void Init() override;
    void ShowBanner(const std::string& placement) override;
    void ShowInterstitial(const std::string& placement) override;
    void ShowRewarded(const std::string& placement) override;
    void HideBanner() override;
    void DestroyBanner() override;
    bool IsInterstitialReady() override;
    bool IsRewardedReady() override;
};
