// SoundClip: one sound the game can play (a door creak, a footstep, the menu music).
//
// A clip has a name (the file name under content/sounds without extension),
// a length in seconds, a channel count and a sample rate. A loaded clip also
// holds its samples: interleaved frames of 32-bit floats in -1..1. A clip made
// with only a length (no samples) is still playable: every backend treats it
// as silence of that length, which is what headless tests and tools use.
//
// Clips are shared (std::shared_ptr) between the library that loaded them,
// the sources that play them and the backend's buffers; they never change
// after construction. Components hold them as SoundClipPtr fields; scene
// files name them (see SoundClipField.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SoundClip {
public:
    // A clip of samples. `samples` holds frames * channels interleaved values;
    // channels >= 1 and sampleRate > 0 (bad values are corrected to 1 and
    // 22050 with an error in the log).
    SoundClip(std::string name, int channels, int sampleRate, std::vector<float> samples);
    // The same from 16-bit PCM as decoded from a file.
    SoundClip(std::string name, int channels, int sampleRate, std::vector<int16_t> pcm);
    // A clip with a length but no samples (silent), e.g. for headless runs.
    SoundClip(std::string name, double lengthSeconds, int channels = 1, int sampleRate = 22050);

    const std::string& Name() const { return _name; }
    // Length in seconds at pitch 1.
    double Length() const { return _length; }
    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    // Number of sample frames (one value per channel each).
    int64_t FrameCount() const { return _frames; }
    // True when the clip carries samples (it was decoded or synthesised).
    bool IsLoaded() const { return !_pcm.empty(); }
    // Interleaved 16-bit samples; empty when not loaded.
    const std::vector<int16_t>& Pcm() const { return _pcm; }
    // The same as floats in -1..1 (a copy, for tools and checks).
    std::vector<float> Samples() const;

    // Peak absolute sample value (0 for a clip without samples).
    float Peak() const;

private:
    std::string _name;
    int _channels = 1;
    int _sampleRate = 22050;
    int64_t _frames = 0;
    double _length = 0.0;
    std::vector<int16_t> _pcm;
};

using SoundClipPtr = std::shared_ptr<const SoundClip>;

}  // namespace engine
