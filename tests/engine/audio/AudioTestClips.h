// Small clips made in code for the audio tests.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace engine::test {

// A mono sine tone at `hz` with full-scale amplitude `amplitude`.
inline std::shared_ptr<SoundClip> Tone(const std::string& name, double seconds, float hz = 440.0f,
                                       float amplitude = 0.5f, int rate = 22050) {
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2.0f * 3.14159265f * hz * float(i) / float(rate));
    return std::make_shared<SoundClip>(name, 1, rate, std::move(s));
}

// A silent clip of a given length (no samples), enough for timing tests.
inline std::shared_ptr<SoundClip> Silent(const std::string& name, double seconds) {
    return std::make_shared<SoundClip>(name, seconds);
}

// Root mean square of interleaved samples, over channel `channel` of
// `channels` (or all values when channel < 0).
inline double Rms(const std::vector<float>& samples, int channels = 1, int channel = -1) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (channel >= 0 && int(i % size_t(channels)) != channel) continue;
        sum += double(samples[i]) * samples[i];
        ++n;
    }
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

}  // namespace engine::test
