/*
 * Freezes time on opening and starts a timer for the button; closing undoes both. The button is
 * hidden only on closing, so it must start inactive in the scene for the delay to show on the
 * first opening.
 */
#include "game/ui/PausePanel.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/ads/AdsMain.h"

void PausePanel::Reflect(engine::TypeBuilder<PausePanel>& t) {
    t.Field("_button", &PausePanel::_button);
    t.Field("_delayActivate", &PausePanel::_delayActivate);
    t.Field("_needLockCursor", &PausePanel::_needLockCursor);
    t.Field("_needUnlockCursor", &PausePanel::_needUnlockCursor);
    t.Field("_showAdBanner", &PausePanel::_showAdBanner);
    t.Field("_hideAdBanner", &PausePanel::_hideAdBanner);
    t.Method("SetHideAdBanner", &PausePanel::SetHideAdBanner);
}

void PausePanel::OnEnable() {
    GetRuntime().Time().SetTimeScale(0.0f);
    if (_showAdBanner && AdsMain::Agent) AdsMain::Agent->ShowBannerAd();
    if (_button) {
        engine::SceneObject* button = _button.Get();
        _timer.Kill();
        // SetUpdate(true) runs the timer on real time; on scaled time it would never end, as the
        // scale has just been set to 0.
        _timer = GameServices::Tweens(*this)
                     .Sequence()
                     .AppendInterval(_delayActivate)
                     .SetUpdate(true)
                     .SetLink(*this)
                     .OnComplete([button] { button->SetActive(true); });
    }
}

void PausePanel::OnDisable() {
    GetRuntime().Time().SetTimeScale(1.0f);
    // The flag is read at closing, so SetHideAdBanner still has effect while the panel is open.
    if (_hideAdBanner && AdsMain::Agent) AdsMain::Agent->HideBannerAd();
    if (_button) {
        // Killed before the button is hidden, so a pending timer cannot show it again after
        // closing.
        _timer.Kill();
        _button->SetActive(false);
    }
}
