/*
 * A button whose look follows the ad service. Awake looks the service up, OnEnable copies its
 * present readiness and then listens for changes, and SetStatus turns each answer into
 * interactability, colour and loading indicator. A click asks for a video under _rewardKey, and
 * the reward returns through an event matched by that same key.
 */
#include "game/ui/UI_ButtonRewardedAd.h"

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTransform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "game/ads/AdsMain.h"

void UI_ButtonRewardedAd::Reflect(engine::TypeBuilder<UI_ButtonRewardedAd>& t) {
    t.Base<UI_Button>();
    t.Field("_notActiveColor", &UI_ButtonRewardedAd::_notActiveColor);
    t.Field("_background", &UI_ButtonRewardedAd::_background);
    t.Field("_loading", &UI_ButtonRewardedAd::_loading);
    t.Field("_rewardKey", &UI_ButtonRewardedAd::_rewardKey);
    t.Field("OnRewardReceived", &UI_ButtonRewardedAd::OnRewardReceived);
}

void UI_ButtonRewardedAd::Awake() {
    UI_Button::Awake();
    // Read before the first SetStatus, which may replace the scene's colour with _notActiveColor.
    if (_background) _activeColor = _background->color;
    _adsMain = AdsMain::Agent.Get();
}

void UI_ButtonRewardedAd::OnEnable() {
    // Readiness may have changed while the button was disabled and not listening. Without an ad
    // service the button stays waiting.
    SetStatus(_adsMain && _adsMain->IsRewardedReady());
    if (!_adsMain) return;
    _onGettingReward = _adsMain->GettingRewardEvent.Add(
        [this](const std::string& name, double amount) { OnGettingReward(name, amount); });
    _onStatusChanged = _adsMain->RewardedAvailableStatusChangedEvent.Add([this](bool isReady) { SetStatus(isReady); });
}

void UI_ButtonRewardedAd::OnDisable() {
    if (!_adsMain) return;
    // Both callbacks capture this, so they must not outlive the enabled period.
    _adsMain->GettingRewardEvent.Remove(_onGettingReward);
    _adsMain->RewardedAvailableStatusChangedEvent.Remove(_onStatusChanged);
    _onGettingReward = _onStatusChanged = 0;
}

void UI_ButtonRewardedAd::SetStatus(bool isReady) {
    SetInteractable(isReady);
    if (_background) _background->color = isReady ? _activeColor : _notActiveColor;
    if (_loading) _loading->Owner().SetActive(!isReady);
}

// The loading indicator shows at once, before the video has started.
void UI_ButtonRewardedAd::OnClick() {
    UI_Button::OnClick();
    // Comes before the request, so a status raised from inside ShowRewarded is not overwritten.
    SetStatus(false);
    if (_adsMain) _adsMain->ShowRewarded(_rewardKey);
}

void UI_ButtonRewardedAd::OnGettingReward(const std::string& name, double) {
    if (name == _rewardKey) ApplyReward();
}

void UI_ButtonRewardedAd::ApplyReward() {
    OnRewardReceived.Invoke();
    OnRewardReceivedEvent.Raise();
}
