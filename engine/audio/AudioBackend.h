// AudioBackend: what turns the audio model into sound.
//
// AudioSystem keeps every voice's playback position itself (advanced by real
// frame time, see AudioSystem.h), so what is playing, and when it ends, is the
// same with every backend and reproducible in headless runs. A backend only
// hears about it: a voice starts, changes, pauses, seeks or stops, and the
// listener moves. All calls come from AudioSystem on the main thread, once
// per frame at most per voice, and EndFrame closes each frame.
//
// Poses are in the engine's convention (+X right, +Y up, +Z forward); a
// backend with another convention converts inside.
#pragma once

#include <cstdint>

#include "engine/audio/SoundClip.h"
#include "engine/math/Math.h"

namespace engine {

using AudioVoiceId = uint64_t;

// How one voice should sound right now.
struct AudioVoiceParams {
    Vec3 position{0.0f};     // world position of the emitter
    float gain = 1.0f;       // linear: volume x one-shot scale x mixer group gain (0 when muted)
    float pitch = 1.0f;      // playback speed, >= 0
    bool loop = false;
    bool spatial = false;    // positional (spatial blend >= 0.5) or plain stereo
    float minDistance = 1.0f;   // full volume inside this distance
    float maxDistance = 500.0f; // attenuation stops here
    bool operator==(const AudioVoiceParams&) const = default;
};

// The one listener that hears everything, or none (then nothing is heard).
struct AudioListenerPose {
    bool present = false;
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    bool operator==(const AudioListenerPose&) const = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A short name for logs ("silent", "OpenAL", "OpenAL loopback").
    virtual const char* Name() const = 0;
    // Whether this backend produces sound anyone can hear or record.
    virtual bool IsAudible() const = 0;

    // Starts voice `id` playing `clip` from `offsetSeconds` (clip time).
    virtual void StartVoice(AudioVoiceId id, const SoundClipPtr& clip, const AudioVoiceParams& params,
                            double offsetSeconds) = 0;
    // New parameters for a started voice (only sent when they changed).
    virtual void UpdateVoice(AudioVoiceId id, const AudioVoiceParams& params) = 0;
    virtual void SetVoicePaused(AudioVoiceId id, bool paused) = 0;
    // Moves a started voice to `seconds` of clip time.
    virtual void SeekVoice(AudioVoiceId id, double seconds) = 0;
    // Stops and forgets a voice; unknown ids are ignored.
    virtual void StopVoice(AudioVoiceId id) = 0;
    // The voice reached the end of its clip in the model: a backend that
    // runs behind the model (a device's output latency) may let it play out.
    // The id is never used again. By default the same as StopVoice.
    virtual void FinishVoice(AudioVoiceId id) { StopVoice(id); }

    // The listener's pose (only sent when it changed).
    virtual void SetListener(const AudioListenerPose& pose) = 0;

    // End of the audio part of a frame of `unscaledSeconds` real time:
    // a backend that renders by itself (loopback) renders this much here.
    virtual void EndFrame(double /*unscaledSeconds*/) {}
};

}  // namespace engine
