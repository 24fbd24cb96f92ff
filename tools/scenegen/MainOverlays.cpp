// The canvases of the main scene that outlive the menu: the overlay (the
// pop-ups and the ads countdown, which can appear during a game too) and the
// loading screen.
#include <cmath>
#include <string>

#include "MainUi.h"

namespace scenegen::menu {

namespace {

// Makes a canvas root that fills the screen. Of the sort orders passed in below, the overlay's 50
// is under the loading screen's 100, so the loading screen covers an open pop-up.
Obj ScreenCanvas(const std::string& id, const std::string& name, int sortOrder) {
    Obj canvas = Element(id, name, Stretch(0));
    canvas.Add("Canvas", {{"sortOrder", sortOrder},
                          {"scaleMode", "ScaleWithScreenSize"},
                          {"referenceResolution", Vec2({1280, 720})},
                          {"matchWidthOrHeight", Num(0.5f)}});
    return canvas;
}

// A short notice that grows in, shakes, shrinks away and switches itself off
// (the pop-up animator's defaults).
Obj Notice(const std::string& id, const std::string& name, const std::string& term) {
    Obj o = Panel(id, name, At({0.5f, 0.5f}, {0, 40}, {520, 150}), colour::Panel());
    o.Active(false).Add("UI_PopUpAnimator");
    o.Child(Panel(id + "_edge", "Edge", Box{{0, 0}, {1, 0}, {0, 0}, {0, 4}, {0.5f, 0}}, colour::Blood(), false));
    o.Child(Label(id + "_text", "Text", Stretch(18), term, 24));
    return o;
}

// Rate us: five ratings, the rate button and "later". Each answer zooms the
// pop-up shut and switches it off, so that the rate-us button or the game's
// own prompt (which show it by activating it) zoom it open again.
Obj RateUs(Terms& t) {
    const std::string id = "menu_rate_popup";
    Obj popup = Element(id, "RateUsPopUp", Stretch(0));
    popup.Active(false).Add("UI_PopUpAnimator", {{"_zoomOut", false}, {"_punch", false}, {"_zoomTime", Num(0.2f)}});
    popup.Add("CanvasGroup");
    const Json close = Call(id, "UI_PopUpAnimator", "Close");
    popup.Child(Panel(id + "_shade", "Shade", Stretch(-400), colour::Shade()));
    Obj dialog = Panel(id + "_dialog", "Dialog", At({0.5f, 0.5f}, {0, 0}, {620, 400}), colour::Panel());
    dialog.Child(Label(id + "_question", "Question", At({0.5f, 0.5f}, {0, 130}, {560, 90}),
                       t.Add("menu_rate_question", "Do you like the game? Rate it!", "Нравится игра? Оцените её!",
                             "هل أعجبتك اللعبة؟ قيّمها!"),
                       26));
    const char* digits[5][2] = {{"1", "١"}, {"2", "٢"}, {"3", "٣"}, {"4", "٤"}, {"5", "٥"}};
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        const std::string& term = t.Add("menu_rating_" + n, digits[i - 1][0], digits[i - 1][0], digits[i - 1][1]);
        dialog.Child(MenuButton(id + "_star_" + n, "Rating" + n, At({0.5f, 0.5f}, {-220.0f + 110.0f * (i - 1), 30}, {90, 90}),
                                term,
                                List({Call(Services, "AnalyticsManager", "OnClickRateUs", i), close}),
                                i >= 4 ? colour::Button() : colour::Quiet(), 34));
    }
    dialog.Child(MenuButton(id + "_rate", "RateButton", At({0.5f, 0.5f}, {-135, -120}, {250, 76}),
                            t.Add("menu_rate", "Rate", "Оценить", "قيّم"),
                            List({Call(Services, "AnalyticsManager", "OnClickRateUsButton"), close})));
    dialog.Child(MenuButton(id + "_later", "LaterButton", At({0.5f, 0.5f}, {135, -120}, {250, 76}),
                            t.Add("menu_later", "Later", "Позже", "لاحقًا"),
                            List({Call(Services, "AnalyticsManager", "OnClickRateUsLater"), close}),
                            colour::Quiet()));
    popup.Child(std::move(dialog));
    return popup;
}

// Shown for the three seconds before a paced interstitial; its bar runs out
// over the same three seconds of real time.
Obj AdsCountdown(Terms& t) {
    // With the pivot in the middle, y -70 and a height of 96 put the top of the panel 22 units
    // below the screen area's edge. Neither the panel nor its text and bar take touches, so a game
    // underneath stays playable.
    Obj panel = Panel("menu_ads_info", "AdsInfoPanel", Box{{0.5f, 1}, {0.5f, 1}, {0, -70}, {540, 96}, {0.5f, 0.5f}},
                      colour::Panel(), false);
    // playOnEnable ties the countdown to activation: switching the object on starts the clip.
    // Unscaled time lets it run even while the game's time scale is 0.
    panel.Active(false).Add("ClipPlayer", {{"clips", Json::array({"menu_ads_countdown"})},
                                           {"playOnEnable", "menu_ads_countdown"},
                                           {"useUnscaledTime", true}});
    panel.Child(Label("menu_ads_info_text", "Text", Box{{0, 0}, {1, 1}, {0, 6}, {-30, -18}, {0.5f, 0.5f}},
                      t.Add("menu_ad_soon", "An ad starts in a moment", "Сейчас начнётся реклама",
                            "سيبدأ إعلان بعد لحظات"),
                      22));
    // The pivot is at the left end, so scaling the bar in x shortens it from the right.
    panel.Child(Panel("menu_ads_info_bar", "Bar", Box{{0, 0}, {1, 0}, {0, 8}, {-40, 8}, {0, 0}}, colour::Blood(),
                      false));
    return panel;
}

// A ring of eight blocks that fade round the circle, turned by a Rotator in
// front of the loading camera (UI elements do not rotate, 3D objects do).
Obj Spinner() {
    Obj ring("menu_loading_spinner", "Spinner");
    ring.Pos({0, 0.3f, 4}).Add("Rotator", {{"_rotation", Json::array({0, 0, -200})}});
    for (int i = 0; i < 8; ++i) {
        const float a = 6.2831853f * i / 8.0f;
        // Divided by 7, not 8, so the last block reaches full strength: the shade runs from 0.25
        // at block 0 to 1 at block 7.
        const float shade = 0.25f + 0.75f * (i / 7.0f);
        Obj block("menu_loading_block_" + std::to_string(i), "Block" + std::to_string(i));
        // The factor turns radians into degrees. The same angle places and turns the block, so its
        // long side points away from the centre like a spoke: block 2 sits at (0, 0.42), turned by
        // 90 degrees.
        block.Pos({0.42f * std::cos(a), 0.42f * std::sin(a), 0}).Rot({0, 0, a * 57.29578f}).Scale({0.18f, 0.07f, 0.07f});
        block.Add("MeshRenderer", {{"mesh", "Box"}, {"color", Color(0.8f * shade, 0.06f * shade, 0.04f * shade)},
                                   {"unlit", true}});
        ring.Child(std::move(block));
    }
    return ring;
}

}  // namespace

Obj BuildOverlayCanvas(Context& context) {
    Terms& t = context.terms;
    Obj canvas = ScreenCanvas(OverlayCanvas, "Overlay", 50);
    canvas.Child(Obj(UiAudio, "UiAudio").Add("AudioSource", {{"spatialBlend", 0}, {"outputAudioMixerGroup", "SFX"}}));
    Obj safe = Element("menu_overlay_safe_area", "SafeArea", Stretch(0));
    safe.Add("SafeArea");
    // The pop-ups lie in an area that ends at the banner (BannerSpace), as
    // the menu's do: in a short window the rate-us answers would otherwise
    // sit under it. Laid out for the rate-us dialog with a margin round it.
    Obj area = Element("menu_overlay_area", "Area", Stretch(0));
    area.Add("BannerSpace", {{"_minHeight", Num(kPopUpMinHeight)}});
    area.Child(AdsCountdown(t));
    area.Child(RateUs(t));
    area.Child(Notice("menu_thanks_popup", "RateUsThanksPopUp",
                      t.Add("menu_rate_thanks", "Thank you!", "Спасибо!", "شكرًا لك!")));
    area.Child(Notice("menu_ads_error_popup", "AdsErrorPopUp",
                      t.Add("menu_ads_error", "No video right now. Please try again later.",
                            "Видео пока нет. Попробуйте позже.", "لا يوجد فيديو الآن. حاول مرة أخرى لاحقًا.")));
    safe.Child(std::move(area));
    canvas.Child(std::move(safe));
    return canvas;
}

// Far below the house, so nothing of a level that is still waking up can
// come into the loading camera's view.
Obj BuildLoadingCanvas(Context& context) {
    Terms& t = context.terms;
    Obj canvas = ScreenCanvas(LoadingCanvas, "LoadingScreen", 100);
    // The loading camera and the spinner are children of this canvas, so they are off with it
    // until loading starts.
    canvas.Active(false);
    // _width has to match the 600 units of the mask and the bar below.
    canvas.Add("ProgressBarDrawer", {{"_barMaskRectTransform", Ref("menu_loading_mask", "RectTransform")},
                                     {"_barRawImage", Ref("menu_loading_bar")},
                                     {"_speed", Num(0.5f)},
                                     {"_width", 600}});
    Obj view("menu_loading_view", "View");
    view.Pos({0, -500, 0});
    view.Child(Obj("menu_loading_camera", "LoadingCamera")
                   .Add("Camera", {{"clearFlags", "SolidColor"}, {"backgroundColor", Color(0.015f, 0.01f, 0.01f)},
                                   {"farClipPlane", 20}}));
    view.Child(Spinner());
    canvas.Child(std::move(view));

    Obj safe = Element("menu_loading_safe_area", "SafeArea", Stretch(0));
    safe.Add("SafeArea");
    safe.Child(Label("menu_loading_text", "Text", At({0.5f, 0.5f}, {0, -90}, {600, 50}),
                     t.Add("loading", "Loading...", "Загрузка...", "جارٍ التحميل..."), 30));
    // 604 x 20 behind a mask of 600 x 16 with the same centre leaves a border of 2 units all
    // round.
    safe.Child(Panel("menu_loading_track", "Track", At({0.5f, 0.5f}, {0, -140}, {604, 20}), Color(0.12f, 0.1f, 0.1f),
                     false));
    // The left pivot at x -300 puts the mask from -300 to 300. Narrowing it moves only the right
    // end, and the bar inside, anchored left at its full 600 units, is cut off instead of
    // squeezed.
    safe.Child(Element("menu_loading_mask", "Mask", Box{{0.5f, 0.5f}, {0.5f, 0.5f}, {-300, -140}, {600, 16}, {0, 0.5f}})
                   .Add("RectMask")
                   .Child(Element("menu_loading_bar", "Bar", Box{{0, 0.5f}, {0, 0.5f}, {0, 0}, {600, 16}, {0, 0.5f}})
                              .Add("RawImage", {{"color", colour::Blood()}, {"raycastTarget", false}})));
    safe.Child(Label("menu_loading_hint", "Hint", At({0.5f, 0.5f}, {0, -200}, {700, 40}),
                     t.Add("menu_loading_hint", "Stay quiet. It hears everything.", "Тише. Оно слышит всё.",
                           "ابقَ هادئًا. إنه يسمع كل شيء."),
                     20, colour::Dim()));
    canvas.Child(std::move(safe));
    return canvas;
}

}  // namespace scenegen::menu
