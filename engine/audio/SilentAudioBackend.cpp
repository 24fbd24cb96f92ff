/*
 * Records backend calls in a map of voices without making sound. Updates, pauses, seeks and stops
 * for an unknown id change nothing.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

void SilentAudioBackend::StartVoice(AudioVoiceId id, const SoundClipPtr& clip, const AudioVoiceParams& params,
                                    double offsetSeconds) {
    // Starting an id again replaces its entry, unpaused, and still counts as another start.
    _voices[id] = Voice{clip, params, offsetSeconds, false};
    ++_started;
}

void SilentAudioBackend::UpdateVoice(AudioVoiceId id, const AudioVoiceParams& params) {
    if (auto it = _voices.find(id); it != _voices.end()) it->second.params = params;
}

void SilentAudioBackend::SetVoicePaused(AudioVoiceId id, bool paused) {
    if (auto it = _voices.find(id); it != _voices.end()) it->second.paused = paused;
}

void SilentAudioBackend::SeekVoice(AudioVoiceId id, double seconds) {
    if (auto it = _voices.find(id); it != _voices.end()) it->second.startOffset = seconds;
}

void SilentAudioBackend::StopVoice(AudioVoiceId id) { _voices.erase(id); }

// The pointer stays valid while other voices come and go, until this voice is stopped.
const SilentAudioBackend::Voice* SilentAudioBackend::FindVoice(AudioVoiceId id) const {
    auto it = _voices.find(id);
    return it == _voices.end() ? nullptr : &it->second;
}

}  // namespace engine
