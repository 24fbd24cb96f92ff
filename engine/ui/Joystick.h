// Joystick: the fixed on-screen stick that moves the player.
//
// A pointer that goes down on the background takes the stick (one pointer at
// a time; others are ignored until it is released). While held, the raw
// input is the pointer's offset from the background's centre divided by the
// background's half size (so the rim is length 1, per axis); Direction() is
// that input limited to the chosen axes, normalised when longer than 1, and
// zero while its length is at most deadZone. The handle sits at
// Direction() x half the background's size x handleRange (the handle is
// expected to be a child of the background anchored at its centre).
// Releasing the pointer, or disabling the component, returns everything to
// zero.
//
// Driving it without a pointer (a keyboard source): SetExternalInput(v) is
// used while no pointer holds the stick, with the same limits and dead zone;
// SetExternalInput(zero) releases it. A pointer that takes the stick wins
// over the external input until it is lifted.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {

class RectTransform;
template <typename T> class TypeBuilder;

class Joystick : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    enum class AxisOptions { Both, Horizontal, Vertical };

    // How far the handle travels, in background half sizes.
    float handleRange = 1.0f;
    // Inputs of this length or less count as zero (0..1).
    float deadZone = 0.0f;
    AxisOptions axisOptions = AxisOptions::Both;
    // The stick's area; its own RectTransform if the scene sets none.
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    const char* TypeName() const override { return "Joystick"; }
    static void Reflect(TypeBuilder<Joystick>& t);

    // Length at most 1; x right, y up.
    Vec2 Direction() const { return _direction; }
    float Horizontal() const { return _direction.x; }
    float Vertical() const { return _direction.y; }
    // Held by a pointer.
    bool IsHeld() const { return _pointerId != kNoPointer; }
    // See the top of this file. Ignored for the direction while a pointer holds the stick.
    void SetExternalInput(const Vec2& input);
    // Applies the axis options, the length limit and the dead zone to a raw input.
    Vec2 Process(const Vec2& raw) const;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    bool UsesDragThreshold() const override { return false; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    void FollowPointer(const Vec2& screenPosition);
    void SetDirection(const Vec2& direction);

    int _pointerId = kNoPointer;
    Vec2 _external{0.0f};
    Vec2 _direction{0.0f};
};

}  // namespace engine
