/*
 * Turns queued pointer events into calls on handler components, and keeps one flat list of
 * laid-out graphics that hit-testing and drawing share. OnInput takes the queue and hands each
 * event to Deliver, which finds the pointer's record and runs HandleDown, HandleMove or HandleUp.
 * Each of those stores the new position, hit-tests through HitAt, refreshes hover and then updates
 * or releases a press. HitAt rebuilds _elements, so a reference to an Element does not outlive an
 * event. Objects remembered between events are held as Ref and read again at use, because a
 * handler may destroy them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerMoveHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Whether a live component on `object` implements handler I.
template <typename I> bool HasHandler(const SceneObject& object) {
    // Uses the same liveness test as Send, so an object found this way has a handler Send can
    // reach, unless a handler called in between changes it.
    for (const auto& c : object.Components())
        if (c->IsLive() && !c->IsDestroyed() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// H_I(from): the nearest object from `from` upwards with a handler I.
template <typename I> SceneObject* FindHandlerObject(SceneObject* from) {
    // A null `from` falls straight through to null, so callers can pass a hit on empty space
    // without a check.
    for (SceneObject* o = from; o; o = o->Parent())
        if (HasHandler<I>(*o)) return o;
    return nullptr;
}

// Calls `call(handler)` on every live handler I of `object`. Handlers may add
// components or deactivate things: the list is re-read by index each time,
// and liveness is checked right before each call.
template <typename I, typename Call> bool Send(SceneObject* object, Call call) {
    // Callers pass missed look-ups and emptied Refs straight in; null is ordinary input and means
    // nobody is called.
    if (!object || object->IsDestroyed()) return false;
    bool sent = false;
    for (size_t i = 0; i < object->Components().size(); ++i) {
        Component* c = object->Components()[i].get();
        if (!c->IsLive() || c->IsDestroyed()) continue;
        if (I* h = dynamic_cast<I*>(c)) {
            call(*h);
            sent = true;
        }
    }
    return sent;
}

// One live drag handler that opts out makes the drag start at once for the whole object, because
// begin-drag is sent to the object and not to single handlers.
bool DragUsesThreshold(SceneObject& object) {
    for (const auto& c : object.Components())
        if (c->IsLive() && !c->IsDestroyed())
            if (auto* h = dynamic_cast<IDragHandler*>(c.get()); h && !h->UsesDragThreshold()) return false;
    return true;
}

// The enum value doubles as the index into Pointer::presses, so it must stay below that array's
// size of three. Deliver and HandleMove cast indexes back the other way.
size_t ButtonIndex(PointerButton b) { return static_cast<size_t>(b); }

// With a = {0, 0, 100, 50} and b = {80, 20, 100, 100} the corners are (80, 20) and (100, 50),
// giving {80, 20, 20, 30}. Rectangles that do not meet would give a negative size, which is
// clamped to 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// What an object hands down to its children. LayoutObject copies its parent's state before
// changing it, so one sibling's group or mask never leaks into the next.
struct UiSystem::LayoutState {
    RectTransform::Placement placement;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipped = false;  // a RectMask above: only `clip` shows
    Rect clip;
};

UiSystem::UiSystem(Runtime& runtime) : _runtime(runtime) {
    // Canvases enabled before the module existed (they register themselves from then on).
    for (Canvas* c : runtime.FindObjectsOfType<Canvas>())
        if (c->IsLive()) _canvases.emplace_back(c);
}

// Each axis is clamped on its own: (-5, 720) becomes (0, 720).
void UiSystem::SetScreenSize(const Vec2& pixels) {
    _screenSize = Vec2(std::max(pixels.x, 0.0f), std::max(pixels.y, 0.0f));
}

// --- feeding -----------------------------------------------------------------

void UiSystem::PointerDown(int pointerId, PointerButton button, const Vec2& position) {
    _queue.push_back({QueuedEvent::Kind::Down, pointerId, button, position});
}
void UiSystem::PointerMove(int pointerId, const Vec2& position) {
    // Left only fills the field; HandleMove works out the button from the presses being held.
    _queue.push_back({QueuedEvent::Kind::Move, pointerId, PointerButton::Left, position});
}
void UiSystem::PointerUp(int pointerId, PointerButton button, const Vec2& position) {
    _queue.push_back({QueuedEvent::Kind::Up, pointerId, button, position});
}
void UiSystem::PointerCancel(int pointerId) {
    // Button and position are placeholders: Deliver releases whatever is held, at the pointer's
    // last known position.
    _queue.push_back({QueuedEvent::Kind::Cancel, pointerId, PointerButton::Left, Vec2(0.0f)});
}

// --- queries -----------------------------------------------------------------

bool UiSystem::IsPointerOverUi(int pointerId) const {
    const Pointer* p = FindPointer(pointerId);
    return p && p->overUi;
}

bool UiSystem::IsPointerDown(int pointerId) const {
    const Pointer* p = FindPointer(pointerId);
    if (!p) return false;
    return std::any_of(p->presses.begin(), p->presses.end(), [](const Press& press) { return press.active; });
}

SceneObject* UiSystem::Raycast(const Vec2& screenPosition) { return HitAt(screenPosition); }

SceneObject* UiSystem::HitAt(const Vec2& position) {
    // Laying out for each hit test makes changes by an earlier handler, such as hiding a panel,
    // count for the next event.
    Layout();
    // Backwards, because the last element is drawn on top. The test happens before the decrement,
    // so the unsigned index copes with an empty list and still reaches 0.
    for (size_t i = _elements.size(); i-- > 0;) {
        const Element& e = _elements[i];
        // World-space canvases are skipped because their rectangles are in local units and cannot
        // be compared with a screen position.
        if (!e.blocksRaycasts || !e.graphic->raycastTarget || !e.canvas->IsScreenSpace()) continue;
        if (e.clipped && !e.clip.Contains(position)) continue;
        // The first match ends the search even if nothing on it handles events, so a plain graphic
        // with raycastTarget covers what lies beneath it.
        if (e.rect.Contains(position)) return &e.graphic->Owner();
    }
    return nullptr;
}

// --- layout ------------------------------------------------------------------

void UiSystem::Layout() {
    _elements.clear();
    std::vector<Canvas*> roots;
    // Only root canvases start a pass. A nested one is reached as a child of its root, so starting
    // from it too would list its graphics twice.
    for (const Ref<Canvas>& ref : _canvases)
        if (Canvas* c = ref.Get(); c && c->IsLive() && &c->RootCanvas() == c) roots.push_back(c);
    // Equal sort orders: the canvas created first is below.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        // std::sort is not stable, so equal sort orders need the id as a second key to keep the
        // same order from one layout to the next.
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->InstanceId() < b->InstanceId();
    });
    for (Canvas* c : roots) LayoutCanvas(*c);
}

void UiSystem::AddCanvas(Canvas& canvas) {
    // The constructor may already have picked this canvas up; a second entry would lay it out
    // twice.
    for (const Ref<Canvas>& c : _canvases)
        if (c.Get() == &canvas) return;
    _canvases.emplace_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    // Also sweeps out entries whose canvas has been destroyed.
    std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return !c.Get() || c.Get() == &canvas; });
}

void UiSystem::LayoutCanvas(Canvas& canvas) {
    LayoutState root;
    root.placement = RectTransform::CanvasPlacement(canvas);
    LayoutObject(canvas.Owner(), canvas, root);
}

// One pass over the object's components: its groups, its rectangle and its
// graphics (which take the rectangle once the pass is over).
void UiSystem::LayoutObject(SceneObject& object, Canvas& canvas, const LayoutState& parent) {
    // An inactive object drops its whole subtree from the list.
    if (!object.ActiveInHierarchy()) return;
    // Graphics are appended before their rectangle and alpha are known, since a CanvasGroup or
    // RectTransform may come later among the components. The start is kept as an index because
    // push_back can move the elements.
    const size_t firstElement = _elements.size();
    const RectTransform* rt = nullptr;
    float ownAlpha = 1.0f;
    bool ownBlocks = true;
    bool ignoresParents = false;
    bool masks = false;
    bool hideChildren = false;
    for (const auto& c : object.Components()) {
        Component* component = c.get();
        if (component->IsDestroyed()) continue;
        if (!component->IsLive()) {
            // A disabled graphic can still matter: with hidesChildren set it takes everything
            // below the object out of the layout. Other components that are not live, such as a
            // disabled CanvasGroup or RectMask, have no effect.
            if (auto* g = dynamic_cast<Graphic*>(component); g && g->hidesChildren) hideChildren = true;
            continue;
        }
        if (auto* g = dynamic_cast<Graphic*>(component)) {
            Element e;
            e.graphic = g;
            e.canvas = &canvas;
            e.sortOrder = canvas.sortOrder;
            _elements.push_back(e);
        } else if (auto* group = dynamic_cast<CanvasGroup*>(component)) {
            // Several groups on one object combine: alphas of 0.5 and 0.5 give 0.25, and a single
            // group that does not block raycasts, or that ignores its parents, decides for the
            // object.
            ownAlpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            ownBlocks = ownBlocks && group->blocksRaycasts;
            ignoresParents = ignoresParents || group->ignoreParentGroups;
        } else if (dynamic_cast<RectMask*>(component)) {
            masks = true;
        } else if (!rt) {
            rt = dynamic_cast<RectTransform*>(component);
        }
    }
    LayoutState state = parent;
    // A parent alpha of 0.5 and an own alpha of 0.4 give 0.2, or 0.4 when parent groups are
    // ignored. Ignoring them does not lift a mask: the clip copied from the parent stays.
    state.alpha = ignoresParents ? ownAlpha : parent.alpha * ownAlpha;
    state.blocksRaycasts = ignoresParents ? ownBlocks : parent.blocksRaycasts && ownBlocks;
    // The canvas's own object keeps the placement LayoutCanvas computed, even if it has a
    // RectTransform. An object without one keeps its parent's placement.
    if (rt && &object != &canvas.Owner()) state.placement = rt->PlaceIn(parent.placement);
    for (size_t i = firstElement; i < _elements.size(); ++i) {
        Element& e = _elements[i];
        e.rect = state.placement.rect;
        e.pixelsPerUnit = state.placement.pixelsPerUnit;
        e.rightToLeft = state.placement.mirrored;
        e.alpha = state.alpha;
        e.blocksRaycasts = state.blocksRaycasts;
        e.clipped = state.clipped;
        e.clip = state.clip;
    }
    // Applied after the object's own graphics were filled in, so a mask clips its descendants but
    // not the graphics beside it. Nested masks narrow to their common area.
    if (masks) {
        state.clip = state.clipped ? Intersect(state.clip, state.placement.rect) : state.placement.rect;
        state.clipped = true;
    }
    if (hideChildren) return;
    // Children follow their parent's elements and go in sibling order, which puts a child over its
    // parent and later siblings over earlier ones.
    for (SceneTransform* child : object.Transform().Children()) LayoutObject(child->Owner(), canvas, state);
}

// --- delivery ----------------------------------------------------------------

void UiSystem::OnInput(Runtime& /*runtime*/) {
    // Fingers lifted in an earlier delivery are forgotten now, so that
    // IsPointerOverUi still answers for them during the frame they went up.
    std::erase_if(_pointers, [](const Pointer& p) { return p.lifted; });
    // Handlers may queue more events (a keyboard source in a handler): those
    // wait for the next frame.
    std::vector<QueuedEvent> events;
    events.swap(_queue);
    for (const QueuedEvent& e : events) Deliver(e);
}

void UiSystem::OnLateFrame(Runtime& /*runtime*/) { Layout(); }

void UiSystem::Deliver(const QueuedEvent& e) {
    // This reference points into _pointers and is used across handler calls. It holds because only
    // GetPointer adds records and only Deliver calls it; handlers queue events instead of
    // delivering them.
    Pointer& p = GetPointer(e.pointerId);
    if (p.lifted) {  // the same finger id again: a new finger
        // Happens when an up and a new down of one id are queued in the same frame. The full reset
        // keeps the old position from giving the new finger a delta.
        p = Pointer{};
        p.id = e.pointerId;
    }
    switch (e.kind) {
        case QueuedEvent::Kind::Down: HandleDown(p, e.button, e.position); break;
        case QueuedEvent::Kind::Move: HandleMove(p, e.position); break;
        case QueuedEvent::Kind::Up: HandleUp(p, e.button, e.position, true); break;
        case QueuedEvent::Kind::Cancel:
            for (size_t b = 0; b < p.presses.size(); ++b)
                if (p.presses[b].active) HandleUp(p, static_cast<PointerButton>(b), p.position, false);
            // A finger with no held press was not touched by the loop, so it is lifted here to
            // leave what it hovers. One released by the loop is already marked lifted.
            if (p.id >= 0 && !p.lifted) HandleUp(p, PointerButton::Left, p.position, false);
            break;
    }
}

UiSystem::Pointer& UiSystem::GetPointer(int id) {
    for (Pointer& p : _pointers)
        if (p.id == id) return p;
    Pointer p;
    p.id = id;
    _pointers.push_back(p);
    return _pointers.back();
}

const UiSystem::Pointer* UiSystem::FindPointer(int id) const {
    for (const Pointer& p : _pointers)
        if (p.id == id) return &p;
    return nullptr;
}

PointerEventData UiSystem::MakeData(const Pointer& p, PointerButton button, const Vec2& delta, SceneObject* hit) const {
    PointerEventData d;
    d.pointerId = p.id;
    d.button = button;
    d.position = p.position;
    d.delta = delta;
    const Press& press = p.presses[ButtonIndex(button)];
    // Once a press is released its slot is empty, so the pointer's latest press position, of
    // whichever button, stands in.
    d.pressPosition = press.active ? press.pressPosition : p.lastPressPosition;
    d.pressedObject = press.active ? press.pressed.Get() : nullptr;
    d.hoveredObject = hit;
    d.dragging = press.active && press.dragging;
    return d;
}

void UiSystem::HandleDown(Pointer& p, PointerButton button, const Vec2& position) {
    const Vec2 delta = p.hasPosition ? position - p.position : Vec2(0.0f);
    p.position = position;
    p.hasPosition = true;
    SceneObject* hit = HitAt(position);
    p.overUi = hit != nullptr;
    PointerEventData data = MakeData(p, button, delta, hit);
    // Hover goes first, so an object gets its enter before its down.
    UpdateHover(p, hit, data);

    Press& press = p.presses[ButtonIndex(button)];
    if (press.active) return;  // a second down of a held button: the first press goes on
    press = Press{};
    press.active = true;
    press.pressPosition = position;
    p.lastPressPosition = position;
    // `data` was built before this press existed and still holds the earlier press position.
    data.pressPosition = position;

    SceneObject* downTarget = FindHandlerObject<IPointerDownHandler>(hit);
    // Without a down handler the click object becomes the pressed one, so it can still receive the
    // up and the click.
    press.pressed = downTarget ? downTarget : FindHandlerObject<IPointerClickHandler>(hit);
    press.drag = FindHandlerObject<IDragHandler>(hit);
    for (SceneObject* o = hit; o; o = o->Parent()) press.moveChain.emplace_back(o);
    press.order = ++p.pressCount;
    data.pressedObject = press.pressed.Get();
    // Sent last, when the press is fully recorded, so a handler asking IsPointerDown gets true.
    Send<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void UiSystem::HandleMove(Pointer& p, const Vec2& position) {
    const Vec2 delta = p.hasPosition ? position - p.position : Vec2(0.0f);
    p.position = position;
    p.hasPosition = true;
    SceneObject* hit = HitAt(position);
    p.overUi = hit != nullptr;
    // The earliest-held press, if any, owns the pointer's moves.
    const Press* held = nullptr;
    PointerButton button = PointerButton::Left;
    // `order` counts presses, not slots: if press 1 is released while press 2 is held, press 2
    // takes over the moves.
    for (size_t b = 0; b < p.presses.size(); ++b)
        if (p.presses[b].active && (!held || p.presses[b].order < held->order)) {
            held = &p.presses[b];
            button = static_cast<PointerButton>(b);
        }
    const PointerEventData data = MakeData(p, button, delta, hit);
    UpdateHover(p, hit, data);
    // Hover was already refreshed, so a move of zero length still enters a panel that slid under a
    // still pointer.
    if (delta == Vec2(0.0f)) return;

    // The captured chain of a held press, else every move handler under the
    // pointer; copied first so that a handler that reparents things or ends
    // the press cannot make the walk skip or repeat.
    std::vector<Ref<SceneObject>> chain;
    if (held) {
        chain = held->moveChain;
    } else {
        for (SceneObject* o = hit; o; o = o->Parent()) chain.emplace_back(o);
    }
    for (const Ref<SceneObject>& o : chain)
        Send<IPointerMoveHandler>(o.Get(), [&](IPointerMoveHandler& h) { h.OnPointerMove(data); });

    // Each held button drags its own object, independently of which press owns the moves.
    for (size_t b = 0; b < p.presses.size(); ++b) {
        Press& press = p.presses[b];
        SceneObject* drag = press.drag.Get();
        if (!press.active || !drag) continue;
        PointerEventData d = MakeData(p, static_cast<PointerButton>(b), delta, hit);
        if (!press.dragging) {
            // Measured straight from the press point, not along the path. With a threshold of 10,
            // a press at (100, 100) moved to (106, 108) is exactly 10 away and starts the drag.
            const bool passed = glm::length(position - press.pressPosition) >= dragThreshold;
            if (!passed && DragUsesThreshold(*drag)) continue;
            press.dragging = true;
            // `d` was built before dragging was set, so it is corrected by hand. The same move
            // then also sends the first OnDrag.
            d.dragging = true;
            Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        }
        // The begin-drag handler may have ended the press (a deactivation).
        if (!press.active || !press.drag.Get()) continue;
        Send<IDragHandler>(press.drag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

void UiSystem::HandleUp(Pointer& p, PointerButton button, const Vec2& position, bool allowClick) {
    const Vec2 delta = p.hasPosition ? position - p.position : Vec2(0.0f);
    p.position = position;
    p.hasPosition = true;
    SceneObject* hit = HitAt(position);
    p.overUi = hit != nullptr;
    PointerEventData data = MakeData(p, button, delta, hit);
    Press& press = p.presses[ButtonIndex(button)];
    if (press.active) {
        Release(p, button, hit, allowClick, data);
        // Release emptied the slot, so the data is rebuilt: hover handlers below see no pressed
        // object and no drag.
        data = MakeData(p, button, delta, hit);
    }
    if (p.id >= 0) {
        // A lifted finger is nowhere: it leaves everything it was over.
        UpdateHover(p, nullptr, data);
        p.lifted = true;
    } else {
        UpdateHover(p, hit, data);
    }
}

void UiSystem::Release(Pointer& p, PointerButton button, SceneObject* hit, bool allowClick, PointerEventData data) {
    // Take the press out first: handlers below may deliver nothing that
    // should still see it as held.
    Press press = p.presses[ButtonIndex(button)];
    // The copy above keeps the Refs alive for the calls that follow.
    p.presses[ButtonIndex(button)] = Press{};
    data.pressPosition = press.pressPosition;
    data.pressedObject = press.pressed.Get();
    data.dragging = press.dragging;

    SceneObject* pressed = press.pressed.Get();
    Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The second Get() catches an up handler that destroyed the object. The look-up climbs from
    // the hit, so letting go over a button's label still clicks the button.
    if (allowClick && pressed && press.pressed.Get() && FindHandlerObject<IPointerClickHandler>(hit) == pressed)
        Send<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (press.dragging)
        Send<IEndDragHandler>(press.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
}

void UiSystem::UpdateHover(Pointer& p, SceneObject* hit, const PointerEventData& data) {
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* o = hit; o; o = o->Parent()) chain.emplace_back(o);
    if (chain == p.hoverChain) return;
    const auto contains = [](const std::vector<Ref<SceneObject>>& list, const Ref<SceneObject>& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    const std::vector<Ref<SceneObject>> old = std::move(p.hoverChain);
    // Stored before any handler runs, so the record already describes the new hover while exits
    // and enters go out.
    p.hoverChain = chain;
    // Going from label, button, panel to icon, panel sends exits to label and button and an enter
    // to icon; the shared panel hears nothing.
    for (const Ref<SceneObject>& o : old)
        if (o.Get() && !contains(chain, o))
            Send<IPointerExitHandler>(o.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    for (const Ref<SceneObject>& o : chain)
        if (!contains(old, o))
            Send<IPointerEnterHandler>(o.Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

}  // namespace engine
