// OpenAlAudioBackend: sound through OpenAL Soft, on a real output device or on
// an in-process loopback device that renders into memory (no sound card
// needed; what tests and audio recordings use).
//
//  - Every voice gets its own OpenAL source (one-shots included), so voices
//    overlap freely; sources are recycled when voices stop.
//  - Clips become OpenAL buffers (16-bit, mono or stereo; more channels are
//    mixed down to mono) the first time they play, and are kept.
//  - Positional voices are attenuated by inverse distance, clamped between
//    their min and max distance; non-positional voices play head-relative.
//    Only mono clips are placed in space (an OpenAL rule).
//  - OpenAL's axes are right-handed with the listener facing -Z; ours face
//    +Z. Every position and direction has its Z mirrored on the way in, which
//    keeps +X on the listener's right.
//  - With no listener the listener's gain is 0: nothing is heard.
//  - A clip without samples plays as nothing (no source is made for it).
//
// Nothing here throws or aborts: a device that fails to open makes Open*
// return null with the reason, and OpenDeviceOrSilent falls back to the
// silent backend with one info line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlAudioBackend final : public AudioBackend {
public:
    // Opens the default output device. Null when none opens (no sound card);
    // *error then says why.
    static std::unique_ptr<OpenAlAudioBackend> OpenDevice(std::string* error = nullptr);
    // Opens a loopback device mixing stereo float frames at `sampleRate`
    // (in Hz). Null when the OpenAL in use has no loopback support.
    static std::unique_ptr<OpenAlAudioBackend> OpenLoopback(int sampleRate = 44100, std::string* error = nullptr);
    // The game's choice: the default device, or the silent backend (with one
    // info line in the log) when no device opens.
    static std::unique_ptr<AudioBackend> OpenDeviceOrSilent();

    ~OpenAlAudioBackend() override;

    const char* Name() const override;
    bool IsAudible() const override { return true; }
    bool IsLoopback() const;

    void StartVoice(AudioVoiceId id, const SoundClipPtr& clip, const AudioVoiceParams& params,
                    double offsetSeconds) override;
    void UpdateVoice(AudioVoiceId id, const AudioVoiceParams& params) override;
    void SetVoicePaused(AudioVoiceId id, bool paused) override;
    void SeekVoice(AudioVoiceId id, double seconds) override;
    void StopVoice(AudioVoiceId id) override;
    // Lets the source play out what the device still has to play (at most
    // a second) before it is recycled.
    void FinishVoice(AudioVoiceId id) override;
    void SetListener(const AudioListenerPose& pose) override;
    // A loopback device renders `unscaledSeconds` of output here (a real
    // device plays on its own); finished sources that went quiet are recycled.
    void EndFrame(double unscaledSeconds) override;

    // --- loopback rendering and recording ---------------------------------
    int OutputSampleRate() const;
    int OutputChannels() const { return 2; }
    // Loopback only: mixes `frames` stereo frames now (recorded while
    // recording). Does nothing on a real device.
    void Render(int frames);
    // Starts (again, from empty) or stops keeping every rendered frame.
    void StartRecording();
    void StopRecording();
    // Interleaved stereo floats rendered while recording.
    const std::vector<float>& Recording() const;
    // Writes the recording as a 16-bit stereo WAV; false (logged) on failure.
    bool WriteRecording(const std::string& path) const;

    // Number of OpenAL sources playing a voice (not counting finished ones
    // playing out).
    size_t ActiveSourceCount() const;

private:
    struct Impl;
    explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
