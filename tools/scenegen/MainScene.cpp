// The main scene (build index 0): the services, which stay loaded for the
// whole run, the menu, the overlay of pop-ups and the loading screen.
#include "Generators.h"
#include "MainUi.h"

namespace scenegen {

namespace {

// Every service on one object, in the order they start: the difficulty
// manager before the settings and the developer panel, which read its modes.
Obj Services() {
    using namespace menu;
    Obj o(menu::Services, "Services");
    o.Add("GameLogic", {{"_mainMenuCanvas", Ref(MenuCanvas)},
                        {"_audioListener", Ref("menu_camera")},
                        {"_loadingScreen", Ref(LoadingCanvas)},
                        {"_debugText", Ref("menu_debug_text")},
                        {"_versionText", Ref("menu_version")},
                        {"_loadingProgressBar", Ref(LoadingCanvas)}});
    o.Add("AnalyticsManager");
    o.Add("AdsMain", {{"_adsInfoPanel", Ref("menu_ads_info")}});
    o.Add("PopUpEnabler", {{"_rateUsPopUp", Ref("menu_rate_popup")},
                           {"_rateUsThanksPopUp", Ref("menu_thanks_popup")},
                           {"_adsErrorPopUp", Ref("menu_ads_error_popup")}});
    o.Add("DifficultyLevelManager", {{"_difficultyRulesText", Ref("menu_rules")},
                                     {"_darkModeToggle", Ref("menu_dark_toggle")},
                                     {"_ghostPlayButton", Ref("menu_play_ghost")},
                                     {"_normalPlayButton", Ref("menu_play")}});
    // Not under the menu canvas: disabling Settings disconnects its sliders
    // for good, and the menu is switched off for every game.
    o.Add("Settings", {{"_camera", Ref("menu_camera")},
                       {"_musicVolumeSlider", Ref("menu_music")},
                       {"_soundVolumeSlider", Ref("menu_sound")},
                       {"_sensitivity", Ref("menu_sensitivity")},
                       {"_qualityLevel", Ref("menu_quality")},
                       {"_adsVolumeSlider", Ref("menu_ads_volume")},
                       {"_vibroToggle", Ref("menu_vibration")},
                       {"_captionsToggle", Ref("menu_captions")},
                       {"_brightnessSlider", Ref("menu_brightness_slider")},
                       {"_brightnessPanel", Ref("menu_brightness_panel")},
                       {"_brightnessTarget", Ref("menu_brightness_target")},
                       {"_brightnessHides", Ref("menu_safe_area")},
                       {"_languageText", Ref("menu_language_button_label")}});
    o.Add("DevSettings", {{"_devButton", Ref("menu_dev_button")},
                          {"_ghostModeToggle", Ref("menu_dev_ghost")},
                          {"_devItemsToggle", Ref("menu_dev_items_toggle")},
                          {"_highQualityToggle", Ref("menu_dev_quality")},
                          {"_devItems", Ref("menu_dev_items")},
                          {"_highQuality", Ref("menu_backdrop_detail")}});
    return o;
}

}  // namespace

SceneFile BuildMainScene(Context& context) {
    SceneFile file;
    file.Add(Services());
    file.Add(menu::BuildMenuCanvas(context));
    file.Add(menu::BuildBrightnessCanvas(context));
    file.Add(menu::BuildOverlayCanvas(context));
    file.Add(menu::BuildLoadingCanvas(context));
    return file;
}

}  // namespace scenegen
