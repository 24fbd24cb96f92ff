#include "MainUi.h"

#include <cmath>

namespace scenegen::menu {
namespace {
// The smallest size best fit takes a label's text to, as a share of its size.
constexpr float kLabelFitFloor = 0.6f;
}  // namespace

// Both anchors are the same point, so the size does not follow the parent, and the centred pivot
// makes pos the offset of the box's centre.
Box At(V2 anchor, V2 pos, V2 size) { return Box{anchor, anchor, pos, size, {0.5f, 0.5f}}; }

// Anchors on opposite corners make the size a difference from the parent's: an inset of 18 in a
// 520 x 150 panel writes -36 twice and leaves 484 x 114. A negative inset grows past the parent.
Box Stretch(float inset) { return Box{{0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset}, {0.5f, 0.5f}}; }

Json Num(float v) {
    // Rounding as a double removes float noise: 0.2f widens to about 0.200000003 and is written as
    // 0.2. The scene builder has a private Num with the same steps; keep the two alike, or layouts
    // and transforms are rounded differently.
    const double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
    if (r == 0.0) return 0;
    if (r == std::floor(r) && std::abs(r) < 1e9) return static_cast<long long>(r);
    return r;
}

Json Vec2(V2 v) { return Json::array({Num(v[0]), Num(v[1])}); }

Obj Element(const std::string& id, const std::string& name, const Box& box) {
    Obj o(id, name);
    o.Add("RectTransform", {{"anchorMin", Vec2(box.anchorMin)},
                            {"anchorMax", Vec2(box.anchorMax)},
                            {"pivot", Vec2(box.pivot)},
                            {"anchoredPosition", Vec2(box.pos)},
                            {"sizeDelta", Vec2(box.size)}});
    return o;
}

Obj Panel(const std::string& id, const std::string& name, const Box& box, Json colour, bool hit) {
    Obj o = Element(id, name, box);
    Json fields{{"color", std::move(colour)}};
    if (!hit) fields["raycastTarget"] = false;
    o.Add("Image", std::move(fields));
    return o;
}

Obj CodeLabel(const std::string& id, const std::string& name, const Box& box, float fontSize, Json colour,
              const char* alignment) {
    Obj o = Element(id, name, box);
    // Best fit: a translation longer than the box shrinks (to at most
    // kLabelFitFloor of its size) before a word breaks.
    o.Add("Text", {{"fontSize", Num(fontSize)},
                   {"minFontSize", Num(std::round(fontSize * kLabelFitFloor))},
                   {"alignment", alignment},
                   {"color", std::move(colour)},
                   {"raycastTarget", false}});
    return o;
}

Obj Label(const std::string& id, const std::string& name, const Box& box, const std::string& term, float fontSize,
          Json colour, const char* alignment) {
    Obj o = CodeLabel(id, name, box, fontSize, std::move(colour), alignment);
    o.Add("LocalizedText", {{"term", term}});
    return o;
}

Obj OneLine(Obj label) {
    label.Set("Text", {{"wrapping", false}});
    return label;
}

// The label is the button's child and takes no touches, so a tap on the text
// is a tap on the button. The UI_Button leaves the label to LocalizedText
// (no _tmpText), so its default "Button" text never shows.
Obj MenuButton(const std::string& id, const std::string& name, const Box& box, const std::string& term, Json onClick,
               Json background, float fontSize, const std::string& placement) {
    Obj o = Panel(id, name, box, std::move(background));
    // _canvasGroup below refers to the button's own id, so the group has to be on this object.
    o.Add("CanvasGroup");
    if (!placement.empty()) o.Add("ButtonClickAnalyticEventSender", {{"_placement", placement}});
    o.Add("UI_Button", {{"_useClickSound", true},
                        {"_clickSound", "ui_click"},
                        {"_soundSource", Ref(UiAudio)},
                        {"_canvasGroup", Ref(id)},
                        {"onClick", std::move(onClick)}});
    // Both branches give the child the id with the ending _label, so a reference to the text works
    // whichever way it is filled.
    if (term.empty()) o.Child(CodeLabel(id + "_label", "Label", Stretch(6), fontSize));
    else o.Child(Label(id + "_label", "Label", Stretch(6), term, fontSize));
    return o;
}

// The handle moves inside an area inset by half its width, so it never
// leaves the track and a tap at either end reaches the end value.
Obj SliderTrack(const std::string& id, const std::string& name, const Box& box, float minValue, float maxValue,
                float value, bool wholeNumbers, Json onValueChanged) {
    Obj slider = Panel(id, name, box, Color(0.16f, 0.15f, 0.15f));
    Json fields{{"minValue", Num(minValue)}, {"maxValue", Num(maxValue)}, {"value", Num(value)},
                {"wholeNumbers", wholeNumbers}, {"fillRect", Ref(id + "_fill")}, {"handleRect", Ref(id + "_handle")}};
    // An empty list is left out, so the field appears only when there is something to call.
    if (!onValueChanged.empty()) fields["onValueChanged"] = std::move(onValueChanged);
    slider.Add("Slider", std::move(fields));
    // A taller invisible strip over the track: fingers need more than 14 units.
    slider.Child(Panel(id + "_touch", "TouchArea", Box{{0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 54}, {0.5f, 0.5f}},
                       Color(0, 0, 0, 0)));
    slider.Child(Element(id + "_fill_area", "FillArea", Stretch(0))
                     .Child(Panel(id + "_fill", "Fill", Stretch(0), colour::Blood(), false)));
    // On a 360-unit track this area is 328 wide, from 16 to 344. The handle's centre stays in that
    // range, and its 32-unit width then just meets the ends of the track. Its height is the
    // track's plus 30.
    slider.Child(Element(id + "_handle_area", "HandleArea", Box{{0, 0}, {1, 1}, {0, 0}, {-32, 0}, {0.5f, 0.5f}})
                     .Child(Panel(id + "_handle", "Handle", Box{{0, 0}, {0, 1}, {0, 0}, {32, 30}, {0.5f, 0.5f}},
                                  Color(0.85f, 0.8f, 0.75f), false)));
    return slider;
}

// Row: 560 wide; the label takes the left 200, the slider the rest.
Obj SliderRow(const std::string& id, const std::string& name, float y, const std::string& term, float minValue,
              float maxValue, float value, bool wholeNumbers, Json onValueChanged) {
    Obj row = Element(id + "_row", name, At({0.5f, 0.5f}, {0, y}, {560, 56}));
    row.Child(OneLine(Label(id + "_label", "Label", Box{{0, 0}, {0, 1}, {0, 0}, {200, 0}, {0, 0.5f}}, term, 22,
                            colour::Text(), "MiddleLeft")));
    row.Child(SliderTrack(id, "Slider", Box{{0, 0.5f}, {1, 0.5f}, {100, 0}, {-200, 14}, {0.5f, 0.5f}}, minValue,
                          maxValue, value, wholeNumbers, std::move(onValueChanged)));
    return row;
}

Obj ToggleRow(const std::string& id, const std::string& name, const Box& box, const std::string& term, bool isOn,
              Json onValueChanged) {
    Obj toggle = Panel(id, name, box, Color(0, 0, 0, 0));
    // The check is also the tinted graphic: a switch that is locked (dark mode
    // forced by Extreme) shows its check dimmed.
    Json fields{{"isOn", isOn}, {"graphic", Ref(id + "_check")}, {"targetGraphic", Ref(id + "_check")},
                {"disabledColor", Color(0.45f, 0.4f, 0.4f, 0.6f)}};
    if (!onValueChanged.empty()) fields["onValueChanged"] = std::move(onValueChanged);
    toggle.Add("Toggle", std::move(fields));
    toggle.Child(Panel(id + "_box", "Box", Box{{0, 0.5f}, {0, 0.5f}, {24, 0}, {44, 44}, {0.5f, 0.5f}},
                       Color(0.16f, 0.15f, 0.15f), false)
                     .Child(Panel(id + "_check", "Check", Stretch(8), colour::Blood(), false)));
    toggle.Child(OneLine(Label(id + "_label", "Label", Box{{0, 0}, {1, 1}, {30, 0}, {-60, 0}, {0.5f, 0.5f}}, term, 22,
                               colour::Text(), "MiddleLeft")));
    return toggle;
}

// Unscaled time lets panels open and close while the game's time scale is 0.
Json PanelClips() { return {{"clips", Json::array({OpenClip, CloseClip})}, {"useUnscaledTime", true}}; }

Json OpenPanel(const std::string& panelId) { return Call(panelId, "ClipPlayer", "Play", OpenClip); }

// The call names a ClipPlayer on the panel's own object, which must hold the clips from
// PanelClips; that is not checked here.
Json ClosePanel(const std::string& panelId) { return Call(panelId, "ClipPlayer", "Play", CloseClip); }

}  // namespace scenegen::menu
