/*
 * Opens the first SDL haptic device and plays rumble requests on it. OpenDevice() sets _device
 * only after every step succeeds, so a non-null _device means rumble is ready to play.
 */
#include "engine/platform/Vibration.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

struct Vibration::Device {
    SDL_Haptic* haptic = nullptr;
    ~Device() {
        if (haptic) SDL_HapticClose(haptic);
    }
};

// Defined here, where Device is a complete type, as unique_ptr needs that to destroy it.
Vibration::Vibration() = default;
Vibration::~Vibration() = default;

void Vibration::OpenDevice() {
    if (_device) return;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0 || SDL_NumHaptics() <= 0) return;
    SDL_Haptic* haptic = SDL_HapticOpen(0);
    if (!haptic) return;
    if (SDL_HapticRumbleInit(haptic) != 0) {
        // No Device owns the handle yet, so it is closed by hand.
        SDL_HapticClose(haptic);
        return;
    }
    _device = std::make_unique<Device>();
    _device->haptic = haptic;
    Log::Info(std::string("Vibration: using ") + (SDL_HapticName(0) ? SDL_HapticName(0) : "a haptic device"));
}

bool Vibration::HasDevice() const { return _device != nullptr; }

void Vibration::Vibrate(int milliseconds, float strength) {
    if (!_enabled) return;
    // Counted before the device check, so requests show up in RequestCount() even without
    // hardware.
    ++_requests;
    if (!_device) {
        if (!_loggedNoDevice) {
            Log::Info("Vibration: no haptic device, vibrations are ignored");
            _loggedNoDevice = true;
        }
        return;
    }
    // A negative duration becomes 0; cast directly, -1 would turn into 4294967295 milliseconds.
    SDL_HapticRumblePlay(_device->haptic, std::clamp(strength, 0.0f, 1.0f),
                         static_cast<Uint32>(std::max(0, milliseconds)));
}

}  // namespace engine
