/*
 * Drives a pop-up entirely by tweens started together in OnEnable, with delays placing the punch
 * and the shrink after the growth. Close replaces whatever is still scheduled with a single
 * shrink. Both ways of closing end in a completion callback that deactivates the object if
 * _disable is set, and both rely on KillAnimation to clear earlier tweens first.
 */
#include "game/ui/UI_PopUpAnimator.h"

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTransform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/GameServices.h"

void UI_PopUpAnimator::Reflect(engine::TypeBuilder<UI_PopUpAnimator>& t) {
    t.Field("_animationTime", &UI_PopUpAnimator::_animationTime);
    t.Field("_disable", &UI_PopUpAnimator::_disable);
    t.Field("_zoomOut", &UI_PopUpAnimator::_zoomOut);
    t.Field("_zoomTime", &UI_PopUpAnimator::_zoomTime);
    t.Field("_unscaled", &UI_PopUpAnimator::_unscaled);
    t.Field("_punch", &UI_PopUpAnimator::_punch);
    t.Method("Close", &UI_PopUpAnimator::Close);
}

void UI_PopUpAnimator::Awake() { _rectTransform = GetComponent<engine::RectTransform>(); }

void UI_PopUpAnimator::OnEnable() {
    engine::TweenManager& tweens = GameServices::Tweens(*this);
    engine::SceneTransform& transform = Transform();
    // A pop-up shown again before its last animation ended starts over.
    KillAnimation();

    // Growth needs a zero start, since a previous run may have left any scale behind.
    transform.SetLocalScale(engine::Vec3(0.0f));
    tweens.Scale(transform, 1.0f, _zoomTime).SetUpdate(_unscaled);
    // The punch moves anchoredPosition, not scale, so it can overlap the shrink without the two
    // fighting over a value.
    if (_punch && _rectTransform)
        tweens.PunchField(*_rectTransform, &engine::RectTransform::anchoredPosition, engine::Vec2(50.0f, 0.0f), 1.0f, 10,
                          1.0f, false)
            .SetDelay(_zoomTime)
            .SetUpdate(_unscaled);
    // The delay counts from enabling: with the defaults 2 - 0.25 = 1.75 s, so the shrink ends at 2
    // s.
    if (_zoomOut)
        tweens.Scale(transform, 0.0f, _zoomTime)
            .SetDelay(_animationTime - _zoomTime)
            .SetUpdate(_unscaled)
            .OnComplete([this] {
                if (_disable) Owner().SetActive(false);
            });
}

// Scale tweens are keyed by the transform and the punch by the RectTransform, so both targets have
// to be killed.
void UI_PopUpAnimator::KillAnimation() {
    engine::TweenManager& tweens = GameServices::Tweens(*this);
    tweens.KillTarget(&Transform());
    if (_rectTransform) tweens.KillTarget(_rectTransform);
}

// A second answer during the shrink starts it again from the scale reached.
void UI_PopUpAnimator::Close() {
    if (!IsLive()) return;
    // Also drops a shrink still waiting on its delay, which would otherwise run a second time.
    KillAnimation();
    GameServices::Tweens(*this)
        .Scale(Transform(), 0.0f, _zoomTime)
        .SetUpdate(_unscaled)
        .OnComplete([this] {
            if (_disable) Owner().SetActive(false);
        });
}
