// SoundFile: reading and writing sound files on disk (WAV and Ogg Vorbis in,
// 16-bit PCM WAV out). The decoding library stays behind this file.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace engine {

class SoundFile {
public:
    // Decodes the file at `path` into a clip called `name`, samples as floats.
    // Returns null on failure and, when `error` is given, says why (the path
    // and the decoder's message); nothing is logged here.
    static std::shared_ptr<SoundClip> Read(const std::string& path, const std::string& name,
                                           std::string* error = nullptr);

    // Writes interleaved float samples (clipped to -1..1) as a 16-bit PCM WAV.
    // Returns false (and says why in `error`) when the file cannot be written.
    static bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels,
                         int sampleRate, std::string* error = nullptr);
};

}  // namespace engine
