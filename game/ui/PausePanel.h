// PausePanel: while it is enabled game time stands still (time scale 0);
// disabling it sets the time scale back to 1. It may show or hide the banner
// and reveals its _button _delayActivate seconds of real time after opening.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/TweenSequence.h"

namespace engine {
class SceneObject;
template <typename T> class TypeBuilder;
}  // namespace engine

class PausePanel : public engine::Component {
public:
    const char* TypeName() const override { return "PausePanel"; }
    static void Reflect(engine::TypeBuilder<PausePanel>& t);

    void SetHideAdBanner(bool hide) { _hideAdBanner = hide; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::SceneObject> _button;
    float _delayActivate = 1.5f;
    bool _needLockCursor = false;
    bool _needUnlockCursor = false;
    bool _showAdBanner = false;
    bool _hideAdBanner = false;
    // Reveals _button; killed when the panel closes first.
    engine::TweenSequence _timer;
};
