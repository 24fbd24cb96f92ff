// AudioSystem: the engine module that runs the game's audio.
//
// It owns the backend (silent, or OpenAL), the mixer and the sound library,
// and, once per frame after LateUpdate (frame step 8), it:
//   1. starts what was asked to play this frame (Play, PlayOneShot, play on
//      awake) and sends changed volumes, pitches and positions to the backend;
//   2. advances every playing voice by the frame's *unscaled* time times its
//      pitch, and ends the voices whose clip ran out (looping ones wrap);
//   3. destroys the temporary emitters of PlayClipAtPoint that have finished;
//   4. sends the pose of the active listener (or "no listener");
//   5. lets the backend render the frame.
// VoiceStarted is raised in step 1 for each voice as it starts (captions
// read it), with the clip, where it sounds and the listener's pose.
//
// Time: audio plays in real time, so it goes on while the time scale is 0
// (the pause menu still has its music and clicks). What stops a voice from
// advancing is its source being paused (AudioSource::Pause) or the
// application losing focus (OnApplicationPause), which pauses all voices.
//
// Playback positions live here, not in the backend: when a clip ends is the
// same with every backend and in every headless run. A voice played in a
// frame has advanced by that frame's time once its step 2 has run: a 1 s
// clip played in frame 1 of a 60 Hz run reports IsPlaying until the audio
// step of frame 60 has run.
//
// Listener: the live AudioListener that became live last drives the backend;
// when it stops being live the one before it takes over; with none, the
// backend hears "no listener" and nothing is audible.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Event.h"
#include "engine/core/Module.h"
#include "engine/core/Object.h"

namespace engine {

class AudioListener;
class AudioSource;
class Runtime;
class SceneObject;

// A voice that starts sounding this frame.
struct VoiceStart {
    const SoundClip* clip = nullptr;
    AudioVoiceParams params;       // its position, gain (0 when muted), loop, spatial
    AudioListenerPose listener;    // who hears it (present = false: no one)
};

class AudioSystem final : public EngineModule {
public:
    Event<const VoiceStart&> VoiceStarted;

    // `backend`: null means the silent backend. `soundsDirectory`: where the
    // sound library looks for clips (empty: SoundLibrary::DefaultDirectory()).
    // Its library becomes the shared one scene files load clips from.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr, std::string soundsDirectory = "");
    ~AudioSystem() override;

    // The runtime's audio system; adds one with the silent backend (and says
    // so in the log) when the runtime has none yet, so audio components work
    // in any runtime.
    static AudioSystem& Of(Runtime& runtime);

    int Order() const override { return OrderAudio; }

    AudioBackend& Backend() { return *_backend; }
    AudioMixer& Mixer() { return _mixer; }
    const AudioMixer& Mixer() const { return _mixer; }
    SoundLibrary& Sounds() { return _sounds; }

    // The listener that drives the backend, or null.
    AudioListener* ActiveListener() const;
    // Voices playing or paused, over all sources.
    size_t VoiceCount() const;
    // Temporary emitters of PlayClipAtPoint not yet finished.
    size_t TemporaryEmitterCount() const { return _temporaries.size(); }
    // Whether the application is paused (focus lost): no voice advances.
    bool IsApplicationPaused() const { return _applicationPaused; }

    // Frame step 8 (see above).
    void OnLateFrame(Runtime& runtime) override;
    void OnApplicationPause(Runtime& runtime, bool paused) override;

    // Advances the audio by `unscaledSeconds` exactly as OnLateFrame does,
    // without a runtime (benchmarks, tools). Temporary emitters are not
    // destroyed by this call.
    void Advance(double unscaledSeconds);

private:
    friend class AudioSource;
    friend class AudioListener;

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Register(AudioListener& listener);
    void Unregister(AudioListener& listener);
    void AddTemporary(AudioSource& source);
    AudioVoiceId NextVoiceId() { return ++_lastVoiceId; }
    void PushListener();
    AudioListenerPose ListenerPose() const;
    void NotifyStart(const SoundClip* clip, const AudioVoiceParams& params);

    std::unique_ptr<AudioBackend> _backend;
    AudioMixer _mixer;
    SoundLibrary _sounds;
    std::vector<AudioSource*> _sources;      // live sources, in the order they became live
    std::vector<AudioListener*> _listeners;  // live listeners, in the order they became live
    std::vector<Ref<AudioSource>> _temporaries;
    std::vector<AudioVoiceId> _endedVoices;  // told to the backend after it rendered their last frame
    AudioListenerPose _sentListener;
    bool _listenerSent = false;
    bool _applicationPaused = false;
    AudioVoiceId _lastVoiceId = 0;
};

}  // namespace engine
