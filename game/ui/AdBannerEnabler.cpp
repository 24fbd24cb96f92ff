/*
 * Passes enabling and disabling on to the ads agent, if there is one.
 */
#include "game/ui/AdBannerEnabler.h"

#include "game/ads/AdsMain.h"

void AdBannerEnabler::OnEnable() {
    if (AdsMain::Agent) AdsMain::Agent->ShowBannerAd();
}

void AdBannerEnabler::OnDisable() {
    if (AdsMain::Agent) AdsMain::Agent->HideBannerAd();
}
