/*
 * Makes and shapes mono sample buffers for synthesised sounds. A typical path starts with Silence,
 * WhiteNoise or Oscillator, goes through a filter and an amplitude shape in place, and ends in
 * MixInto, which sums layers into a longer buffer. Times come in as seconds and lengths and start
 * positions are rounded by Samples. The running state shared between calls is the caller's Rng, so
 * the order of noise calls decides which noise each one gets.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace soundsynth {

namespace {
constexpr double TwoPi = 6.283185307179586;
}

uint64_t Rng::Next() {
    // A zero state would stay zero through these shifts, which is why the constructor replaces a
    // zero seed.
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    return _state * 0x2545F4914F6CDD1Dull;
}

float Rng::Signed() { return float(double(Next() >> 11) / double(1ull << 53) * 2.0 - 1.0); }
float Rng::Range(float lo, float hi) { return lo + (hi - lo) * (Signed() * 0.5f + 0.5f); }

uint64_t SeedOf(const char* name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (; *name; ++name) h = (h ^ uint8_t(*name)) * 1099511628211ull;
    return h;
}

int Samples(double seconds) { return int(std::lround(seconds * Rate)); }
Buffer Silence(double seconds) { return Buffer(size_t(Samples(seconds)), 0.0f); }

Buffer WhiteNoise(double seconds, Rng& rng) {
    Buffer b(size_t(Samples(seconds)));
    for (float& s : b) s = rng.Signed();
    return b;
}

Buffer Oscillator(double seconds, Wave wave, const std::function<double(double)>& hz) {
    Buffer b(size_t(Samples(seconds)));
    double phase = 0.0;  // in cycles
    for (size_t i = 0; i < b.size(); ++i) {
        const double p = phase - std::floor(phase);
        double v = 0.0;
        switch (wave) {
            case Wave::Sine: v = std::sin(TwoPi * p); break;
            case Wave::Triangle: v = 4.0 * std::abs(p - 0.5) - 1.0; break;
            case Wave::Saw: v = 2.0 * p - 1.0; break;
            case Wave::Square: v = p < 0.5 ? 1.0 : -1.0; break;
        }
        b[i] = float(v);
        // Summing the phase step by step keeps the wave continuous while hz(t) changes;
        // multiplying t by a changing frequency would make it jump.
        phase += hz(double(i) / Rate) / Rate;
    }
    return b;
}

Buffer Oscillator(double seconds, Wave wave, double hz) {
    return Oscillator(seconds, wave, [hz](double) { return hz; });
}

namespace {

// A biquad section (direct form I), coefficients normalised by a0.
struct Biquad {
    double b0, b1, b2, a1, a2;
    void Run(Buffer& b, bool circular) const {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        // The first circular pass only fills x1 to y2 with the state left by the buffer's end, so
        // the second starts as if the loop had already been playing. Only the last pass is written
        // back.
        const int passes = circular ? 2 : 1;
        Buffer in = b;
        for (int pass = 0; pass < passes; ++pass)
            for (size_t i = 0; i < in.size(); ++i) {
                const double x = in[i];
                const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                if (pass == passes - 1) b[i] = float(y);
            }
    }
};

Biquad Make(double b0, double b1, double b2, double a0, double a1, double a2) {
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace

void LowPass(Buffer& b, double cutoffHz, bool circular) {
    // The cap at 0.45 of the rate, 9922.5 Hz, keeps w below pi, where the sine and so alpha stay
    // positive.
    const double w = TwoPi * std::min(cutoffHz, Rate * 0.45) / Rate, c = std::cos(w), alpha = std::sin(w) / (2 * 0.7071);
    Make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha).Run(b, circular);
}

void HighPass(Buffer& b, double cutoffHz, bool circular) {
    const double w = TwoPi * std::min(cutoffHz, Rate * 0.45) / Rate, c = std::cos(w), alpha = std::sin(w) / (2 * 0.7071);
    Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha).Run(b, circular);
}

void BandPass(Buffer& b, double centreHz, double q, bool circular) {
    const double w = TwoPi * std::min(centreHz, Rate * 0.45) / Rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    Make(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha).Run(b, circular);
}

void ExpDecay(Buffer& b, double attackSeconds, double decaySeconds) {
    Envelope(b, [=](double t) {
        const double a = attackSeconds > 0 ? std::min(1.0, t / attackSeconds) : 1.0;
        // The decay waits until the attack is over, so the gain reaches 1 and falls to about 37%
        // decaySeconds later.
        return a * std::exp(-std::max(0.0, t - attackSeconds) / decaySeconds);
    });
}

void Envelope(Buffer& b, const std::function<double(double)>& gain) {
    for (size_t i = 0; i < b.size(); ++i) b[i] = float(b[i] * gain(double(i) / Rate));
}

void MixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain, bool wrap) {
    // Also keeps the wrap below from taking a remainder by zero.
    if (dst.empty()) return;
    const long start = long(Samples(atSeconds));
    for (size_t i = 0; i < src.size(); ++i) {
        long j = start + long(i);
        if (wrap) {
            j %= long(dst.size());
        } else if (j >= long(dst.size())) {
            break;
        }
        if (j >= 0) dst[size_t(j)] += gain * src[i];
    }
}

void Normalize(Buffer& b, float peak) {
    float m = 0.0f;
    for (float s : b) m = std::max(m, std::abs(s));
    if (m <= 0.0f) return;
    for (float& s : b) s *= peak / m;
}

void Declick(Buffer& b, double seconds) {
    // Half the length is the limit, so the two fades never overlap in a short buffer. The default
    // 0.003 s gives 66 samples.
    const size_t n = std::min(b.size() / 2, size_t(Samples(seconds)));
    for (size_t i = 0; i < n; ++i) {
        const float g = float(i) / float(n);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace soundsynth
