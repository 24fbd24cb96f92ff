// MainUi: the building blocks of the main scene's canvases (menu, settings,
// pop-ups, loading screen): rectangles, labels, buttons, sliders and toggles
// in one dark look, sized for fingers (nothing tappable under 54 units).
//
// Canvases lay out in units of a 1280 x 720 reference screen, blended half
// by width and half by height, so a 16:9 monitor and a phone held either way
// see the same layout at a readable size; elements hang from the edge or the
// centre they belong to.
#pragma once

#include <string>

#include "Generators.h"

namespace scenegen::menu {

// Ids of the main scene that the modules of this scene and its tests share.
inline constexpr const char* Services = "menu_services";  // GameLogic and the other services
inline constexpr const char* MenuCanvas = "menu_canvas";
inline constexpr const char* OverlayCanvas = "menu_overlay";
inline constexpr const char* LoadingCanvas = "menu_loading";
inline constexpr const char* UiAudio = "menu_ui_audio";  // plays the click sound

// The palette.
namespace colour {
inline const Json Text() { return Color(0.86f, 0.84f, 0.8f); }
inline const Json Dim() { return Color(0.6f, 0.58f, 0.55f); }
inline const Json Blood() { return Color(0.72f, 0.06f, 0.04f); }
inline const Json Button() { return Color(0.2f, 0.05f, 0.04f, 0.92f); }
inline const Json Quiet() { return Color(0.1f, 0.1f, 0.11f, 0.88f); }
// Solid: nothing behind a dialog reads through between its rows.
inline const Json Panel() { return Color(0.04f, 0.035f, 0.035f, 1.0f); }
inline const Json Shade() { return Color(0, 0, 0, 0.6f); }
}  // namespace colour

// A rectangle in its parent: anchors, pivot point offset, size.
struct Box {
    V2 anchorMin{0.5f, 0.5f};
    V2 anchorMax{0.5f, 0.5f};
    V2 pos{0, 0};
    V2 size{100, 100};
    V2 pivot{0.5f, 0.5f};
};
// A fixed-size box hanging from one anchor point of the parent.
Box At(V2 anchor, V2 pos, V2 size);
// The whole parent, less `inset` on every side.
Box Stretch(float inset = 0);

// A number rounded as the scene files write them.
Json Num(float v);
Json Vec2(V2 v);

// An element: an object with a RectTransform.
Obj Element(const std::string& id, const std::string& name, const Box& box);
// An element drawn as a solid rectangle (it takes touches unless `hit` is false).
Obj Panel(const std::string& id, const std::string& name, const Box& box, Json colour, bool hit = true);
// A fixed label in the player's language; `term` must be declared.
Obj Label(const std::string& id, const std::string& name, const Box& box, const std::string& term, float fontSize,
          Json colour = colour::Text(), const char* alignment = "MiddleCenter");
// A label kept on one line (a row's name): a translation too long for it
// shrinks (best fit) instead of wrapping onto a second line.
Obj OneLine(Obj label);
// A label whose text the code sets.
Obj CodeLabel(const std::string& id, const std::string& name, const Box& box, float fontSize,
              Json colour = colour::Text(), const char* alignment = "MiddleCenter");
// A UI_Button with a label, the click sound and `onClick` (a list of calls).
// An empty `term` leaves the label (id + "_label") to code. A non-empty
// `placement` logs each click as "click_<placement>_<object name>"; the
// logger comes before the button, so it still hears a click whose calls
// switch the button off.
Obj MenuButton(const std::string& id, const std::string& name, const Box& box, const std::string& term, Json onClick,
               Json background = colour::Button(), float fontSize = 26, const std::string& placement = "");
// A slider with a fill and a handle, touchable over a 64-unit strip.
// `onValueChanged` may be empty (code connects it).
Obj SliderTrack(const std::string& id, const std::string& name, const Box& box, float minValue, float maxValue,
                float value, bool wholeNumbers, Json onValueChanged = Json::array());
// A labelled slider row: the label on the left, the slider on the right;
// the slider's id is `id`.
Obj SliderRow(const std::string& id, const std::string& name, float y, const std::string& term, float minValue,
              float maxValue, float value, bool wholeNumbers, Json onValueChanged = Json::array());
// A labelled on/off switch; the toggle's id is `id`.
Obj ToggleRow(const std::string& id, const std::string& name, const Box& box, const std::string& term, bool isOn,
              Json onValueChanged = Json::array());

// The panel clips: a closed panel is at scale 0 (nothing to touch) and at
// alpha 0 on its CanvasGroup (nothing drawn, not even its labels shrunk to a
// dot); these zoom and fade it open and shut.
inline constexpr const char* OpenClip = "menu_panel_open";
inline constexpr const char* CloseClip = "menu_panel_close";
// The ClipPlayer that opens and closes a panel (on the panel's own object).
Json PanelClips();
Json OpenPanel(const std::string& panelId);
Json ClosePanel(const std::string& panelId);

// The height in canvas units the pop-ups and the brightness screen are laid
// out for (BannerSpace's _minHeight): a window with less room beside the
// banner shows them a little smaller. The rate-us dialog is 400 high.
inline constexpr float kPopUpMinHeight = 480;
// The banner's height in canvas units on a screen at least 728 units wide
// (the banner view's adaptive height), which every landscape screen is.
inline constexpr float kBannerBand = 90;

// The parts of the main scene.
Obj BuildMenuCanvas(Context& context);      // MainMenu.cpp: title, difficulty, play, settings, links, dev panel
Obj BuildBrightnessCanvas(Context& context);  // MainMenu.cpp: the brightness screen
Obj BuildOverlayCanvas(Context& context);   // MainOverlays.cpp: pop-ups and the ads countdown
Obj BuildLoadingCanvas(Context& context);   // MainOverlays.cpp: the loading screen

}  // namespace scenegen::menu
