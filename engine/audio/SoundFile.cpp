/*
 * Moves audio between disk and memory through libsndfile, whose handles are opened and closed
 * within a single call. Reading yields a clip of 16-bit samples; writing takes floats and lets the
 * library convert them. Failures come back as a null or false result plus an optional text.
 */
#include "engine/audio/SoundFile.h"

#include <sndfile.h>

namespace engine {

namespace {

// Callers may pass null when they don't want the reason.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::shared_ptr<SoundClip> SoundFile::Read(const std::string& path, const std::string& name, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // There is no handle after a failed open, so null asks libsndfile for its last general
        // error.
        SetError(error, "cannot decode " + path + ": " + sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(file);
        SetError(error, "cannot decode " + path + ": bad format");
        return nullptr;
    }
    // Straight to 16 bits: what the files and the device use (libsndfile
    // scales and clips other formats).
    std::vector<int16_t> pcm(size_t(info.frames) * size_t(info.channels));
    const sf_count_t read = sf_readf_short(file, pcm.data(), info.frames);
    sf_close(file);
    // Keeps only what was decoded: if 1000 stereo frames were announced but 900 arrive, 2000
    // values shrink to 1800. A negative count leaves the clip empty.
    pcm.resize(size_t(read < 0 ? 0 : read) * size_t(info.channels));
    return std::make_shared<SoundClip>(name, info.channels, info.samplerate, std::move(pcm));
}

bool SoundFile::WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate,
                         std::string* error) {
    if (channels < 1 || sampleRate <= 0) {
        SetError(error, "cannot write " + path + ": bad format");
        return false;
    }
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        SetError(error, "cannot write " + path + ": " + sf_strerror(nullptr));
        return false;
    }
    // Without this, floats beyond -1..1 wrap around instead of clipping.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Rounds down, so a trailing partial frame is not written.
    const sf_count_t frames = sf_count_t(samples.size() / size_t(channels));
    const sf_count_t written = sf_writef_float(file, samples.data(), frames);
    const bool ok = written == frames;
    // The message belongs to the open handle, so it is fetched before the close.
    if (!ok) SetError(error, "cannot write " + path + ": " + sf_strerror(file));
    sf_close(file);
    return ok;
}

}  // namespace engine
