/*
 * Builds clips from samples or from a bare length, repairing the channel count and sample rate
 * first because the frame count and length are then derived from them.
 */
#include "engine/audio/SoundClip.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

void CheckFormat(const std::string& name, int& channels, int& sampleRate) {
    if (channels < 1) {
        Log::Error("SoundClip '" + name + "': channel count " + std::to_string(channels) + " is invalid; using 1");
        channels = 1;
    }
    if (sampleRate <= 0) {
        Log::Error("SoundClip '" + name + "': sample rate " + std::to_string(sampleRate) + " is invalid; using 22050");
        sampleRate = 22050;
    }
}

}  // namespace

SoundClip::SoundClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)), _channels(channels), _sampleRate(sampleRate), _samples(std::move(samples)) {
    CheckFormat(_name, _channels, _sampleRate);
    // Drops a trailing partial frame: 7 stereo values become 6, giving 3 frames. The modulo needs
    // the channel count that CheckFormat has just made at least 1.
    _samples.resize(_samples.size() - _samples.size() % size_t(_channels));  // whole frames only
    _frames = int64_t(_samples.size() / size_t(_channels));
    _length = double(_frames) / double(_sampleRate);
}

SoundClip::SoundClip(std::string name, double lengthSeconds, int channels, int sampleRate)
    : _name(std::move(name)), _channels(channels), _sampleRate(sampleRate) {
    CheckFormat(_name, _channels, _sampleRate);
    // A negative or NaN length fails the comparison and becomes 0. A length of 0.5 s at 22050 Hz
    // gives 11025 frames.
    _length = lengthSeconds > 0.0 ? lengthSeconds : 0.0;
    _frames = int64_t(std::llround(_length * _sampleRate));
}

float SoundClip::Peak() const {
    float peak = 0.0f;
    for (float s : _samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace engine
