/*
 * Turns one frame's pad state into focus moves, slider steps and synthetic taps, and draws the
 * focus as four thin bars. While enabled, the component is registered with the Platform, which
 * calls Poll once a frame. Poll reads the D-pad and stick, offers sideways input to a focused
 * slider first, and otherwise collects the reachable buttons and moves the focus or taps it. The
 * focused object, whether the frame is shown, whether the stick is still out and the slider's
 * repeat timer carry over from one poll to the next.
 */
#include "engine/platform/PadNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/PlatformModule.h"
#include "engine/platform/PointerSink.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace engine {

PadNavigator* PadNavigator::Create(Runtime& runtime) {
    return runtime.CreateObject("PadFocus")->AddComponent<PadNavigator>();
}

void PadNavigator::Awake() {
    auto* canvas = Owner().AddComponent<Canvas>();
    canvas->sortOrder = HighlightSortOrder;
    // At a constant scale of 1 a canvas unit is one pixel, so ShowFrame can write a button's
    // WorldRect figures straight into the bars.
    canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 1.0f;
    Owner().AddComponent<RectTransform>();
    _highlightCanvas = canvas;
    for (int i = 0; i < 4; ++i) {
        SceneObject* bar = GetRuntime().CreateObject("FocusBar", &Owner());
        auto* rect = bar->AddComponent<RectTransform>();
        // With anchors and pivot in the bottom-left corner, anchoredPosition is simply the bar's
        // own bottom-left corner.
        rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.0f);
        auto* image = bar->AddComponent<Image>();
        image->color = Color{1.0f, 0.85f, 0.3f, 1.0f};
        // A bar can lie across a neighbouring button, so it must not be what the raycast in
        // Candidates hits.
        image->raycastTarget = false;
        bar->SetActive(false);
        _bars.emplace_back(bar);
    }
}

// Without a PlatformModule _platform stays null, the navigator is not registered, and OnDisable
// has nothing to undo.
void PadNavigator::OnEnable() {
    if (auto* p = GetRuntime().GetModule<PlatformModule>()) {
        _platform = &p->GetPlatform();
        _platform->AddInputSource(this);
    }
}

// The Platform keeps a bare pointer to this source, so it has to be taken off the list before the
// component goes away.
void PadNavigator::OnDisable() {
    if (_platform) _platform->RemoveInputSource(this);
    _platform = nullptr;
}

void PadNavigator::OnDestroy() { _highlightCanvas = nullptr; }

// Works in two passes: the first keeps screen-space elements of at least one pixel each way that
// can be clicked or slid, the second keeps those the UI would really hit at their centre. Without
// a UiSystem the list is empty.
std::vector<SceneObject*> PadNavigator::Candidates() {
    std::vector<SceneObject*> out;
    auto* ui = GetRuntime().GetModule<UiSystem>();
    if (!ui) return out;
    std::vector<SceneObject*> shown;
    for (const UiSystem::Element& e : ui->Elements())
        if (e.graphic && e.canvas && e.canvas->IsScreenSpace() && e.graphic->raycastTarget && e.rect.width >= 1.0f &&
            e.rect.height >= 1.0f &&
            (e.graphic->Owner().GetComponent<IPointerClickHandler>() || e.graphic->Owner().GetComponent<Slider>()))
            shown.push_back(&e.graphic->Owner());
    for (SceneObject* o : shown) {
        auto* rect = o->GetComponent<RectTransform>();
        // Everything returned therefore has a RectTransform, which CentreOf relies on when it
        // dereferences without a check.
        if (!rect) continue;
        // The topmost hit may be a child, such as a label inside the button, so the walk goes up
        // through the parents until it meets the button or runs out.
        for (SceneObject* hit = ui->Raycast(rect->WorldRect().Center()); hit; hit = hit->Parent())
            if (hit == o) {
                out.push_back(o);
                break;
            }
    }
    return out;
}

namespace {
Vec2 CentreOf(SceneObject& o) { return o.GetComponent<RectTransform>()->WorldRect().Center(); }
}  // namespace

void PadNavigator::Move(Vec2 direction, const std::vector<SceneObject*>& candidates) {
    SceneObject* current = _focused.Get();
    // A focus that is gone, hidden or covered gives no starting point, so the direction is ignored
    // and a fresh button is picked. With no candidates the focus becomes null.
    if (!current || std::find(candidates.begin(), candidates.end(), current) == candidates.end()) {
        SceneObject* best = nullptr;
        for (SceneObject* c : candidates) {  // top-left first
            const Vec2 p = CentreOf(*c), b = best ? CentreOf(*best) : Vec2(0.0f);
            // Y grows upwards, so the largest y - x is nearest the top left: (100, 900) scores 800
            // and beats (500, 900) with 400 and (100, 300) with 200.
            if (!best || p.y - p.x > b.y - b.x) best = c;
        }
        _focused = best;
        return;
    }
    const Vec2 from = CentreOf(*current);
    SceneObject* best = nullptr;
    float bestScore = 0.0f;
    for (SceneObject* c : candidates) {
        if (c == current) continue;
        const Vec2 d = CentreOf(*c) - from;
        const float along = d.x * direction.x + d.y * direction.y;
        // Must lie more than a pixel ahead, which drops buttons behind and those level with the
        // current one.
        if (along <= 1.0f) continue;
        const float sideways = std::abs(d.x * direction.y - d.y * direction.x);
        // Lower is better. Moving right, a button at offset (100, 0) scores 100 and beats a closer
        // one at (60, 30), which scores 60 + 2 * 30 = 120. On a tie the earlier candidate stays.
        const float score = along + 2.0f * sideways;
        if (!best || score < bestScore) {
            best = c;
            bestScore = score;
        }
    }
    // With nothing ahead the focus stays where it is; it does not wrap round.
    if (best) _focused = best;
}

void PadNavigator::ShowFrame(bool shown) {
    SceneObject* focused = _focused.Get();
    shown = shown && focused;
    const Rect r = focused ? focused->GetComponent<RectTransform>()->WorldRect() : Rect{};
    const float t = 4.0f;
    // Bottom, top, left, right, all outside the button. For a button at (100, 50) sized 200 x 40
    // the bottom bar starts at (96, 46) and the top one at (96, 90), both 208 x 4, so they also
    // cover the corners.
    const Rect sides[4] = {{r.x - t, r.y - t, r.width + 2 * t, t},
                           {r.x - t, r.y + r.height, r.width + 2 * t, t},
                           {r.x - t, r.y, t, r.height},
                           {r.x + r.width, r.y, t, r.height}};
    for (size_t i = 0; i < _bars.size(); ++i) {
        SceneObject* bar = _bars[i].Get();
        if (!bar) continue;
        bar->SetActive(shown);
        if (!shown) continue;
        auto* rect = bar->GetComponent<RectTransform>();
        rect->anchoredPosition = Vec2(sides[i].x, sides[i].y);
        rect->sizeDelta = Vec2(sides[i].width, sides[i].height);
    }
}

void PadNavigator::Poll(const Input& input, PointerSink* sink, float unscaledDeltaTime) {
    // In play the pad is the player's hands (DesktopControls); here only
    // while the look is not captured.
    for (DesktopControls* d : GetRuntime().FindObjectsOfType<DesktopControls>())
        if (d->WantsCapture()) {
            _shown = false;
            ShowFrame(false);
            return;
        }
    // Only the frame is hidden; the focus is kept, so the next pad move continues from the same
    // button.
    if (input.MouseDelta() != Vec2(0.0f) || input.TouchCount() > 0) _shown = false;
    if (DesktopControls::AwaitingBinding()) {  // the pad's buttons are the answer, not navigation
        _stickHeld = true;  // a stick held through the answer moves nothing after it
        ShowFrame(_shown);
        return;
    }
    Vec2 direction(0.0f);
    // Later tests overwrite earlier ones, so up and right pressed in the same frame give right.
    if (input.WasPadButtonPressed(PadButton::DpadUp)) direction = {0, 1};
    if (input.WasPadButtonPressed(PadButton::DpadDown)) direction = {0, -1};
    if (input.WasPadButtonPressed(PadButton::DpadLeft)) direction = {-1, 0};
    if (input.WasPadButtonPressed(PadButton::DpadRight)) direction = {1, 0};
    const Vec2 stick(input.PadAxisValue(PadAxis::LeftX), input.PadAxisValue(PadAxis::LeftY));
    const bool stickOut = glm::length(stick) >= StickThreshold;
    // The stick acts once per push and must drop below the threshold before it counts again. The
    // larger axis decides: (0.6, -0.3) means right. A D-pad press in the same frame takes
    // precedence.
    if (stickOut && !_stickHeld && direction == Vec2(0.0f))
        direction = std::abs(stick.x) > std::abs(stick.y) ? Vec2(stick.x > 0 ? 1.0f : -1.0f, 0.0f)
                                                          : Vec2(0.0f, stick.y > 0 ? 1.0f : -1.0f);
    _stickHeld = stickOut;
    // Left and right on a focused slider move its handle, a step a press
    // and, held, a step every SliderRepeat after SliderDelay.
    SceneObject* focused = _focused.Get();
    Slider* slider = _shown && focused && focused->ActiveInHierarchy() ? focused->GetComponent<Slider>() : nullptr;
    if (slider) {
        if (direction.x != 0.0f) {
            slider->Step(direction.x > 0.0f ? 1 : -1);
            // The slider has used up the press, so clearing the direction keeps the focus from
            // moving as well.
            direction = Vec2(0.0f);
            _repeatIn = SliderDelay;
        } else {
            int held = 0;
            if (input.IsPadButtonDown(PadButton::DpadRight) || (stickOut && stick.x > std::abs(stick.y))) held = 1;
            if (input.IsPadButtonDown(PadButton::DpadLeft) || (stickOut && -stick.x > std::abs(stick.y))) held = -1;
            // The timer runs down only while a side is held. One poll gives at most one step,
            // however long the frame was.
            if (held != 0 && (_repeatIn -= unscaledDeltaTime) <= 0.0f) {
                slider->Step(held);
                _repeatIn = SliderRepeat;
            }
        }
    }
    // A on a slider does nothing (a tap would set it to its middle).
    const bool press = input.WasPadButtonPressed(PadButton::A) && !slider;
    // Candidates raycasts once per button, so the list is built only when a move or a tap needs
    // it. A move wins over A in the same frame.
    if (direction != Vec2(0.0f) || press) {
        const std::vector<SceneObject*> candidates = Candidates();
        if (direction != Vec2(0.0f)) {
            Move(direction, candidates);
            _shown = true;
        } else if (SceneObject* f = _focused.Get();
                   _shown && f && sink && std::find(candidates.begin(), candidates.end(), f) != candidates.end()) {
            // The focus was just checked against the fresh candidates, so a button covered since
            // it was focused gets no tap. Down and up at one point within one poll make a complete
            // click.
            const Vec2 at = CentreOf(*f);
            sink->PointerDown(TapPointerId, PointerButton::Left, at);
            sink->PointerUp(TapPointerId, PointerButton::Left, at);
        }
    }
    // Read again after the tap, because the click may have closed the panel that holds the focused
    // button.
    if (SceneObject* f = _focused.Get(); f && !f->ActiveInHierarchy()) _focused = nullptr;
    ShowFrame(_shown);
}

}  // namespace engine
