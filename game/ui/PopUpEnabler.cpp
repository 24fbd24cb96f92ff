/*
 * Offers one method for each pop-up, all going through ShowOnce, which holds the shared rule. The
 * methods are also registered by name in Reflect.
 */
#include "game/ui/PopUpEnabler.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace {
// An unset reference is ignored. Two calls in a row activate the object once; after it has been
// deactivated the next call shows it again.
void ShowOnce(const engine::Ref<engine::SceneObject>& popUp) {
    if (popUp && !popUp->ActiveSelf()) popUp->SetActive(true);
}
}  // namespace

void PopUpEnabler::Reflect(engine::TypeBuilder<PopUpEnabler>& t) {
    t.Field("_rateUsPopUp", &PopUpEnabler::_rateUsPopUp);
    t.Field("_rateUsThanksPopUp", &PopUpEnabler::_rateUsThanksPopUp);
    t.Field("_adsErrorPopUp", &PopUpEnabler::_adsErrorPopUp);
    t.Method("ShowAdsErrorPopUp", &PopUpEnabler::ShowAdsErrorPopUp);
    t.Method("ShowRateUsPopUp", &PopUpEnabler::ShowRateUsPopUp);
    t.Method("ShowRateUsThanksPopUp", &PopUpEnabler::ShowRateUsThanksPopUp);
}

void PopUpEnabler::ShowAdsErrorPopUp() { ShowOnce(_adsErrorPopUp); }
void PopUpEnabler::ShowRateUsPopUp() { ShowOnce(_rateUsPopUp); }
void PopUpEnabler::ShowRateUsThanksPopUp() { ShowOnce(_rateUsThanksPopUp); }
