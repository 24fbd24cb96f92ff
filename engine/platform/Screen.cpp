/*
 * Keeps the drawing surface's size and density, and works out a safe area by cutting a simulated
 * notch off the top. The notch is stored either as pixels or as a fraction of the height; each
 * setter zeroes the other form, so one applies at a time. A fraction is turned into pixels on
 * demand and so follows later resizes.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

bool Screen::IsMobile() const {
#ifdef __EMSCRIPTEN__
    // Asked of the page once: a coarse main pointer, or touch points and no fine pointer.
    static const bool touch = EM_ASM_INT({
        const coarse = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
        const fine = window.matchMedia && window.matchMedia("(pointer: fine)").matches;
        return (coarse || (navigator.maxTouchPoints > 0 && !fine)) ? 1 : 0;
    }) != 0;
    return touch;
#else
    return false;
#endif
}

Rect Screen::SafeArea() const {
    // With the origin at the bottom, only the height shrinks. The clamp keeps it from going
    // negative when the notch is taller than the screen.
    const int notch = std::clamp(SimulatedNotchPixels(), 0, _height);
    return Rect{0.0f, 0.0f, static_cast<float>(_width), static_cast<float>(_height - notch)};
}

void Screen::SetSize(int width, int height) {
    _width = std::max(0, width);
    _height = std::max(0, height);
}

void Screen::SetDpi(float dpi) { _dpi = dpi > 0.0f ? dpi : DefaultDpi; }

void Screen::SetSimulatedNotch(int pixels) {
    _notchPixels = std::max(0, pixels);
    _notchFraction = 0.0f;
}

void Screen::SetSimulatedNotchFraction(float fraction) {
    _notchFraction = std::clamp(fraction, 0.0f, 1.0f);
    _notchPixels = 0;
}

int Screen::SimulatedNotchPixels() const {
    // For example, 6 % of a height of 720 is 43.2, which rounds to 43 pixels.
    if (_notchFraction > 0.0f) return static_cast<int>(std::lround(_notchFraction * static_cast<float>(_height)));
    return _notchPixels;
}

void Screen::ApplyNotchSetting(std::string_view value) {
    if (value.empty()) return;
    std::string text(value);
    const bool percent = text.back() == '%';
    if (percent) text.pop_back();
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "44px" is refused. A lone "%" is empty by now and needs
    // its own test, since strtod then stops exactly at the end.
    if (text.empty() || end != text.c_str() + text.size() || number < 0.0 || (percent && number > 100.0)) {
        Log::Error("Screen: SHUTIN_SIMULATE_NOTCH='" + std::string(value) + "' is not a pixel count or a percentage");
        return;
    }
    if (percent) {
        SetSimulatedNotchFraction(static_cast<float>(number / 100.0));
    } else {
        SetSimulatedNotch(static_cast<int>(number));
    }
    Log::Info("Screen: simulating a notch of " + std::string(value));
}

}  // namespace engine
