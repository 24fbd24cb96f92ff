// Vibration: the device's rumble, behind an enabled flag the settings screen
// switches (on when the application starts). Uses an SDL haptic device when
// one is present; otherwise a request is a no-op with one log line.
#pragma once

#include <memory>

namespace engine {

class Vibration {
public:
    Vibration();
    ~Vibration();
    Vibration(const Vibration&) = delete;
    Vibration& operator=(const Vibration&) = delete;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    // Looks for a haptic device (call once SDL is up). Safe to skip headless.
    void OpenDevice();
    bool HasDevice() const;

    // Rumbles for `milliseconds` at `strength` (0..1) if enabled.
    void Vibrate(int milliseconds = 400, float strength = 1.0f);
    // Requests that were not suppressed by the flag (for tests and traces).
    int RequestCount() const { return _requests; }

private:
    struct Device;
    std::unique_ptr<Device> _device;
    bool _enabled = true;
    bool _loggedNoDevice = false;
    int _requests = 0;
};

}  // namespace engine
