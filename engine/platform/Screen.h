// Screen: the size of the drawing surface in pixels, its dots per inch and
// the safe area (the part not covered by a notch or rounded corners), in
// screen pixels with the origin at the bottom-left.
//
// On the desktop the safe area is the whole screen. A simulated notch cuts
// `notch` pixels off the top, like a phone held upright, so the game's
// safe-area fitting can be tried on a desktop: set it with
// SetSimulatedNotch() or the environment variable SHUTIN_SIMULATE_NOTCH
// ("44" = 44 pixels, "6%" = 6 % of the height; read by the Platform at start).
#pragma once

#include <string_view>

#include "engine/ui/Rect.h"

namespace engine {

class Screen {
public:
    static constexpr float DefaultDpi = 96.0f;

    int Width() const { return _width; }
    int Height() const { return _height; }
    float Dpi() const { return _dpi; }
    Rect SafeArea() const;
    // A phone or tablet: false on the desktop build; in the browser build,
    // true when the page's main pointer is a finger (a touch screen).
    bool IsMobile() const;

    void SetSize(int width, int height);
    // Values of 0 or below (unknown) become DefaultDpi.
    void SetDpi(float dpi);

    // Notch height in pixels (0: none), or a fraction of the height.
    void SetSimulatedNotch(int pixels);
    void SetSimulatedNotchFraction(float fractionOfHeight);
    int SimulatedNotchPixels() const;
    // Applies a SHUTIN_SIMULATE_NOTCH value; a malformed one is logged and ignored.
    void ApplyNotchSetting(std::string_view value);

private:
    int _width = 1280, _height = 720;
    float _dpi = DefaultDpi;
    int _notchPixels = 0;
    float _notchFraction = 0.0f;
};

}  // namespace engine
