// TouchLook: a look source that reads raw touches instead of a UI field. The
// last touch of a frame that begins outside every UI element becomes the
// tracked one; its movement since the last frame (screen pixels) is the
// output, until it ends. Used only where a scene places it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class TouchLook : public engine::Component {
public:
    const char* TypeName() const override { return "TouchLook"; }
    static void Reflect(engine::TypeBuilder<TouchLook>& t);

    engine::Vec2 Direction() const { return _outputDirection; }
    int LookTouchID() const { return _lookTouchID; }
    // Invoked with every new output.
    engine::Event<engine::Vec2> TouchChanged;

protected:
    void Update() override;

private:
    void Output(const engine::Vec2& direction);

    bool _multiplyByDeltaTime = false;
    bool _clampToMagnitude = false;
    float _magnitudeMultiplier = 10.0f;
    bool _invertXOutputValue = false;
    bool _invertYOutputValue = false;

    engine::Vec2 _direction{0.0f};
    // Finger id of the tracked touch; -1 for none.
    int _lookTouchID = -1;
    engine::Vec2 _outputDirection{0.0f};
};
