// Small builders for UI tests: a runtime with a UiSystem, a canvas whose
// units are screen pixels, boxes placed by their bottom-left corner, and a
// component that records the pointer events it receives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerMoveHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::uitest {

constexpr float kFrame = 1.0f / 60.0f;

// Writes "<kind>:<object>#<pointer>" lines for every event it gets, into a
// shared log. Enter/exit are only written when `hover` is set.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerMoveHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    Recorder(std::vector<std::string>& log, bool hover = false) : _log(log), _hover(hover) {}
    void OnPointerDown(const PointerEventData& e) override { Write("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Write("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Write("click", e); }
    void OnPointerMove(const PointerEventData& e) override { Write("move", e); }
    void OnPointerEnter(const PointerEventData& e) override {
        if (_hover) Write("enter", e);
    }
    void OnPointerExit(const PointerEventData& e) override {
        if (_hover) Write("exit", e);
    }
    void OnBeginDrag(const PointerEventData& e) override { Write("begindrag", e); }
    void OnDrag(const PointerEventData& e) override { Write("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Write("enddrag", e); }

    std::vector<PointerEventData> events;
    bool logUpdate = false;

protected:
    void Update() override {
        if (logUpdate) _log.push_back("update:" + Owner().Name());
    }

private:
    void Write(const char* kind, const PointerEventData& e) {
        events.push_back(e);
        _log.push_back(std::string(kind) + ":" + Owner().Name() + "#" + std::to_string(e.pointerId));
    }
    std::vector<std::string>& _log;
    bool _hover;
};

class UiFixture {
public:
    explicit UiFixture(Vec2 screen = {800.0f, 600.0f}) {
        Log::SetEchoToStderr(false);
        ui = runtime.AddModule<UiSystem>(runtime);
        ui->SetScreenSize(screen);
    }

    // A screen-space canvas with one canvas unit per pixel.
    Canvas* MakeCanvas(const std::string& name, int sortOrder = 0) {
        SceneObject* o = runtime.CreateObject(name);
        Canvas* c = o->AddComponent<Canvas>();
        c->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
        c->sortOrder = sortOrder;
        return c;
    }

    // An object whose rectangle is `rect` in its parent's units, measured
    // from the parent's bottom-left corner.
    SceneObject* MakeBox(SceneObject* parent, const std::string& name, Rect rect) {
        SceneObject* o = runtime.CreateObject(name, parent);
        RectTransform* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0.0f);
        rt->anchoredPosition = rect.Min();
        rt->sizeDelta = rect.Size();
        return o;
    }
    // A box with an Image (a raycast target).
    SceneObject* MakeImage(SceneObject* parent, const std::string& name, Rect rect) {
        SceneObject* o = MakeBox(parent, name, rect);
        o->AddComponent<Image>();
        return o;
    }
    Recorder* Record(SceneObject* o, bool hover = false) { return o->AddComponent<Recorder>(log, hover); }

    void Frame() { runtime.Frame(kFrame); }
    // Queues and delivers in one frame.
    void Tap(int id, Vec2 at, PointerButton b = PointerButton::Left) {
        ui->PointerDown(id, b, at);
        ui->PointerUp(id, b, at);
        Frame();
    }

    Runtime runtime;
    UiSystem* ui = nullptr;
    std::vector<std::string> log;
};

}  // namespace engine::uitest
