// UI_ButtonRewardedAd: a UI_Button that starts a rewarded video and reports
// its reward. It is available (interactable, _activeColor, no loading
// indicator) while the ad policy has a video ready, and waiting (dimmed,
// _notActiveColor, loading indicator shown) otherwise: when enabled with no
// video, right after a click, and after a failed load. Only a reward named
// after its _rewardKey is applied (OnRewardReceived, then
// OnRewardReceivedEvent); the amount is not used.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Math.h"
#include "game/ui/UI_Button.h"

class AdsMain;

namespace engine {
class SceneTransform;
}

class UI_ButtonRewardedAd : public UI_Button {
public:
    const char* TypeName() const override { return "UI_ButtonRewardedAd"; }
    static void Reflect(engine::TypeBuilder<UI_ButtonRewardedAd>& t);

    // Invoked when the reward arrives: the scene's calls, then code listeners.
    engine::SceneEvent OnRewardReceived;
    // Raised after OnRewardReceived.
    engine::Event<> OnRewardReceivedEvent;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick() override;

private:
    void SetStatus(bool isReady);
    void OnGettingReward(const std::string& name, double amount);
    void ApplyReward();

    engine::Color _notActiveColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Ref<engine::Image> _background;
    engine::Ref<engine::SceneTransform> _loading;
    std::string _rewardKey = "reward_1";
    engine::Color _activeColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<AdsMain> _adsMain;

    uint64_t _onGettingReward = 0;
    uint64_t _onStatusChanged = 0;
};
