// UI_PopUpAnimator: animates a pop-up each time it is enabled: it grows from
// nothing in _zoomTime, shakes sideways (a punch of 50 units over 1 s) once
// grown, shrinks back in the last _zoomTime of _animationTime and then
// deactivates its object. With the defaults: grown at 0.25 s, shaken until
// 1.25 s, shrinking from 1.75 s, gone at 2 s. Real time unless _unscaled is
// off. Enabling it again restarts the animation from the start.
//
// Close() zooms it shut at once, the same way (over _zoomTime, then the
// object is deactivated if _disable): for a pop-up that waits for an answer
// (_zoomOut off). Closed, the pop-up is inactive, so whoever shows pop-ups by
// activating an inactive one (PopUpEnabler) can show it again.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
template <typename T> class TypeBuilder;
}  // namespace engine

class UI_PopUpAnimator : public engine::Component {
public:
    const char* TypeName() const override { return "UI_PopUpAnimator"; }
    static void Reflect(engine::TypeBuilder<UI_PopUpAnimator>& t);

    void Close();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void KillAnimation();

    float _animationTime = 2.0f;
    bool _disable = true;
    bool _zoomOut = true;
    float _zoomTime = 0.25f;
    bool _unscaled = true;
    bool _punch = true;
    engine::RectTransform* _rectTransform = nullptr;  // on this object
};
