// UiSystem: the UI's engine module. It lays out the canvases, finds what a
// pointer is over, and delivers pointer events to handler components.
//
// SETTING UP: runtime.AddModule<UiSystem>(runtime), once, before scenes load
//   (canvases register themselves with it while they are live; ones already
//   live when it is created are picked up).
// FEEDING IT (the platform, the headless runner, tests):
//   PointerDown / PointerMove / PointerUp / PointerCancel queue an event;
//   nothing is delivered at the call. SetScreenSize tells it the screen's
//   size in pixels (default 1280 x 720). Positions are screen pixels, origin
//   bottom-left, y up. The mouse is pointer -1 (one press per button); each
//   finger is its own id and presses with PointerButton::Left. A synthetic
//   source (the desktop keyboard-and-mouse source, the headless runner's
//   look drags) uses an id of its own that no finger uses, pressing at a
//   target's RectTransform::WorldRect().Center() and moving from there; the
//   joystick is driven directly with Joystick::SetExternalInput.
// DELIVERY happens in the frame's input step (OnInput, step 1 of the frame),
//   so every event of a frame reaches its handlers before any Update. The
//   module's order is OrderUi, after the platform's input module (OrderInput):
//   events the platform queues in its own OnInput are delivered in the same
//   frame; events queued later (in Update, between frames) in the next one.
//   Queued events are delivered in the order they were queued, each against
//   the layout of that moment (a handler that hides a panel changes what the
//   next event hits).
//
// ROUTING (H(x) = the nearest object from x upwards, x included, that has a
// live component implementing the handler; all such components on it are
// called, in the order they were added):
//   hit      the topmost shown raycast target under the pointer (see
//            Raycast): canvases by sort order, then hierarchy order (a child
//            over its parent, later siblings over earlier ones). Hidden
//            graphics (component disabled), inactive objects and graphics
//            below a CanvasGroup that does not block raycasts are not hit;
//            group alpha does not matter. Points outside a RectMask above a
//            graphic do not hit it.
//   down     to H_down(hit). The pressed object is that, or H_click(hit) if
//            no down handler exists; the drag object is H_drag(hit).
//   A pressed pointer belongs to what it pressed (capture at the press):
//   its moves, its release and its drags go there wherever it goes, and
//   nothing it passes over or is lifted over hears of it (hover aside).
//   up       to the pressed object's up handlers, wherever the pointer is.
//   click    to the pressed object, after the up, if H_click(hit at the up)
//            is the pressed object. An up elsewhere gives no click.
//   move     while the pointer holds a press: to every move handler on the
//            hit at the press and its ancestors (the captured chain; for a
//            mouse holding several buttons, that of its earliest-held
//            press), wherever the pointer is now. A pointer that holds no
//            press (the hovering mouse): to every move handler on the hit
//            and its ancestors. Moves of zero length are dropped.
//   drag     begin-drag, then a drag per move, to the drag object once the
//            pointer moved dragThreshold pixels from the press (at once for
//            handlers whose UsesDragThreshold() is false); end-drag after
//            the up.
//   enter/exit  when the hit changes, exit for the objects of the old hit's
//            chain (it and its ancestors) not in the new one, enter for the
//            new ones. A lifted or cancelled finger exits everything.
//   Hover only changes on pointer events (a panel that moves under a still
//   mouse is entered at the next move).
//
// DRAWING: the renderer reads Elements() in its OnLateFrame (this module lays
// out again in its own OnLateFrame, after LateUpdate, animation and audio,
// before the renderer's order) and draws them in that order: colour
// Graphic::DrawColor(element.alpha), rectangle element.rect (Image: its
// VisibleRegion), scissored to element.clip when clipped. Screen-space
// rectangles are screen pixels; a world-space canvas's rectangles are in its
// object's local units, to be placed by the canvas object's transform.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Module.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Graphic;
class Runtime;

class UiSystem final : public EngineModule {
public:
    explicit UiSystem(Runtime& runtime);
    int Order() const override { return OrderUi; }

    // Pixels a pressed pointer must move before a drag begins (for handlers
    // that use the threshold).
    float dragThreshold = 10.0f;

    // --- feeding ---------------------------------------------------------------
    void SetScreenSize(const Vec2& pixels);
    Vec2 ScreenSize() const { return _screenSize; }
    void PointerDown(int pointerId, PointerButton button, const Vec2& position);
    void PointerMove(int pointerId, const Vec2& position);
    void PointerUp(int pointerId, PointerButton button, const Vec2& position);
    // A finger the system took away (the platform's cancelled touch): like
    // an up of every press of that pointer, without clicks.
    void PointerCancel(int pointerId);
    size_t QueuedEventCount() const { return _queue.size(); }

    // --- queries -----------------------------------------------------------------
    // Whether the pointer's last event was over a raycast target (any shown
    // graphic with raycastTarget, handler or not). False for unknown pointers.
    bool IsPointerOverUi(int pointerId = -1) const;
    // Whether the pointer holds a press (any button).
    bool IsPointerDown(int pointerId) const;
    // The topmost raycast target under a screen point, or null. Lays out
    // every canvas first.
    SceneObject* Raycast(const Vec2& screenPosition);

    // One shown graphic, laid out.
    struct Element {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;  // the root canvas it belongs to
        int sortOrder = 0;         // that canvas's sort order
        Rect rect;                 // screen pixels (world canvas: its local units)
        Vec2 pixelsPerUnit{1.0f};  // pixels per unit of the element (text size, borders)
        float alpha = 1.0f;        // product of the CanvasGroup alphas above it
        bool rightToLeft = false;  // laid out mirrored (see RectTransform): texts align and read right to left
        bool blocksRaycasts = true;
        // With `clipped`, only the part inside `clip` is drawn and hit (RectMask).
        bool clipped = false;
        Rect clip;
    };
    // Every shown graphic of every live root canvas, in drawing order (the
    // last is on top). Valid until the next layout (any event delivery, Raycast
    // or OnLateFrame); recompute with Layout().
    const std::vector<Element>& Elements() const { return _elements; }
    void Layout();

    // --- frame hooks -------------------------------------------------------------
    void OnInput(Runtime& runtime) override;
    void OnLateFrame(Runtime& runtime) override;

private:
    struct QueuedEvent {
        enum class Kind { Down, Move, Up, Cancel };
        Kind kind;
        int pointerId;
        PointerButton button;
        Vec2 position;
    };
    struct Press {
        bool active = false;
        Ref<SceneObject> pressed;
        Ref<SceneObject> drag;
        // The hit at the press and its ancestors, deepest first: where the
        // pointer's moves go while this press is held.
        std::vector<Ref<SceneObject>> moveChain;
        uint64_t order = 0;  // when it began, among this pointer's presses
        Vec2 pressPosition{0.0f};
        bool dragging = false;
    };
    struct Pointer {
        int id = -1;
        Vec2 position{0.0f};
        bool hasPosition = false;  // false until its first event (a finger's first delta is zero)
        bool overUi = false;
        bool lifted = false;  // a finger that went up: forgotten at the next delivery
        Vec2 lastPressPosition{0.0f};
        std::vector<Ref<SceneObject>> hoverChain;  // hit and its ancestors, deepest first
        std::array<Press, 3> presses;
        uint64_t pressCount = 0;  // presses begun, to order them
    };

    void Deliver(const QueuedEvent& e);
    void HandleDown(Pointer& p, PointerButton button, const Vec2& position);
    void HandleMove(Pointer& p, const Vec2& position);
    void HandleUp(Pointer& p, PointerButton button, const Vec2& position, bool allowClick);
    void Release(Pointer& p, PointerButton button, SceneObject* hit, bool allowClick, PointerEventData data);
    void UpdateHover(Pointer& p, SceneObject* hit, const PointerEventData& data);
    SceneObject* HitAt(const Vec2& position);
    Pointer& GetPointer(int id);
    const Pointer* FindPointer(int id) const;
    PointerEventData MakeData(const Pointer& p, PointerButton button, const Vec2& delta, SceneObject* hit) const;
    void LayoutCanvas(Canvas& canvas);
    struct LayoutState;
    void LayoutObject(SceneObject& object, Canvas& canvas, const LayoutState& parent);

    friend class Canvas;
    // Live canvases register themselves (Canvas::OnEnable/OnDisable).
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

    Runtime& _runtime;
    std::vector<Ref<Canvas>> _canvases;
    Vec2 _screenSize{1280.0f, 720.0f};
    std::vector<QueuedEvent> _queue;
    std::vector<Pointer> _pointers;
    std::vector<Element> _elements;
};

}  // namespace engine
