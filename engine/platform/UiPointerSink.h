// UiPointerSink: hands the platform's pointer events to the UI's event
// system, which queues them and delivers them in its own input step (it runs
// after the platform's, so a frame's events reach handlers in that frame).
#pragma once

#include "engine/platform/PointerSink.h"

namespace engine {

class UiSystem;

class UiPointerSink : public PointerSink {
public:
    explicit UiPointerSink(UiSystem& ui) : _ui(ui) {}
    void PointerDown(int pointerId, PointerButton button, const Vec2& position) override;
    void PointerMove(int pointerId, const Vec2& position) override;
    void PointerUp(int pointerId, PointerButton button, const Vec2& position) override;
    void PointerCancel(int pointerId) override;

private:
    UiSystem& _ui;
};

}  // namespace engine
