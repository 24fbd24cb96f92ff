// PopUpEnabler: the switchboard of the game's pop-ups (ads error, rate-us,
// rate-us thanks). Showing a pop-up activates its object; one that is
// already visible is left alone, so its animation does not restart.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
template <typename T> class TypeBuilder;
}  // namespace engine

class PopUpEnabler : public engine::Component {
public:
    const char* TypeName() const override { return "PopUpEnabler"; }
    static void Reflect(engine::TypeBuilder<PopUpEnabler>& t);

    // Set on creation; reads null once that object is destroyed (a scene unload
    // leaves none dangling), so nothing clears it by hand.
    static inline engine::Ref<PopUpEnabler> Instance;

    void ShowAdsErrorPopUp();
    void ShowRateUsPopUp();
    void ShowRateUsThanksPopUp();

protected:
    void Awake() override { Instance = this; }

private:
    engine::Ref<engine::SceneObject> _rateUsPopUp;
    engine::Ref<engine::SceneObject> _rateUsThanksPopUp;
    engine::Ref<engine::SceneObject> _adsErrorPopUp;
};
