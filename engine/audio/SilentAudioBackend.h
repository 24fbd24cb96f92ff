// SilentAudioBackend: the backend of headless runs, tests and machines with no
// sound device. It makes no sound; it keeps what it was told (the voices that
// are playing with their parameters, the listener's pose, how many voices
// were ever started) so tests and traces can look at it.
#pragma once

#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
public:
    struct Voice {
        SoundClipPtr clip;
        AudioVoiceParams params;
        double startOffset = 0.0;
        bool paused = false;
    };

    const char* Name() const override { return "silent"; }
    bool IsAudible() const override { return false; }

    void StartVoice(AudioVoiceId id, const SoundClipPtr& clip, const AudioVoiceParams& params,
                    double offsetSeconds) override;
    void UpdateVoice(AudioVoiceId id, const AudioVoiceParams& params) override;
    void SetVoicePaused(AudioVoiceId id, bool paused) override;
    void SeekVoice(AudioVoiceId id, double seconds) override;
    void StopVoice(AudioVoiceId id) override;
    void SetListener(const AudioListenerPose& pose) override { _listener = pose; }
    void EndFrame(double unscaledSeconds) override { _renderedSeconds += unscaledSeconds; }

    // Voices started and not yet stopped.
    const std::unordered_map<AudioVoiceId, Voice>& Voices() const { return _voices; }
    const Voice* FindVoice(AudioVoiceId id) const;
    const AudioListenerPose& Listener() const { return _listener; }
    int StartedCount() const { return _started; }
    // Total real time of the frames closed with EndFrame.
    double RenderedSeconds() const { return _renderedSeconds; }

private:
    std::unordered_map<AudioVoiceId, Voice> _voices;
    AudioListenerPose _listener;
    int _started = 0;
    double _renderedSeconds = 0.0;
};

}  // namespace engine
