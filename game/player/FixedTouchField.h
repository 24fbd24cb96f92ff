// FixedTouchField: the look field, a UI area that turns finger drags into
// look input. Direction carries the drag of the current frame (canvas units
// times the gain) and falls back to zero after every frame, so the view
// turns in proportion to the finger's travel whatever the frame rate.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerMoveHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {
class Canvas;
template <typename T> class TypeBuilder;
}  // namespace engine

class FixedTouchField : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerMoveHandler {
public:
    const char* TypeName() const override { return "FixedTouchField"; }
    static void Reflect(engine::TypeBuilder<FixedTouchField>& t);

    // The look input of this frame.
    engine::Vec2 Direction() const { return _outputDirection; }
    // Invoked with every new output.
    engine::Event<engine::Vec2> TouchChanged;

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerMove(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

protected:
    // The reset after the frame: the drag of a frame is read once, in that frame.
    void LateUpdate() override;

private:
    void Output(const engine::Vec2& direction);

    // Its scale factor converts pointer movement from screen pixels to canvas units.
    engine::Ref<engine::Canvas> _canvas;
    float _magnitudeMultiplier = 0.15f;
    bool _invertXOutputValue = false;
    bool _invertYOutputValue = true;

    bool _isPressed = false;
    // The last pointer movement, canvas units.
    engine::Vec2 _direction{0.0f};
    engine::Vec2 _outputDirection{0.0f};
};
