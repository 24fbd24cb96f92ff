// The level's HUD and the objects that run a playthrough: the touch controls
// and their input reader, the lock message, the catch / game-over / win
// panels, the pause panel, the fade and blood screens, the level logic with
// the pause switch, the danger ambience and the sound manager.
//
// The HUD is laid out for a 1280 x 720 landscape phone screen and scales with
// the screen (halfway between width and height), each control anchored to
// its corner: the joystick bottom left, the action buttons bottom right, the
// pause button top right; the look field covers the right half under them.
//
// Object names the autoplay bot and the desktop keys use (stable; paths are
// under "HUD"), with their scene ids:
//   Controls/LookField        hud_look_field          drag to look (FixedTouchField; the captured
//                                                     mouse on the desktop)
//   Controls/Joystick         hud_joystick            drag to walk (W A S D on the desktop)
//   Controls/InteractButton   hud_interact_button     interact, shown while something is aimed
//                                                     at (E); its child InteractLabel
//                                                     (hud_interact_label) names the object
//   Controls/CrouchButton     hud_crouch_button       crouch / stand up (C); StandImage and
//                                                     CrouchImage show the posture
//   Controls/DropButton       hud_drop_button         drop the held item, shown while one is held (G)
//   Controls/UnhideButton     hud_unhide_button       leave the hide place, shown while hidden (Q)
//   PauseButton               hud_pause_button        pause / resume (P, Escape)
//   PausePanel                hud_pause_panel         ResumeButton (hud_pause_resume_button),
//                                                     ExitButton (hud_pause_exit_button)
//   GameOverPanel, WinPanel   hud_game_over_panel,    ExitButton (hud_game_over_panel_exit_button,
//                             hud_win_panel           hud_win_panel_exit_button), shown 1.5 s
//                                                     after the panel
//   GotchaPanel/LifeCount     hud_life_count_text     lives left after a catch
//   LockInfoPanel/LockInfoText hud_lock_info_text
//   FadeScreen, BloodScreen   hud_fade_screen, hud_blood_screen
#include "Generators.h"

#include <cmath>

namespace scenegen {

namespace {

// Ids and names the objects below refer to each other by.
constexpr const char* kInputs = ids::HudCanvas;  // CustomInputs sits on the canvas
constexpr const char* kFadeIn = "hud_fade_in";
constexpr const char* kFadeOut = "hud_fade_out";
constexpr const char* kBloodPulsing = "hud_blood_pulsing";
constexpr const char* kBloodFade = "hud_blood_fade";
constexpr const char* kClickSound = "ui_click";
constexpr const char* kUiAudio = "hud_ui_audio";
constexpr int kLives = 3;

Json V(float x, float y) { return Json::array({x, y}); }

// A UI element: anchors, pivot, offset and size as RectTransform takes them.
Obj Ui(const std::string& id, const std::string& name, V2 anchorMin, V2 anchorMax, V2 pivot, V2 position,
       V2 size) {
    Obj o(id, name);
    o.Add("RectTransform", {{"anchorMin", V(anchorMin[0], anchorMin[1])},
                            {"anchorMax", V(anchorMax[0], anchorMax[1])},
                            {"pivot", V(pivot[0], pivot[1])},
                            {"anchoredPosition", V(position[0], position[1])},
                            {"sizeDelta", V(size[0], size[1])}});
    return o;
}

// A fixed-size element anchored at one point of its parent, placed by its centre.
Obj At(const std::string& id, const std::string& name, V2 anchor, V2 centre, V2 size) {
    return Ui(id, name, anchor, anchor, {0.5f, 0.5f}, centre, size);
}

// An element covering its whole parent.
Obj Stretch(const std::string& id, const std::string& name) {
    return Ui(id, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// A text that pointers pass through.
// Best fit: a translation longer than its box shrinks to as little as 60 %
// of its size before a word breaks.
Json TextFields(float size, const std::string& alignment = "MiddleCenter", Json color = Color(1, 1, 1)) {
    return {{"color", std::move(color)},
            {"raycastTarget", false},
            {"fontSize", size},
            {"minFontSize", std::round(size * 0.6f)},
            {"alignment", alignment}};
}

// A fixed label over its whole parent, in the player's language.
Obj Label(const std::string& id, const std::string& name, const std::string& term, float size,
          Json color = Color(1, 1, 1)) {
    Obj o = Stretch(id, name);
    o.Add("Text", TextFields(size, "MiddleCenter", std::move(color))).Add("LocalizedText", {{"term", term}});
    return o;
}

// Labels of the bright drop and leave buttons are dark to read on them.
Json BrightButtonLabelColor() { return Color(0.06f, 0.05f, 0.04f, 0.9f); }

// A solid block that pointers pass through (icons drawn from rectangles).
Obj Block(const std::string& id, const std::string& name, V2 centre, V2 size, Json color) {
    Obj o = At(id, name, {0.5f, 0.5f}, centre, size);
    o.Add("Image", {{"color", std::move(color)}, {"raycastTarget", false}});
    return o;
}

// A press-and-hold control whose press reaches the input reader. The HUD
// shows and hides it by its image, which takes the label along.
Obj ControlButton(const std::string& id, const std::string& name, V2 centre, float size, Json color,
                  const std::string& method) {
    Obj o = At(id, name, {1, 0}, centre, {size, size});
    o.Add("Image", {{"color", std::move(color)}, {"hidesChildren", true}})
        .Add("FixedButton", {{"OnDown", List({Call(kInputs, "CustomInputs", method)})}});
    return o;
}

// A panel button with a click sound; `calls` run on click. Exit buttons also
// carry the engine Button the level logic listens to.
Obj PanelButton(const std::string& id, const std::string& term, V2 centre, Json calls, bool exitButton) {
    Obj o = At(id, exitButton ? "ExitButton" : "ResumeButton", {0.5f, 0.5f}, centre, {340, 90});
    o.Add("Image", {{"color", Color(0.16f, 0.16f, 0.18f, 0.95f)}}).Add("CanvasGroup");
    if (exitButton) o.Add("Button", {{"targetGraphic", Ref(id)}});
    o.Add("UI_Button", {{"_tmpText", Ref(id + "_label")},
                        {"_useClickSound", true},
                        {"_clickSound", kClickSound},
                        {"_soundSource", Ref(kUiAudio)},
                        {"_canvasGroup", Ref(id)},
                        {"onClick", std::move(calls)}});
    o.Child(Label(id + "_label", "Label", term, 34));
    return o;
}

Obj Title(const std::string& id, const std::string& term, V2 centre, float size, Json color = Color(1, 1, 1),
          float width = 1000) {
    Obj o = At(id, "Title", {0.5f, 0.5f}, centre, {width, size * 1.6f});
    o.Add("Text", TextFields(size, "MiddleCenter", std::move(color))).Add("LocalizedText", {{"term", term}});
    return o;
}

// The pictures of what the interact button does, drawn from blocks: take (an
// arrow into a tray), use (a key), open (a door in its frame), hide (a
// wardrobe's two doors). InteractIcon shows the one that fits.
Obj InteractIcons() {
    const Json light = Color(0.97f, 0.97f, 0.92f, 0.95f), dark = Color(0.12f, 0.12f, 0.14f, 0.95f);
    Obj icons = At("hud_interact_icons", "Icons", {0.5f, 0.5f}, {0, 32}, {80, 70});
    auto icon = [&](const char* id, const char* name, std::initializer_list<std::tuple<V2, V2, bool>> blocks) {
        Obj o = Stretch(id, name);
        o.Active(false);
        int n = 0;
        for (const auto& [centre, size, isLight] : blocks)
            o.Child(Block(std::string(id) + "_" + std::to_string(n++), "Block", centre, size, isLight ? light : dark));
        return o;
    };
    icons.Child(icon("hud_icon_take", "Take",
                     {{{0, 18}, {8, 24}, true}, {{0, 4}, {30, 6}, true}, {{0, -2}, {18, 6}, true},
                      {{0, -8}, {8, 6}, true}, {{0, -26}, {52, 6}, true}, {{-23, -18}, {6, 16}, true},
                      {{23, -18}, {6, 16}, true}}));
    icons.Child(icon("hud_icon_use", "Use",
                     {{{-20, 10}, {26, 6}, true}, {{-20, -10}, {26, 6}, true}, {{-30, 0}, {6, 26}, true},
                      {{-10, 0}, {6, 26}, true}, {{13, 0}, {40, 7}, true}, {{24, -8}, {6, 10}, true},
                      {{31, -7}, {6, 8}, true}}));
    icons.Child(icon("hud_icon_open", "Open",
                     {{{-19, -2}, {6, 58}, true}, {{19, -2}, {6, 58}, true}, {{0, 30}, {44, 6}, true},
                      {{-3, -5}, {24, 52}, true}, {{5, -5}, {4, 5}, false}}));
    icons.Child(icon("hud_icon_hide", "Hide",
                     {{{0, 0}, {48, 60}, true}, {{0, 0}, {3, 60}, false}, {{-6, 2}, {3, 12}, false},
                      {{6, 2}, {3, 12}, false}, {{-18, -33}, {6, 6}, true}, {{18, -33}, {6, 6}, true}}));
    return icons;
}

// One line of the tutorial for each of its steps, shown while that step's
// highlight is active (ActiveStateFollower); any item counts as a pick-up,
// so the lines name none.
Obj TutorialLines() {
    Obj lines = Ui("hud_tutorial_lines", "TutorialLines", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -150}, {960, 70});
    const std::pair<const char*, const char*> steps[] = {
        {"house_tutorial_fx_brick", "hud_tutorial_pick_up"},
        {"house_tutorial_fx_trap", "hud_tutorial_trap"},
        {"house_tutorial_fx_padlock", "hud_tutorial_padlock"},
    };
    int n = 0;
    for (const auto& [fx, term] : steps) {
        const std::string id = "hud_tutorial_line_" + std::to_string(++n);
        Obj follower = Stretch(id, "TutorialLine");
        Obj view = Stretch(id + "_view", "View");
        view.Active(false).Add("Image", {{"color", Color(0, 0, 0, 0.55f)}, {"raycastTarget", false}});
        Obj text = Ui(id + "_text", "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, -8});
        Json fields = TextFields(28, "MiddleCenter", Color(1, 0.95f, 0.7f));
        fields["wrapping"] = true;
        text.Add("Text", std::move(fields)).Add("LocalizedText", {{"term", term}});
        view.Child(std::move(text));
        follower.Add("ActiveStateFollower", {{"_source", Ref(fx)}, {"_view", Ref(id + "_view")}});
        follower.Child(std::move(view));
        lines.Child(std::move(follower));
    }
    return lines;
}

// The first level start's line of how to walk, look and interact with the
// input in use (ControlsLine), under the tutorial's line and under the
// panels, which cover it.
Obj ControlsLine() {
    Obj line = Ui("hud_controls_line", "ControlsLine", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -232}, {960, 56});
    Obj view = Stretch("hud_controls_line_view", "View");
    view.Active(false).Add("Image", {{"color", Color(0, 0, 0, 0.55f)}, {"raycastTarget", false}});
    Obj text = Ui("hud_controls_line_text", "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, -8});
    Json fields = TextFields(24, "MiddleCenter", Color(0.9f, 0.9f, 0.85f));
    fields["wrapping"] = true;
    text.Add("Text", std::move(fields));
    view.Child(std::move(text));
    line.Add("ControlsLine", {{"_view", Ref("hud_controls_line_view")}, {"_text", Ref("hud_controls_line_text")}});
    line.Child(std::move(view));
    return line;
}

// The on-screen controls: CustomInputs switches them on when the level starts.
Obj Controls() {
    Obj controls = Stretch("hud_controls", "Controls");
    controls.Add("SafeArea");  // clear of notches and rounded corners
    // The controls' sides belong to the player's hands, not to the reading
    // direction: a right-to-left language keeps them where they are.
    controls.Set("RectTransform", {{"mirrorInRightToLeft", false}});

    Obj lookField = Ui("hud_look_field", "LookField", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    lookField.Add("Image", {{"color", Color(0, 0, 0, 0)}})
        .Add("FixedTouchField", {{"_canvas", Ref(ids::HudCanvas)}, {"_magnitudeMultiplier", 0.15f}});

    Obj joystick = At("hud_joystick", "Joystick", {0, 0}, {200, 200}, {250, 250});
    joystick.Add("Image", {{"color", Color(1, 1, 1, 0.12f)}})
        .Add("Joystick", {{"handleRange", 0.8f},
                          {"deadZone", 0.08f},
                          {"background", Ref("hud_joystick")},
                          {"handle", Ref("hud_joystick_handle")}})
        .Child(Block("hud_joystick_handle", "Handle", {0, 0}, {110, 110}, Color(1, 1, 1, 0.35f)));

    // The aiming point: the interaction probe runs through the screen's centre.
    Obj crosshair = Block("hud_crosshair", "Crosshair", {0, 0}, {6, 6}, Color(1, 1, 1, 0.6f));

    Obj interact = ControlButton("hud_interact_button", "InteractButton", {-160, 200}, 170,
                                 Color(0.85f, 0.85f, 0.8f, 0.35f), "OnInteractInput");
    // The icon of what a tap does in the upper part, the name below it.
    interact.Add("InteractIcon", {{"_takeIcon", Ref("hud_icon_take")},
                                  {"_useIcon", Ref("hud_icon_use")},
                                  {"_openIcon", Ref("hud_icon_open")},
                                  {"_hideIcon", Ref("hud_icon_hide")}});
    interact.Child(InteractIcons());
    Obj interactLabel = Ui("hud_interact_label", "InteractLabel", {0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {-12, 70});
    Json labelText = TextFields(24);
    labelText["wrapping"] = true;
    interactLabel.Add("Text", std::move(labelText));
    interact.Child(std::move(interactLabel));

    // Stand and crouch icons: a tall and a low figure.
    Obj crouch = ControlButton("hud_crouch_button", "CrouchButton", {-355, 110}, 120,
                               Color(0.3f, 0.3f, 0.32f, 0.45f), "OnCrouchInput");
    crouch.Child(Block("hud_stand_image", "StandImage", {0, 8}, {26, 70}, Color(0.95f, 0.95f, 0.9f, 0.9f)))
        .Child(Block("hud_crouch_image", "CrouchImage", {0, -6}, {56, 34}, Color(0.95f, 0.95f, 0.9f, 0.9f)));
    Obj crouchLabel = Ui("hud_crouch_label", "Label", {0, 0}, {1, 0}, {0.5f, 1}, {0, -4}, {0, 30});
    crouchLabel.Add("Text", TextFields(20, "UpperCenter")).Add("LocalizedText", {{"term", "hud_crouch"}});
    crouch.Child(std::move(crouchLabel));

    Obj drop = ControlButton(ids::HudDropButton, "DropButton", {-160, 400}, 120, Color(0.95f, 0.62f, 0.28f, 0.85f),
                             "OnDropInput");
    drop.Child(Label("hud_drop_label", "Label", "hud_drop", 26, BrightButtonLabelColor()));

    Obj unhide = ControlButton("hud_unhide_button", "UnhideButton", {-355, 300}, 120,
                               Color(0.5f, 0.72f, 0.95f, 0.85f), "OnUnhideInput");
    unhide.Child(Label("hud_unhide_label", "Label", "hud_unhide", 26, BrightButtonLabelColor()));

    controls.Child(std::move(lookField))
        .Child(std::move(joystick))
        .Child(std::move(crosshair))
        .Child(std::move(interact))
        .Child(std::move(crouch))
        .Child(std::move(drop))
        .Child(std::move(unhide));
    return controls;
}

// Lock messages from locked doors and refusing handlers; the level logic fades it.
Obj LockInfoPanel() {
    Obj panel = Ui("hud_lock_info_panel", "LockInfoPanel", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -90}, {820, 90});
    panel.Add("Image", {{"color", Color(0, 0, 0, 0.6f)}, {"raycastTarget", false}})
        .Add("CanvasGroup", {{"alpha", 0.0f}, {"blocksRaycasts", false}});
    Obj text = Stretch("hud_lock_info_text", "LockInfoText");
    text.Add("Text", TextFields(28, "MiddleCenter", Color(1, 0.9f, 0.75f)));
    panel.Child(std::move(text));
    return panel;
}

// Captions of the sounds that matter (the Captions setting): a box at the
// bottom centre with three lines, newest lowest, narrowed at run time so it
// stays clear of the joystick and the action buttons.
Obj CaptionBox() {
    const std::string id = "hud_captions";
    Obj box = Ui(id, "Captions", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 24}, {460, 124});
    box.Add("Image", {{"color", Color(0, 0, 0, 0)}, {"raycastTarget", false}});
    Json lines = Json::array();
    for (int i = 0; i < 3; ++i) {
        const std::string line = id + "_line_" + std::to_string(i);
        Obj text = Ui(line, "Line" + std::to_string(i), {0, 0}, {1, 0}, {0.5f, 0}, {0, 4.0f + 39.0f * i}, {-20, 38});
        text.Add("Text", TextFields(24, "MiddleCenter", Color(1, 1, 1, 0)));
        box.Child(std::move(text));
        lines.push_back(Ref(line));
    }
    box.Add("Captions", {{"_box", Ref(id)},
                         {"_background", Ref(id)},
                         {"_lines", std::move(lines)},
                         {"_avoid", Json::array({Ref("hud_joystick"), Ref("hud_interact_button"),
                                                 Ref("hud_crouch_button"), Ref(ids::HudDropButton),
                                                 Ref("hud_unhide_button")})},
                         {"_dangerAmbient", Ref("hud_danger_ambient")}});
    return box;
}

// Shown for a moment after each catch that costs a life; solid, with its
// texts inside it, so a tutorial line or a control it lies on never shows
// through or beside its words.
Obj GotchaPanel() {
    Obj panel = At("hud_gotcha_panel", "GotchaPanel", {0.5f, 0.5f}, {0, 60}, {640, 260});
    panel.Active(false)
        .Add("Image", {{"color", Color(0.1f, 0, 0)}, {"raycastTarget", false}})
        .Add("UI_PopUpAnimator", {{"_animationTime", 2.5f}, {"_disable", true}, {"_zoomOut", true},
                                  {"_zoomTime", 0.25f}, {"_unscaled", true}, {"_punch", true}});
    panel.Child(Title("hud_gotcha_title", "hud_gotcha", {0, 60}, 64, Color(0.95f, 0.2f, 0.15f), 600))
        .Child(Title("hud_gotcha_lives", "hud_lives_left", {0, -30}, 30, Color(1, 1, 1), 600));
    Obj count = At("hud_life_count_text", "LifeCount", {0.5f, 0.5f}, {0, -85}, {200, 60});
    count.Add("Text", {{"text", std::to_string(kLives)},
                       {"color", Color(1, 1, 1)},
                       {"raycastTarget", false},
                       {"fontSize", 44.0f},
                       {"alignment", "MiddleCenter"}});
    panel.Child(std::move(count));
    return panel;
}

// What a full-screen panel holds lies in an area that ends at the banner
// (BannerSpace; the pause and end panels show one): the panel's colour still
// covers the whole screen, its buttons are never under the banner, and in a
// window with less than 460 units beside it they are drawn a little smaller.
Obj BannerArea(const std::string& id) {
    Obj area = Stretch(id, "Content");
    area.Add("BannerSpace", {{"_minHeight", 460.0f}});
    return area;
}

// The end screens freeze the house; the exit button appears after a moment so
// a last tap of the controls does not leave the level by accident.
Obj EndPanel(const std::string& id, const std::string& name, const std::string& titleTerm,
             const std::string& hintTerm, Json background, Json titleColor) {
    const std::string exit = id + "_exit_button";
    Obj panel = Stretch(id, name);
    panel.Active(false)
        .Add("Image", {{"color", std::move(background)}})
        .Add("PausePanel", {{"_button", Ref(exit)}, {"_delayActivate", 1.5f}, {"_showAdBanner", true},
                            {"_hideAdBanner", true}});
    Obj exitButton = PanelButton(exit, "hud_main_menu", {0, -150}, Json::array(), true);
    exitButton.Active(false);
    Obj content = BannerArea(id + "_content");
    content.Child(Title(id + "_title", titleTerm, {0, 120}, 80, std::move(titleColor)))
        .Child(Title(id + "_hint", hintTerm, {0, 20}, 32))
        .Child(std::move(exitButton));
    panel.Child(std::move(content));
    return panel;
}

// The full-screen panels are opaque: no control, tutorial line or message
// of the HUD under them reads through (at 0.7 a tutorial line showed over
// the pause panel's title).
constexpr float kPanelOpacity = 1.0f;

Obj PauseMenu() {
    Obj panel = Stretch("hud_pause_panel", "PausePanel");
    panel.Active(false)
        .Add("Image", {{"color", Color(0, 0, 0, kPanelOpacity)}})
        .Add("PausePanel", {{"_showAdBanner", true}, {"_hideAdBanner", true}});
    Obj content = BannerArea("hud_pause_content");
    content.Child(Title("hud_pause_title", "hud_paused", {0, 150}, 72))
        .Child(PanelButton("hud_pause_resume_button", "hud_resume", {0, 20},
                           List({Call(ids::LevelLogic, "GameControll", "PauseGame")}), false))
        .Child(PanelButton("hud_pause_exit_button", "hud_main_menu", {0, -100}, Json::array(), true));
    panel.Child(std::move(content));
    return panel;
}

// Drawn over the pause panel, so a second press (or P) resumes.
Obj PauseButton() {
    Obj button = At("hud_pause_button", "PauseButton", {1, 1}, {-70, -70}, {90, 90});
    button.Add("Image", {{"color", Color(0.2f, 0.2f, 0.22f, 0.5f)}})
        .Add("CanvasGroup")
        .Add("UI_Button", {{"_enableText", false},
                           {"_useClickSound", true},
                           {"_clickSound", kClickSound},
                           {"_soundSource", Ref(kUiAudio)},
                           {"_canvasGroup", Ref("hud_pause_button")},
                           {"onClick", List({Call(ids::LevelLogic, "GameControll", "PauseGame")})}});
    button.Child(Block("hud_pause_bar_left", "BarLeft", {-12, 0}, {14, 44}, Color(1, 1, 1, 0.9f)))
        .Child(Block("hud_pause_bar_right", "BarRight", {12, 0}, {14, 44}, Color(1, 1, 1, 0.9f)));
    return button;
}

// A full-screen overlay animated by the level logic's clips.
Obj Overlay(const std::string& id, const std::string& name, Json color, float alpha,
            std::initializer_list<const char*> clips) {
    Obj o = Stretch(id, name);
    Json list = Json::array();
    for (const char* c : clips) list.push_back(c);
    o.Add("Image", {{"color", std::move(color)}})
        .Add("CanvasGroup", {{"alpha", alpha}, {"blocksRaycasts", false}})
        .Add("ClipPlayer", {{"clips", std::move(list)}});
    return o;
}

Obj Canvas() {
    Obj canvas(ids::HudCanvas, "HUD");
    canvas
        .Add("Canvas", {{"renderMode", "ScreenSpaceOverlay"},
                        {"sortOrder", 10},
                        {"scaleMode", "ScaleWithScreenSize"},
                        {"referenceResolution", V(1280, 720)},
                        {"matchWidthOrHeight", 0.5f}})
        .Add("CustomInputs", {{"_mobileControll", Ref("hud_controls")},
                              {"_touchField", Ref("hud_look_field")},
                              {"_joystick", Ref("hud_joystick")}})
        .Add("HUBViewer", {{"_interactText", Ref("hud_interact_label")},
                           {"_standImage", Ref("hud_stand_image")},
                           {"_crouchImage", Ref("hud_crouch_image")},
                           {"_unhideImage", Ref("hud_unhide_button")},
                           {"_interactImage", Ref("hud_interact_button")},
                           {"_dropImage", Ref(ids::HudDropButton)}})
        .Add("DesktopControls", {{"joystick", Ref("hud_joystick")},
                                 {"interactButton", Ref("hud_interact_button")},
                                 {"crouchButton", Ref("hud_crouch_button")},
                                 {"dropButton", Ref(ids::HudDropButton)},
                                 {"unhideButton", Ref("hud_unhide_button")},
                                 {"pauseButton", Ref("hud_pause_button")},
                                 {"lookField", Ref("hud_look_field")},
                                 // Shown, these free the captured mouse pointer.
                                 {"freeingPanels", Json::array({Ref("hud_pause_panel"), Ref("hud_gotcha_panel"),
                                                                Ref("hud_game_over_panel"), Ref("hud_win_panel")})}});

    // The level starts from black; ScreenFader lifts it, the clips serve the respawns.
    Obj fade = Overlay("hud_fade_screen", "FadeScreen", Color(0, 0, 0), 1.0f, {kFadeIn, kFadeOut});
    fade.Add("ScreenFader", {{"_fadeDuration", 1.5f}});

    Obj blood = Overlay("hud_blood_screen", "BloodScreen", Color(0.5f, 0, 0.02f), 0.0f, {kBloodPulsing, kBloodFade});

    // The blood and the fade lie over the house and its controls but under
    // the pause button and the panels: the fade stands still while the game
    // is paused (and takes every touch while it runs), so a game paused as
    // the house fades in from black (the window minimised then) would show
    // its pause panel dimmed and deaf behind it. The end screens cover the
    // pause button: a finished game cannot be paused and resumed into a
    // running house.
    canvas.Child(Controls())
        .Child(TutorialLines())
        .Child(ControlsLine())
        .Child(LockInfoPanel())
        .Child(CaptionBox())
        .Child(GotchaPanel())
        .Child(std::move(blood))
        .Child(std::move(fade))
        .Child(PauseMenu())
        .Child(PauseButton())
        .Child(EndPanel("hud_game_over_panel", "GameOverPanel", "hud_game_over", "hud_game_over_hint",
                        Color(0.08f, 0, 0, kPanelOpacity), Color(0.9f, 0.15f, 0.1f)))
        .Child(EndPanel("hud_win_panel", "WinPanel", "hud_win", "hud_win_hint", Color(0, 0.05f, 0.04f, kPanelOpacity),
                        Color(0.85f, 0.95f, 0.7f)));
    return canvas;
}

Obj LevelLogicObject() {
    Obj ambient("hud_danger_ambient", "DangerAmbient");
    ambient.Add("AudioSource", {{"clip", "danger_loop"},
                                {"volume", 0.0f},
                                {"loop", true},
                                {"playOnAwake", true},
                                {"spatialBlend", 0.0f},
                                {"outputAudioMixerGroup", "Music"}});

    Obj uiAudio(kUiAudio, "UiAudio");
    uiAudio.Add("AudioSource", {{"playOnAwake", false}, {"spatialBlend", 0.0f}, {"outputAudioMixerGroup", "SFX"}});

    Obj logic(ids::LevelLogic, "LevelLogic");
    logic
        .Add("LevelLogic", {{"_lifeCountText", Ref("hud_life_count_text")},
                            {"_lifeCount", kLives},
                            {"_lockInfoText", Ref("hud_lock_info_text")},
                            {"_lockInfoPanel", Ref("hud_lock_info_panel")},
                            {"_enemy", Ref(ids::Enemy)},
                            {"_playerSpawnPoint", Ref(ids::PlayerSpawn)},
                            {"_enemySpawnPoint", Ref(ids::EnemySpawn)},
                            {"dangerAmbient", Ref("hud_danger_ambient")},
                            {"_gameWinPanel", Ref("hud_win_panel")},
                            {"_gameOverPanel", Ref("hud_game_over_panel")},
                            {"_gotchaPanel", Ref("hud_gotcha_panel")},
                            {"_mainMenuExitButtons", List({Ref("hud_pause_exit_button"),
                                                           Ref("hud_game_over_panel_exit_button"),
                                                           Ref("hud_win_panel_exit_button")})},
                            {"fadeScreen", Ref("hud_fade_screen")},
                            {"bloodScreen", Ref("hud_blood_screen")},
                            {"bloodPulsingAnimName", kBloodPulsing},
                            {"bloodFadeAnimName", kBloodFade},
                            {"fadeOutAnimName", kFadeOut},
                            {"fadeInAnimName", kFadeIn}})
        // The general parameters mirror the level logic's; only the pause panel is read.
        .Add("GameControll", {{"lifeCount", kLives},
                              {"fadeScreen", Ref("hud_fade_screen")},
                              {"bloodScreen", Ref("hud_blood_screen")},
                              {"bloodPulsingAnimName", kBloodPulsing},
                              {"bloodFadeAnimName", kBloodFade},
                              {"fadeOutAnimName", kFadeOut},
                              {"fadeInAnimName", kFadeIn},
                              {"gameControllPanel", Ref("hud_controls")},
                              {"pausePanel", Ref("hud_pause_panel")}})
        .Child(std::move(ambient))
        .Child(std::move(uiAudio));
    return logic;
}

// Pooled positional sounds (doors, impacts) play through the SFX group, so the
// sound-volume setting reaches them.
Obj SoundManagerObject() {
    Obj emitter("hud_pooled_emitter", "PooledEmitter");
    emitter.Active(false)
        .Add("AudioSource", {{"playOnAwake", false},
                             {"spatialBlend", 1.0f},
                             {"minDistance", 1.0f},
                             {"maxDistance", 25.0f},
                             {"outputAudioMixerGroup", "SFX"}})
        .Add("PooledAudioSource");
    Obj fx("hud_fx_source", "FX");
    fx.Add("AudioSource", {{"playOnAwake", false}, {"spatialBlend", 0.0f}, {"outputAudioMixerGroup", "SFX"}});
    Obj music("hud_music_source", "Music");
    music.Add("AudioSource", {{"playOnAwake", false}, {"loop", true}, {"spatialBlend", 0.0f},
                              {"outputAudioMixerGroup", "Music"}});

    Obj manager(ids::SoundManager, "SoundManager");
    manager
        .Add("SoundManager", {{"_musicSource", Ref("hud_music_source")},
                              {"_soundSource", Ref("hud_fx_source")},
                              {"_audioSourcePrefab", Ref("hud_pooled_emitter")}})
        .Child(std::move(emitter))
        .Child(std::move(fx))
        .Child(std::move(music));
    return manager;
}

void AddTerms(Terms& t) {
    t.Add("hud_crouch", "Crouch", "Присесть", "انخفض");
    t.Add("hud_tutorial_pick_up", "Pick up the highlighted item", "Подберите подсвеченный предмет",
          "التقط الغرض المضيء");
    t.Add("hud_tutorial_trap", "Use what you hold on the highlighted mouse trap, then take what it frees",
          "Примените то, что в руке, к подсвеченной мышеловке, затем возьмите то, что она освободит",
          "استخدم ما تحمله على مصيدة الفئران المضيئة، ثم خذ ما تحرّره");
    t.Add("hud_tutorial_padlock", "Open the highlighted padlock", "Откройте подсвеченный навесной замок",
          "افتح القفل المعلّق المضيء");
    // ControlsLine's ({0}: the walking keys, {1}: the interact key or button).
    t.Add("hud_controls_keys", "Walk: {0}    Look: move the mouse    Interact: {1} or the left button",
          "Ходьба: {0}    Обзор: двигайте мышь    Действие: {1} или левая кнопка",
          "المشي: {0}    النظر: حرّك الفأرة    التفاعل: {1} أو الزر الأيسر");
    t.Add("hud_controls_keys_drag", "Walk: {0}    Look: drag with the mouse    Interact: {1}",
          "Ходьба: {0}    Обзор: тяните мышью    Действие: {1}", "المشي: {0}    النظر: اسحب بالفأرة    التفاعل: {1}");
    t.Add("hud_controls_pad", "Walk: left stick    Look: right stick    Interact: {1}",
          "Ходьба: левый стик    Обзор: правый стик    Действие: {1}",
          "المشي: العصا اليسرى    النظر: العصا اليمنى    التفاعل: {1}");
    t.Add("hud_controls_touch", "Walk: the stick, bottom left    Look: drag on the right    Interact: the button that appears",
          "Ходьба: джойстик слева внизу    Обзор: ведите пальцем справа    Действие: появляющаяся кнопка",
          "المشي: العصا أسفل اليسار    النظر: اسحب على اليمين    التفاعل: الزر الذي يظهر");
    t.Add("hud_drop", "Drop", "Бросить", "أسقط");
    t.Add("hud_unhide", "Leave", "Выйти", "اخرج");
    t.Add("hud_paused", "Paused", "Пауза", "إيقاف مؤقت");
    t.Add("hud_resume", "Resume", "Продолжить", "متابعة");
    t.Add("hud_main_menu", "Main menu", "Главное меню", "القائمة الرئيسية");
    t.Add("hud_gotcha", "Gotcha!", "Попался!", "أمسكتُ بك!");
    t.Add("hud_lives_left", "Lives left", "Осталось жизней", "الأرواح المتبقية");
    t.Add("hud_game_over", "Game over", "Игра окончена", "انتهت اللعبة");
    t.Add("hud_game_over_hint", "It caught you for the last time.", "Оно поймало вас в последний раз.",
          "أمسك بك للمرة الأخيرة.");
    t.Add("hud_win", "You escaped!", "Вы сбежали!", "لقد هربت!");
    t.Add("hud_win_hint", "You got out of the house alive.", "Вы выбрались из дома живым.",
          "خرجت من المنزل حيًّا.");
    // Captions (content/sounds/captions.json names the term of each clip).
    t.Add("caption/footsteps", "Footsteps", "Шаги", "خطوات");
    t.Add("caption/catch", "It grabs you", "Оно хватает вас", "يمسك بك");
    t.Add("caption/hit", "A heavy blow", "Тяжёлый удар", "ضربة قوية");
    t.Add("caption/door_open", "Door opens", "Дверь открывается", "باب يُفتح");
    t.Add("caption/door_close", "Door closes", "Дверь закрывается", "باب يُغلق");
    t.Add("caption/door_locked", "Door is locked", "Дверь заперта", "الباب مقفل");
    t.Add("caption/slide_open", "Something slides open", "Что-то отодвигается", "شيء ينزلق مفتوحًا");
    t.Add("caption/slide_close", "Something slides shut", "Что-то задвигается", "شيء ينزلق مغلقًا");
    t.Add("caption/secret_door", "A hidden door grinds open", "Скрежещет потайная дверь", "باب سري يُفتح بصرير");
    t.Add("caption/impact", "Heavy thud", "Глухой стук", "ارتطام ثقيل");
    t.Add("caption/clatter", "Clatter", "Грохот", "قعقعة");
    t.Add("caption/glass", "Glass shatters", "Бьётся стекло", "زجاج يتحطم");
    t.Add("caption/wall_hit", "Blow on the wall", "Удар по стене", "ضربة على الجدار");
    t.Add("caption/push", "Furniture scrapes", "Скрежет мебели", "أثاث يحتك بالأرض");
    t.Add("caption/break", "Something breaks", "Что-то ломается", "شيء ينكسر");
    t.Add("caption/burn", "Fire crackles", "Треск огня", "طقطقة النار");
    t.Add("caption/install", "Part fitted", "Деталь установлена", "تم تركيب القطعة");
    t.Add("caption/unlock", "Lock clicks open", "Щелчок замка", "القفل يُفتح");
    t.Add("caption/padlock_open", "Padlock opens", "Навесной замок открыт", "القفل المعلق يُفتح");
    t.Add("caption/safe_open", "Safe opens", "Сейф открывается", "الخزنة تُفتح");
    t.Add("caption/place", "Item placed", "Предмет положен", "وُضع الغرض");
    t.Add("caption/hide", "You hide", "Вы прячетесь", "تختبئ");
    t.Add("caption/unhide", "You come out", "Вы выходите", "تخرج");
    t.Add("caption/danger_rising", "Danger rising", "Опасность растёт", "الخطر يتصاعد");
    t.Add("caption/near", "near", "близко", "قريب");
    t.Add("caption/far", "far", "далеко", "بعيد");
    t.Add("caption/ahead", "ahead", "впереди", "أمامك");
    t.Add("caption/behind", "behind", "сзади", "خلفك");
    t.Add("caption/left", "left", "слева", "يسارك");
    t.Add("caption/right", "right", "справа", "يمينك");
    t.Add("caption/separator", ", ", ", ", "، ");
}

}  // namespace

std::vector<Obj> BuildHud(Context& context, const HouseLinks&) {
    AddTerms(context.terms);
    std::vector<Obj> objects;
    objects.push_back(LevelLogicObject());
    objects.push_back(SoundManagerObject());
    objects.push_back(Canvas());
    return objects;
}

}  // namespace scenegen
