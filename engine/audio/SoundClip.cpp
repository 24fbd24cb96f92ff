/*
 * Turns either float samples or 16-bit PCM into one stored form, whole 16-bit frames, and derives
 * the frame count and length from it. The float constructor converts and then delegates to the PCM
 * one, so both share the same format check and trimming. The length-only constructor works the
 * other way round, from seconds to frames, and leaves the sample store empty.
 */
#include "engine/audio/SoundClip.h"

#include <algorithm>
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
    : SoundClip(std::move(name), channels, sampleRate, [&samples] {
          std::vector<int16_t> pcm(samples.size());
          // 0.5 becomes 16384 and -1.0 becomes -32768, but 1.0 scales to 32768, one too many for
          // int16_t, so the clamp makes it 32767.
          for (size_t i = 0; i < samples.size(); ++i)
              pcm[i] = int16_t(std::clamp(std::lround(samples[i] * 32768.0f), -32768l, 32767l));
          return pcm;
      }()) {}

SoundClip::SoundClip(std::string name, int channels, int sampleRate, std::vector<int16_t> pcm)
    : _name(std::move(name)), _channels(channels), _sampleRate(sampleRate), _pcm(std::move(pcm)) {
    // Has to come before the trimming below, which divides by the channel count.
    CheckFormat(_name, _channels, _sampleRate);
    _pcm.resize(_pcm.size() - _pcm.size() % size_t(_channels));  // whole frames only
    _pcm.shrink_to_fit();
    _frames = int64_t(_pcm.size() / size_t(_channels));
    _length = double(_frames) / double(_sampleRate);
}

SoundClip::SoundClip(std::string name, double lengthSeconds, int channels, int sampleRate)
    : _name(std::move(name)), _channels(channels), _sampleRate(sampleRate) {
    CheckFormat(_name, _channels, _sampleRate);
    _length = lengthSeconds > 0.0 ? lengthSeconds : 0.0;
    // Half a second at 22050 Hz counts 11025 frames although no samples exist.
    _frames = int64_t(std::llround(_length * _sampleRate));
}

std::vector<float> SoundClip::Samples() const {
    std::vector<float> out(_pcm.size());
    for (size_t i = 0; i < _pcm.size(); ++i) out[i] = float(_pcm[i]) / 32768.0f;
    return out;
}

float SoundClip::Peak() const {
    int peak = 0;
    // Widened to int because the magnitude of -32768 does not fit int16_t.
    for (int16_t s : _pcm) peak = std::max(peak, std::abs(int(s)));
    return float(peak) / 32768.0f;
}

}  // namespace engine
