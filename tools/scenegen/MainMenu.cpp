// The main menu canvas: a dim hallway seen through the menu camera, the
// title, the difficulty control with its rules, the dark-mode switch, the
// two play buttons, the settings screen, rate-us and the links, and the
// hidden developer panel. The whole canvas (camera, listener and music
// included) is switched off while a game runs.
#include <string>

#include "MainUi.h"

namespace scenegen::menu {

namespace {

// The object's name is the id without its first five characters, so "menu_floor" is named "floor".
// Each id must therefore keep the "menu_" prefix; an id shorter than five characters makes substr
// throw std::out_of_range.
Obj Mesh(const std::string& id, V3 pos, V3 scale, Json colour, const char* pattern = "None", const char* mesh = "Box") {
    Obj o(id, id.substr(5));
    o.Pos(pos).Scale(scale);
    Json fields{{"mesh", mesh}, {"color", std::move(colour)}};
    // Wrapping the pointer in std::string compares the text, not the address. "None" leaves the
    // field out altogether; menu_bulb passes it only to reach the mesh argument that follows.
    if (std::string(pattern) != "None") fields["pattern"] = pattern;
    o.Add("MeshRenderer", std::move(fields));
    return o;
}

// Names the object the same way as Mesh, so the id needs the same five-character prefix.
Obj PointLight(const std::string& id, V3 pos, Json colour, float intensity, float range) {
    Obj o(id, id.substr(5));
    o.Pos(pos).Add("Light", {{"type", "Point"}, {"color", std::move(colour)}, {"intensity", Num(intensity)},
                             {"range", Num(range)}});
    return o;
}

// A narrow hallway ending in a door with red light leaking round it; the
// camera stands at one end. The room closes the view on every side, so the
// camera's clear mode (which the quality setting changes) never shows.
Obj Backdrop() {
    Obj root("menu_backdrop", "Backdrop");
    root.Add("SceneLighting", {{"ambientSkyColor", Color(0.3f, 0.3f, 0.32f)},
                               {"ambientEquatorColor", Color(0.12f, 0.1f, 0.1f)},
                               {"ambientGroundColor", Color(0.1f, 0.08f, 0.07f)},
                               {"ambientIntensity", Num(0.5f)},
                               {"fog", true},
                               {"fogColor", Color(0.02f, 0.015f, 0.015f)},
                               {"fogDensity", Num(0.09f)}});
    Obj camera("menu_camera", "MenuCamera");
    camera.Pos({0.35f, 1.55f, 0.2f}).Rot({3, -4, 0});
    camera.Add("Camera", {{"fieldOfView", 58}, {"farClipPlane", 40}, {"clearFlags", "SolidColor"},
                          {"backgroundColor", Color(0.01f, 0.008f, 0.008f)}});
    camera.Add("AudioListener");
    // The brightness screen's symbol: a dark cross on a black board in front of
    // the camera, unlit, so it shows what the player's brightness makes of the
    // darkest shades the house has. Shown only while that screen is.
    auto unlit = [](const std::string& id, V3 pos, V3 scale, Json colour) {
        Obj o(id, id.substr(5));
        o.Pos(pos).Scale(scale);
        o.Add("MeshRenderer", {{"mesh", "Box"}, {"color", std::move(colour)}, {"unlit", true}});
        return o;
    };
    Obj target("menu_brightness_target", "BrightnessTarget");
    target.Pos({0, 0, 1.5f}).Active(false);
    target.Child(unlit("menu_brightness_board", {0, 0.08f, 0.02f}, {1.1f, 0.62f, 0.01f}, Color(0, 0, 0)))
        .Child(unlit("menu_brightness_bar_h", {0, 0.1f, 0}, {0.34f, 0.07f, 0.01f}, Color(0.045f, 0.045f, 0.045f)))
        .Child(unlit("menu_brightness_bar_v", {0, 0.1f, 0}, {0.07f, 0.34f, 0.01f}, Color(0.045f, 0.045f, 0.045f)));
    camera.Child(std::move(target));
    root.Child(std::move(camera));

    const Json wallpaper = Color(0.32f, 0.24f, 0.2f);
    root.Children({
        Mesh("menu_floor", {0, -0.05f, 7}, {3.2f, 0.1f, 16}, Color(0.24f, 0.16f, 0.1f), "Wood"),
        Mesh("menu_ceiling", {0, 2.85f, 7}, {3.2f, 0.1f, 16}, Color(0.3f, 0.29f, 0.27f), "Tiles"),
        Mesh("menu_wall_left", {-1.6f, 1.4f, 7}, {0.1f, 2.9f, 16}, wallpaper, "Wallpaper"),
        Mesh("menu_wall_right", {1.6f, 1.4f, 7}, {0.1f, 2.9f, 16}, wallpaper, "Wallpaper"),
        Mesh("menu_wall_end", {0, 1.4f, 14.6f}, {3.2f, 2.9f, 0.1f}, wallpaper, "Wallpaper"),
        Mesh("menu_wall_back", {0, 1.4f, -1}, {3.2f, 2.9f, 0.1f}, wallpaper, "Wallpaper"),
        Mesh("menu_door", {0.1f, 1.05f, 14.5f}, {1.0f, 2.1f, 0.08f}, Color(0.16f, 0.09f, 0.05f), "Wood"),
        Mesh("menu_side_door", {-1.54f, 1.05f, 6}, {0.06f, 2.1f, 0.95f}, Color(0.14f, 0.08f, 0.05f), "Wood"),
        Mesh("menu_cabinet", {1.3f, 0.45f, 4.5f}, {0.5f, 0.9f, 1.2f}, Color(0.2f, 0.13f, 0.08f), "Wood"),
        Mesh("menu_frame", {-1.53f, 1.7f, 9.5f}, {0.04f, 0.6f, 0.8f}, Color(0.12f, 0.1f, 0.08f)),
        Mesh("menu_bulb", {0, 2.55f, 7}, {0.1f, 0.1f, 0.1f}, Color(1, 0.85f, 0.6f), "None", "Sphere"),
        PointLight("menu_bulb_light", {0, 2.4f, 7}, Color(1, 0.72f, 0.45f), 1.6f, 8),
        PointLight("menu_door_light", {0.2f, 1.2f, 13.4f}, Color(0.9f, 0.08f, 0.04f), 1.6f, 4.5f),
    });
    // The high-quality scenery (the developer panel can hide it).
    Obj detail("menu_backdrop_detail", "Detail");
    detail.Children({
        Mesh("menu_chair", {-0.9f, 0.25f, 3.2f}, {0.45f, 0.5f, 0.45f}, Color(0.18f, 0.11f, 0.07f), "Wood"),
        Mesh("menu_chair_back", {-0.9f, 0.8f, 3.0f}, {0.45f, 0.6f, 0.06f}, Color(0.18f, 0.11f, 0.07f), "Wood"),
        Mesh("menu_fallen_frame", {0.7f, 0.03f, 9}, {0.7f, 0.04f, 0.55f}, Color(0.1f, 0.08f, 0.07f)),
        PointLight("menu_moon_light", {-1.3f, 1.6f, 6}, Color(0.35f, 0.42f, 0.6f), 0.6f, 3),
    });
    root.Child(std::move(detail));
    return root;
}

// The main menu's own buttons log their clicks ("click_main_menu_<name>").
constexpr const char* Counted = "main_menu";

// The difficulty control: five steps, Ghost to Extreme, with their names
// under the handle's positions and the rules of the chosen one. The block
// sits a little low, under the title and the tagline, so that the menu's
// shortest layout (kMenuMinHeight) has room for both.
Obj Difficulty(Terms& t) {
    Obj block = Element("menu_difficulty_block", "Difficulty", At({0.5f, 0.5f}, {0, -45}, {560, 420}));
    block.Child(Label("menu_difficulty_title", "Title", At({0.5f, 0.5f}, {0, 180}, {520, 36}),
                      t.Add("menu_difficulty", "Difficulty", "Сложность", "الصعوبة"), 24, colour::Dim()));
    Obj slider = SliderTrack("menu_difficulty", "DifficultySlider", At({0.5f, 0.5f}, {0, 140}, {520, 14}), 0, 4, 1,
                             true, List({Call(Services, "DifficultyLevelManager", "OnChangeDifficultyLevel")}));
    // The names under the track are part of it: a tap on a name picks that level.
    slider.Child(Panel("menu_difficulty_names", "NameArea", Box{{0, 0.5f}, {1, 0.5f}, {0, -40}, {0, 44}, {0.5f, 0.5f}},
                       Color(0, 0, 0, 0)));
    block.Child(std::move(slider));
    const char* steps[5][4] = {
        {"difficulty_level/ghost", "Ghost", "Призрак", "شبح"},
        {"difficulty_level/easy", "Easy", "Легко", "سهل"},
        {"difficulty_level/normal", "Normal", "Нормально", "عادي"},
        {"difficulty_level/hard", "Hard", "Сложно", "صعب"},
        {"difficulty_level/extreme", "Extreme", "Экстрим", "متطرف"},
    };
    for (int i = 0; i < 5; ++i) {
        const std::string& term = t.Add(steps[i][0], steps[i][1], steps[i][2], steps[i][3]);
        block.Child(Label("menu_step_" + std::to_string(i), std::string("Step") + std::to_string(i),
                          At({0.5f, 0.5f}, {-244.0f + 122.0f * i, 104}, {120, 28}), term, 17, colour::Dim()));
    }
    block.Child(CodeLabel("menu_rules", "Rules", At({0.5f, 0.5f}, {0, 35}, {540, 96}), 19));
    block.Child(ToggleRow("menu_dark_toggle", "DarkMode", At({0.5f, 0.5f}, {0, -45}, {300, 60}),
                          t.Add("menu_dark_mode", "Dark mode", "Тёмный режим", "الوضع المظلم"), false));
    const Json play = List({Call(Services, "GameLogic", "StartNewGame")});
    block.Child(MenuButton("menu_play", "PlayButton", At({0.5f, 0.5f}, {0, -140}, {380, 88}),
                           t.Add("play", "Play", "Играть", "العب"), play, colour::Button(), 34, Counted));
    block.Child(MenuButton("menu_play_ghost", "GhostPlayButton", At({0.5f, 0.5f}, {0, -140}, {380, 88}),
                           t.Add("menu_play_ghost", "Play as a ghost", "Играть призраком", "العب كشبح"), play,
                           Color(0.12f, 0.14f, 0.2f, 0.92f), 30, Counted)
                    .Active(false));
    return block;
}

// The graphics row: a slider row (MainUi's SliderRow) whose slider is
// shorter, with the name of the chosen level at the row's end (SliderValueName).
Obj QualityRow(Terms& t, float y) {
    const std::string id = "menu_quality";
    Obj row = Element(id + "_row", "Quality", At({0.5f, 0.5f}, {0, y}, {560, 56}));
    row.Child(OneLine(Label(id + "_label", "Label", Box{{0, 0}, {0, 1}, {0, 0}, {200, 0}, {0, 0.5f}},
                            t.Add("menu_quality", "Graphics", "Графика", "الرسومات"), 22, colour::Text(),
                            "MiddleLeft")));
    row.Child(SliderTrack(id, "Slider", Box{{0, 0.5f}, {1, 0.5f}, {40, 0}, {-320, 14}, {0.5f, 0.5f}}, 0, 2, 1, true));
    const Json names = Json::array({t.Add("menu_quality_low", "Low", "Низкая", "منخفضة"),
                                    t.Add("menu_quality_medium", "Medium", "Средняя", "متوسطة"),
                                    t.Add("menu_quality_high", "High", "Высокая", "عالية")});
    row.Child(CodeLabel(id + "_value", "LevelName", Box{{1, 0}, {1, 1}, {-55, 0}, {110, 0}, {0.5f, 0.5f}}, 22)
                  .Add("SliderValueName", {{"_slider", Ref(id)}, {"_terms", names}}));
    return row;
}

Obj SettingsScreen(Terms& t) {
    const std::string id = "menu_settings_panel";
    Obj panel = Element(id, "SettingsScreen", Stretch(0));
    panel.Scale({0, 0, 1}).Add("CanvasGroup", {{"alpha", 0}}).Add("ClipPlayer", PanelClips());
    panel.Child(Panel("menu_settings_shade", "Shade", Stretch(-400), colour::Shade()));
    // Short enough for the menu's shortest layout (kMenuMinHeight).
    Obj dialog = Panel("menu_settings_dialog", "Dialog", At({0.5f, 0.5f}, {0, 0}, {640, 560}), colour::Panel());
    dialog.Child(Label("menu_settings_title", "Title", At({0.5f, 0.5f}, {0, 240}, {560, 50}),
                       t.Add("settings", "Settings", "Настройки", "الإعدادات"), 32, colour::Blood()));
    dialog.Child(QualityRow(t, 185));
    dialog.Child(SliderRow("menu_music", "Music", 127, t.Add("menu_music", "Music", "Музыка", "الموسيقى"), 0, 1,
                           0.7f, false));
    dialog.Child(SliderRow("menu_sound", "Sound", 69, t.Add("menu_sound", "Sound", "Звук", "الصوت"), 0, 1, 1, false));
    dialog.Child(SliderRow("menu_sensitivity", "Sensitivity", 11,
                           t.Add("menu_sensitivity", "Look speed", "Чувствительность", "سرعة النظر"), 0.2f, 3, 1,
                           false));
    dialog.Child(SliderRow("menu_ads_volume", "AdsVolume", -47,
                           t.Add("menu_ads_volume", "Ads volume", "Громкость рекламы", "صوت الإعلانات"), 0, 1, 1,
                           false, List({Call(Services, "Settings", "OnChangedAdsVolume")})));
    dialog.Child(ToggleRow("menu_vibration", "Vibration", At({0.5f, 0.5f}, {-130, -105}, {300, 56}),
                           t.Add("menu_vibration", "Vibration", "Вибрация", "الاهتزاز"), true,
                           List({Call(Services, "Settings", "SwitchVibro")})));
    dialog.Child(ToggleRow("menu_captions", "Captions", At({0.5f, 0.5f}, {170, -105}, {300, 56}),
                           t.Add("menu_captions", "Captions", "Субтитры", "الترجمة النصية"), false,
                           List({Call(Services, "Settings", "SwitchCaptions")})));
    // The language button shows the current language's own name and moves to the next.
    Obj language = Element("menu_language_row", "Language", At({0.5f, 0.5f}, {0, -163}, {560, 56}));
    language.Child(OneLine(Label("menu_language_label", "Label", Box{{0, 0}, {0, 1}, {0, 0}, {200, 0}, {0, 0.5f}},
                                 t.Add("menu_language", "Language", "Язык", "اللغة"), 22, colour::Text(),
                                 "MiddleLeft")));
    language.Child(MenuButton("menu_language_button", "LanguageButton",
                              Box{{1, 0.5f}, {1, 0.5f}, {-130, 0}, {260, 56}, {0.5f, 0.5f}}, "",
                              List({Call(Services, "Settings", "NextLanguage")}), colour::Quiet(), 24));
    dialog.Child(std::move(language));
    dialog.Child(MenuButton("menu_brightness_button", "BrightnessButton", At({0.5f, 0.5f}, {-205, -226}, {190, 60}),
                            t.Add("menu_brightness", "Brightness", "Яркость", "السطوع"),
                            List({Call(Services, "Settings", "OpenBrightness")}), colour::Quiet()));
    // Desktop only (PlatformGameObjectsActivator): keys and a game controller.
    dialog.Child(MenuButton("menu_controls_button", "ControlsButton", At({0.5f, 0.5f}, {0, -226}, {190, 60}),
                            t.Add("controls", "Controls", "Управление", "التحكم"),
                            List({OpenPanel("menu_controls_panel")}), colour::Quiet()));
    dialog.Child(MenuButton("menu_settings_close", "CloseButton", At({0.5f, 0.5f}, {205, -226}, {190, 60}),
                            t.Add("menu_close", "Close", "Закрыть", "إغلاق"),
                            List({Call(Services, "Settings", "CloseSettings"), ClosePanel(id)})));
    panel.Child(std::move(dialog));
    return panel;
}

// The controls screen (desktop only), opened from the settings over them:
// a row per action of DesktopControls' table (in its Action order, which is
// ControlsScreen's) with its name, its key and its pad button; choosing a
// cell waits for the new key or button. The line below says what to do and
// what happened; the mouse-capture switch, Defaults and Close close it off.
// Its cells are for a mouse and a pad's focus, so they are lower than a
// finger's 54 units, to hold nine rows on a screen 650 units high.
Obj ControlsScreen(Terms& t) {
    const std::string id = "menu_controls_panel";
    Obj panel = Element(id, "ControlsScreen", Stretch(0));
    panel.Scale({0, 0, 1}).Add("CanvasGroup", {{"alpha", 0}}).Add("ClipPlayer", PanelClips());
    panel.Child(Panel("menu_controls_shade", "Shade", Stretch(-400), colour::Shade()));
    // As high as the settings' dialog, for the menu's shortest layout (kMenuMinHeight).
    Obj dialog = Panel("menu_controls_dialog", "Dialog", At({0.5f, 0.5f}, {0, 0}, {720, 560}), colour::Panel());
    dialog.Child(Label("menu_controls_title", "Title", At({0.5f, 0.5f}, {0, 245}, {600, 44}),
                       t.Add("controls", "Controls", "Управление", "التحكم"), 30, colour::Blood()));
    dialog.Child(Label("menu_controls_keyboard", "KeyboardHead", At({0.5f, 0.5f}, {100, 208}, {160, 30}),
                       t.Add("controls_keyboard", "Keyboard", "Клавиатура", "لوحة المفاتيح"), 18, colour::Dim()));
    dialog.Child(Label("menu_controls_gamepad", "GamepadHead", At({0.5f, 0.5f}, {270, 208}, {160, 30}),
                       t.Add("controls_gamepad", "Gamepad", "Геймпад", "يد التحكم"), 18, colour::Dim()));
    // DesktopControls::Action order; the terms are ControlsScreen::ActionTerm's.
    const char* actions[][4] = {
        {"Interact", "Interact", "Взаимодействие", "تفاعل"},
        {"Crouch", "Crouch / stand up", "Присесть / встать", "انحناء / وقوف"},
        {"Drop", "Drop the item", "Бросить предмет", "إسقاط الغرض"},
        {"Unhide", "Leave the hiding place", "Выйти из укрытия", "مغادرة المخبأ"},
        {"Pause", "Pause", "Пауза", "إيقاف مؤقت"},
        {"MoveForward", "Walk forward", "Идти вперёд", "المشي للأمام"},
        {"MoveBack", "Walk back", "Идти назад", "المشي للخلف"},
        {"MoveLeft", "Walk left", "Идти влево", "المشي يسارًا"},
        {"MoveRight", "Walk right", "Идти вправо", "المشي يمينًا"},
    };
    Json keyCells = Json::array(), padCells = Json::array();
    for (int i = 0; i < 9; ++i) {
        const std::string row = "menu_controls_" + std::string(actions[i][0]);
        const float y = 170.0f - 40.0f * float(i);
        const std::string& term = t.Add(std::string("controls/") + actions[i][0], actions[i][1], actions[i][2],
                                        actions[i][3]);
        dialog.Child(Label(row + "_name", std::string(actions[i][0]) + "Name", At({0.5f, 0.5f}, {-175, y}, {330, 38}),
                           term, 20, colour::Text(), "MiddleLeft"));
        dialog.Child(MenuButton(row + "_key", std::string(actions[i][0]) + "Key", At({0.5f, 0.5f}, {100, y}, {160, 36}),
                                "", List({Call(id, "ControlsScreen", "ListenKey", i)}), colour::Quiet(), 20));
        dialog.Child(MenuButton(row + "_pad", std::string(actions[i][0]) + "Pad", At({0.5f, 0.5f}, {270, y}, {160, 36}),
                                "", List({Call(id, "ControlsScreen", "ListenPad", i)}), colour::Quiet(), 20));
        keyCells.push_back(Ref(row + "_key_label"));
        padCells.push_back(Ref(row + "_pad_label"));
    }
    dialog.Child(CodeLabel("menu_controls_line", "Line", At({0.5f, 0.5f}, {0, -193}, {680, 30}), 18, colour::Dim()));
    // Terms the line shows ({0}: an action, {1}: a key or button).
    t.Add("controls_hint", "Choose a key or a button, then press the new one",
          "Выберите клавишу или кнопку и нажмите новую", "اختر مفتاحًا أو زرًا ثم اضغط الجديد");
    t.Add("controls_press_key", "Press a key for: {0} (Escape cancels)", "Нажмите клавишу для: {0} (Escape - отмена)",
          "اضغط مفتاحًا لـ: {0} (Escape للإلغاء)");
    t.Add("controls_press_pad", "Press a gamepad button for: {0} (Escape cancels)",
          "Нажмите кнопку геймпада для: {0} (Escape - отмена)", "اضغط زرًا في يد التحكم لـ: {0} (Escape للإلغاء)");
    t.Add("controls_fixed", "{1} keeps its own role: press another key", "{1} занята своей ролью: нажмите другую",
          "{1} له دوره الخاص: اضغط مفتاحًا آخر");
    t.Add("controls_swapped", "{1} is now for: {0} (swapped with the action that had it)",
          "{1} теперь для: {0} (обмен с действием, у которого она была)",
          "{1} الآن لـ: {0} (تبادل مع الإجراء الذي كان له)");
    t.Add("controls_reset_done", "The default controls are back", "Управление по умолчанию восстановлено",
          "عادت عناصر التحكم الافتراضية");
    dialog.Child(ToggleRow("menu_controls_capture", "MouseCapture", At({0.5f, 0.5f}, {-215, -242}, {270, 52}),
                           t.Add("controls_mouse_capture", "Capture mouse", "Захват мыши", "التقاط الفأرة"), true,
                           List({Call(id, "ControlsScreen", "SwitchMouseCapture")})));
    dialog.Child(MenuButton("menu_controls_reset", "ResetButton", At({0.5f, 0.5f}, {45, -242}, {210, 52}),
                            t.Add("controls_reset", "Defaults", "По умолчанию", "الافتراضي"),
                            List({Call(id, "ControlsScreen", "ResetDefaults")}), colour::Quiet(), 22));
    dialog.Child(MenuButton("menu_controls_close", "CloseButton", At({0.5f, 0.5f}, {260, -242}, {190, 52}),
                            t.Add("menu_close", "Close", "Закрыть", "إغلاق"),
                            List({Call(id, "ControlsScreen", "StopListening"), ClosePanel(id)}), colour::Button(),
                            22));
    panel.Child(std::move(dialog));
    panel.Add("ControlsScreen", {{"_keyCells", keyCells},
                                 {"_padCells", padCells},
                                 {"_line", Ref("menu_controls_line")},
                                 {"_captureToggle", Ref("menu_controls_capture")}});
    return panel;
}

// The brightness screen, on a canvas of its own above the menu (whose
// controls Settings hides while it is open): a band at the top with the
// title and the hint, one at the bottom with the slider and Done; between
// them the symbol in the 3D view (menu_brightness_target) shows through. It
// takes every touch. The bands lie in an area that ends at the banner
// (BannerSpace), so Done is never under it; the banner's band is kept free
// before the banner comes (the first start shows this screen while the ads
// start), so Done does not move under the finger. The bands are no taller
// than their rows: in a window 480 high with the banner the symbol (from
// 46 % to 66 % of the height up) still shows whole between them.
Obj BrightnessScreen(Terms& t) {
    Obj screen = Element("menu_brightness_panel", "BrightnessScreen", Stretch(0));
    screen.Active(false);
    screen.Child(Panel("menu_brightness_blocker", "Blocker", Stretch(-400), Color(0, 0, 0, 0)));
    Obj panel = Element("menu_brightness_area", "Area", Stretch(0));
    panel.Add("BannerSpace", {{"_minHeight", Num(kPopUpMinHeight)}, {"_reserve", Num(kBannerBand)}});
    Obj top = Panel("menu_brightness_top", "Top", Box{{0, 1}, {1, 1}, {0, -60}, {800, 120}, {0.5f, 0.5f}},
                    Color(0.02f, 0.02f, 0.02f, 0.96f));
    top.Child(Label("menu_brightness_title", "Title", At({0.5f, 0.5f}, {0, 25}, {900, 50}),
                    t.Add("menu_brightness", "Brightness", "Яркость", "السطوع"), 34, colour::Blood()));
    top.Child(Label("menu_brightness_hint", "Hint", At({0.5f, 0.5f}, {0, -27}, {1000, 40}),
                    t.Add("menu_brightness_hint", "Adjust until the symbol is barely visible",
                          "Настройте так, чтобы знак был едва виден", "اضبط حتى يكاد الرمز لا يُرى"),
                    24));
    panel.Child(std::move(top));
    Obj bottom = Panel("menu_brightness_bottom", "Bottom", Box{{0, 0}, {1, 0}, {0, 70}, {800, 130}, {0.5f, 0.5f}},
                       Color(0.02f, 0.02f, 0.02f, 0.96f));
    bottom.Child(SliderTrack("menu_brightness_slider", "Slider", At({0.5f, 0.5f}, {0, 32}, {520, 14}), 0, 1, 0.5f,
                             false, List({Call(Services, "Settings", "OnChangedBrightness")})));
    bottom.Child(MenuButton("menu_brightness_done", "DoneButton", At({0.5f, 0.5f}, {0, -28}, {300, 64}),
                            t.Add("menu_done", "Done", "Готово", "تم"),
                            List({Call(Services, "Settings", "CloseBrightness")})));
    panel.Child(std::move(bottom));
    screen.Child(std::move(panel));
    return screen;
}

// Built and hidden like SettingsScreen. Its toggles pass no calls, so their effects are not wired
// up here.
Obj DeveloperPanel(Terms& t) {
    const std::string id = "menu_dev_panel";
    Obj panel = Element(id, "DeveloperPanel", Stretch(0));
    panel.Scale({0, 0, 1}).Add("CanvasGroup", {{"alpha", 0}}).Add("ClipPlayer", PanelClips());
    panel.Child(Panel("menu_dev_shade", "Shade", Stretch(-400), colour::Shade()));
    Obj dialog = Panel("menu_dev_dialog", "Dialog", At({0.5f, 0.5f}, {0, 0}, {520, 420}), colour::Panel());
    dialog.Child(Label("menu_dev_title", "Title", At({0.5f, 0.5f}, {0, 165}, {460, 44}),
                       t.Add("menu_dev_title", "Developer", "Разработчик", "المطوّر"), 28, colour::Blood()));
    dialog.Child(ToggleRow("menu_dev_ghost", "GhostMode", At({0.5f, 0.5f}, {0, 95}, {400, 60}),
                           t.Add("menu_dev_ghost", "Ghost mode", "Режим призрака", "وضع الشبح"), false));
    // The id carries the "_toggle" suffix because "menu_dev_items" is already the id of the text
    // area added in BuildMenuCanvas, which starts hidden to match this toggle's false.
    dialog.Child(ToggleRow("menu_dev_items_toggle", "DevItems", At({0.5f, 0.5f}, {0, 25}, {400, 60}),
                           t.Add("menu_dev_items", "Debug text", "Отладочный текст", "نص التصحيح"), false));
    dialog.Child(ToggleRow("menu_dev_quality", "HighQuality", At({0.5f, 0.5f}, {0, -45}, {400, 60}),
                           t.Add("menu_dev_quality", "Hallway details", "Детали коридора", "تفاصيل الممر"), true));
    // The "menu_close" term is also added by SettingsScreen with the same three texts; change the
    // wording in both places.
    dialog.Child(MenuButton("menu_dev_close", "CloseButton", At({0.5f, 0.5f}, {0, -150}, {300, 76}),
                            t.Add("menu_close", "Close", "Закрыть", "إغلاق"), List({ClosePanel(id)})));
    panel.Child(std::move(dialog));
    return panel;
}

// Asked before the game ends (the desktop's Quit button and Escape).
Obj QuitDialog(Terms& t) {
    const std::string id = "menu_quit_dialog";
    Obj panel = Element(id, "QuitDialog", Stretch(0));
    panel.Scale({0, 0, 1}).Add("CanvasGroup", {{"alpha", 0}}).Add("ClipPlayer", PanelClips());
    panel.Child(Panel("menu_quit_shade", "Shade", Stretch(-400), colour::Shade()));
    Obj dialog = Panel("menu_quit_box", "Dialog", At({0.5f, 0.5f}, {0, 0}, {520, 250}), colour::Panel());
    dialog.Child(Label("menu_quit_question", "Question", At({0.5f, 0.5f}, {0, 55}, {460, 70}),
                       t.Add("menu_quit_question", "Quit the game?", "Выйти из игры?", "هل تريد الخروج من اللعبة؟"),
                       28));
    dialog.Child(MenuButton("menu_quit_yes", "YesButton", At({0.5f, 0.5f}, {-120, -60}, {200, 72}),
                            t.Add("menu_quit_yes", "Quit", "Выйти", "خروج"),
                            List({Call(MenuCanvas, "MenuQuit", "Quit")})));
    dialog.Child(MenuButton("menu_quit_no", "NoButton", At({0.5f, 0.5f}, {120, -60}, {200, 72}),
                            t.Add("menu_quit_no", "No", "Нет", "لا"), List({ClosePanel(id)}), colour::Quiet()));
    panel.Child(std::move(dialog));
    return panel;
}

// The corner buttons stack up from the bottom right, within a thumb's reach
// and clear of the title on a phone held upright (the banner's band is below
// the menu's area, see BuildMenuCanvas).
Box Corner(float y) { return Box{{1, 0}, {1, 0}, {-95, y}, {160, 68}, {0.5f, 0.5f}}; }

// The height the menu's area is laid out for: shorter (a wide, low window
// with the banner under it), the whole area is drawn smaller.
constexpr float kMenuMinHeight = 600;

}  // namespace

Obj BuildBrightnessCanvas(Context& context) {
    Obj canvas = Element("menu_brightness_canvas", "BrightnessCanvas", Stretch(0));
    canvas.Add("Canvas", {{"sortOrder", 5},
                          {"scaleMode", "ScaleWithScreenSize"},
                          {"referenceResolution", Vec2({1280, 720})},
                          {"matchWidthOrHeight", Num(0.5f)}});
    Obj safe = Element("menu_brightness_safe_area", "SafeArea", Stretch(0));
    safe.Add("SafeArea");
    safe.Child(BrightnessScreen(context.terms));
    canvas.Child(std::move(safe));
    return canvas;
}

Obj BuildMenuCanvas(Context& context) {
    Terms& t = context.terms;
    Obj canvas = Element(MenuCanvas, "MainMenu", Stretch(0));
    canvas.Add("Canvas", {{"sortOrder", 0},
                          {"scaleMode", "ScaleWithScreenSize"},
                          {"referenceResolution", Vec2({1280, 720})},
                          {"matchWidthOrHeight", Num(0.5f)}});
    canvas.Child(Backdrop());
    canvas.Child(Obj("menu_music_source", "Music")
                     .Add("AudioSource", {{"clip", "menu_music"}, {"loop", true}, {"playOnAwake", true},
                                          {"spatialBlend", 0}, {"volume", Num(0.8f)},
                                          {"outputAudioMixerGroup", "Music"}}));

    Obj safe = Element("menu_safe_area", "SafeArea", Stretch(0));
    safe.Add("SafeArea");
    // Shade over the hallway so the text reads: darker at the top and bottom.
    safe.Child(Panel("menu_shade_top", "ShadeTop", Box{{0, 1}, {1, 1}, {0, 0}, {0, 200}, {0.5f, 1}},
                     Color(0, 0, 0, 0.55f), false));
    safe.Child(Panel("menu_shade_bottom", "ShadeBottom", Box{{0, 0}, {1, 0}, {0, 0}, {0, 140}, {0.5f, 0}},
                     Color(0, 0, 0, 0.55f), false));
    // Everything else lies in an area that ends at the banner (BannerSpace),
    // so no button or text is under it.
    Obj area = Element("menu_area", "Area", Stretch(0));
    area.Add("BannerSpace", {{"_minHeight", Num(kMenuMinHeight)}});
    area.Child(Panel("menu_column", "Column", At({0.5f, 0.5f}, {0, -55}, {620, 440}), Color(0, 0, 0, 0.5f), false));
    area.Child(Label("menu_title", "Title", Box{{0.5f, 1}, {0.5f, 1}, {0, -62}, {560, 96}, {0.5f, 0.5f}},
                     t.Add("menu_title", "Shut In", "Взаперти", "محبوس"), 72, colour::Blood()));
    area.Child(Label("menu_tagline", "Tagline", Box{{0.5f, 1}, {0.5f, 1}, {0, -126}, {620, 30}, {0.5f, 0.5f}},
                     t.Add("menu_tagline", "Something in the house is listening.", "В доме что-то прислушивается.",
                           "شيء ما في المنزل يُصغي."),
                     20, colour::Dim()));
    area.Child(Difficulty(t));

    area.Child(MenuButton("menu_settings_button", "SettingsButton",
                          Corner(50), "settings",
                          List({OpenPanel("menu_settings_panel")}), colour::Quiet(), 22, Counted));
    area.Child(MenuButton("menu_rate_button", "RateUsButton", Corner(128),
                          t.Add("menu_rate_us", "Rate us", "Оценить", "قيّمنا"),
                          List({Call(Services, "PopUpEnabler", "ShowRateUsPopUp")}),
                          colour::Quiet(), 22, Counted));

    // The links are engine buttons (the link components listen to them) with a click sound of their own.
    auto link = [&](const std::string& id, const std::string& name, float y, const std::string& term,
                    const std::string& component, Json fields) {
        Obj o = Panel(id, name, Corner(y), colour::Quiet());
        o.Add("Button").Add("AudioSource", {{"spatialBlend", 0}, {"outputAudioMixerGroup", "SFX"}});
        o.Add("UI_ButtonClick", {{"_clips", Json::array({"ui_click"})}});
        o.Add(component, std::move(fields));
        o.Child(Label(id + "_label", "Label", Stretch(6), term, 20));
        return o;
    };
    area.Child(link("menu_more_games", "MoreGames", 206, t.Add("menu_more_games", "More games", "Ещё игры", "ألعاب أخرى"),
                    "MoreGamesLink", {{"_appID", "com.shutin.game"}}));
    area.Child(link("menu_join_us", "JoinUs", 284, t.Add("menu_join_us", "Our channel", "Наш канал", "قناتنا"),
                    "JoinUsLink", {{"_telegramButton", Ref("menu_join_us")}}));
    area.Child(CodeLabel("menu_version", "Version", Box{{0, 1}, {0, 1}, {20, -20}, {240, 30}, {0, 1}}, 16,
                         colour::Dim(), "UpperLeft"));

    // Hidden: an invisible corner the developer panel's owner knows about.
    area.Child(MenuButton("menu_dev_button", "DevButton", Box{{0, 1}, {0, 1}, {45, -45}, {90, 90}, {0.5f, 0.5f}},
                          "", List({OpenPanel("menu_dev_panel")}), Color(0, 0, 0, 0))
                   .Active(false));
    area.Child(Element("menu_dev_items", "DevItems", Box{{0, 1}, {0, 1}, {20, -100}, {520, 120}, {0, 1}})
                   .Active(false)
                   .Child(CodeLabel("menu_debug_text", "DebugText", Stretch(0), 16, Color(0.5f, 0.9f, 0.5f),
                                    "UpperLeft")));
    // Desktop only: a phone's system leaves the game by its own means.
    area.Child(MenuButton("menu_quit", "QuitButton", Corner(362), t.Add("menu_quit", "Quit", "Выход", "خروج"),
                          List({OpenPanel("menu_quit_dialog")}), colour::Quiet(), 22, Counted));
    area.Child(SettingsScreen(t));
    area.Child(ControlsScreen(t));
    area.Child(DeveloperPanel(t));
    area.Child(QuitDialog(t));
    safe.Child(std::move(area));
    canvas.Child(std::move(safe));
    canvas.Add("PlatformGameObjectsActivator", {{"_desktopObjects", Json::array({Ref("menu_quit"), Ref("menu_controls_button")})},
                                               {"_mobileObjects", Json::array()}});
    // Escape closes the topmost open panel through its own close button, or asks to quit.
    canvas.Add("MenuQuit", {{"_closeButtons", Json::array({Ref("menu_quit_no"), Ref("menu_rate_popup_later"),
                                                           Ref("menu_dev_close"), Ref("menu_controls_close"),
                                                           Ref("menu_settings_close")})},
                            {"_quitButton", Ref("menu_quit")}});
    return canvas;
}

}  // namespace scenegen::menu
