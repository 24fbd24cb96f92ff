// The few signal blocks the sound recipes are made of. Everything works on
// mono float buffers at one sample rate and is deterministic: the noise comes
// from a seeded generator, never from the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace soundsynth {

constexpr int Rate = 22050;
using Buffer = std::vector<float>;

// A small seeded generator (xorshift64*), the same sequence on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next();
    // Uniform in [-1, 1).
    float Signed();
    // Uniform in [lo, hi).
    float Range(float lo, float hi);

private:
    uint64_t _state;
};

// A seed from a recipe name, so each sound has its own noise.
uint64_t SeedOf(const char* name);

int Samples(double seconds);
Buffer Silence(double seconds);
Buffer WhiteNoise(double seconds, Rng& rng);

enum class Wave { Sine, Triangle, Saw, Square };
// An oscillator whose frequency in Hz follows hz(t) (t in seconds from 0).
Buffer Oscillator(double seconds, Wave wave, const std::function<double(double)>& hz);
Buffer Oscillator(double seconds, Wave wave, double hz);

// Filters, in place. `circular` runs the filter twice around the buffer so a
// loop has no seam where its end meets its start.
void LowPass(Buffer& b, double cutoffHz, bool circular = false);
void HighPass(Buffer& b, double cutoffHz, bool circular = false);
void BandPass(Buffer& b, double centreHz, double q, bool circular = false);

// Amplitude shapes, multiplied in place.
void ExpDecay(Buffer& b, double attackSeconds, double decaySeconds);
void Envelope(Buffer& b, const std::function<double(double)>& gain);

// Adds `src` x gain into `dst` from `atSeconds`; with wrap, what runs past the
// end continues at the start (for loops), otherwise it is cut.
void MixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain = 1.0f, bool wrap = false);
// Scales so the loudest sample is `peak`.
void Normalize(Buffer& b, float peak);
// Short fades at both ends against clicks.
void Declick(Buffer& b, double seconds = 0.003);

// Note number to Hz (A4 = 69 = 440 Hz).
double Midi(double note);

}  // namespace soundsynth
