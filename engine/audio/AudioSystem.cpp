/*
 * Runs the audio step over the registered sources and listeners. Advance lets each source start,
 * update and end its voices, then sends the listener pose, has the backend render and last hands
 * it the voices that ran out. OnLateFrame drives this with unscaled time and afterwards clears up
 * temporary emitters. Sources and listeners are held as raw pointers, so they have to unregister
 * before they go away.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, std::string soundsDirectory)
    : _backend(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()),
      _sounds(std::move(soundsDirectory)) {
    SoundLibrary::AddShared(_sounds);
}

AudioSystem::~AudioSystem() { SoundLibrary::RemoveShared(_sounds); }

AudioSystem& AudioSystem::Of(Runtime& runtime) {
    if (AudioSystem* system = runtime.GetModule<AudioSystem>()) return *system;
    Log::Info("Audio: no audio system set up; adding one with the silent backend");
    return *runtime.AddModule<AudioSystem>();
}

AudioListener* AudioSystem::ActiveListener() const { return _listeners.empty() ? nullptr : _listeners.back(); }

size_t AudioSystem::VoiceCount() const {
    size_t n = 0;
    for (const AudioSource* s : _sources) n += size_t(s->VoiceCount());
    return n;
}

void AudioSystem::Register(AudioSource& source) {
    if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end()) _sources.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) { std::erase(_sources, &source); }

void AudioSystem::Register(AudioListener& listener) {
    // A listener that registers again moves to the back, where ActiveListener looks.
    std::erase(_listeners, &listener);
    _listeners.push_back(&listener);
}

void AudioSystem::Unregister(AudioListener& listener) { std::erase(_listeners, &listener); }

void AudioSystem::AddTemporary(AudioSource& source) { _temporaries.emplace_back(&source); }

void AudioSystem::OnLateFrame(Runtime& runtime) {
    Advance(runtime.Time().UnscaledDeltaTime());

    // A temporary emitter lives until its clip is over; destruction is
    // deferred to the end of this frame, after every module ran.
    std::erase_if(_temporaries, [&](const Ref<AudioSource>& ref) {
        AudioSource* source = ref.Get();
        if (!source || source->IsDestroyed()) return true;
        // IsPlaying is false for a paused source, so the second test keeps a paused emitter alive.
        if (source->IsPlaying() || source->IsPaused()) return false;
        runtime.Destroy(&source->Owner());
        return true;
    });
}

void AudioSystem::Advance(double unscaledSeconds) {
    // Sources still run with 0 seconds, so voices requested during an application pause are
    // started, held, and changed parameters are sent.
    const double seconds = _applicationPaused ? 0.0 : std::max(0.0, unscaledSeconds);
    for (AudioSource* source : _sources) source->AdvanceVoices(seconds);
    PushListener();
    _backend->EndFrame(seconds);
    // Voices that ran out this frame were rendered to their end just now.
    for (AudioVoiceId id : _endedVoices) _backend->FinishVoice(id);
    _endedVoices.clear();
}

AudioListenerPose AudioSystem::ListenerPose() const {
    AudioListenerPose pose;
    if (AudioListener* listener = ActiveListener()) {
        const SceneTransform& t = listener->Transform();
        pose.present = true;
        pose.position = t.Position();
        pose.forward = t.Forward();
        pose.up = t.Up();
    }
    return pose;
}

void AudioSystem::NotifyStart(const SoundClip* clip, const AudioVoiceParams& params) {
    VoiceStart start;
    start.clip = clip;
    start.params = params;
    // Read afresh because _sentListener still holds the pose of an earlier step: PushListener runs
    // after the voices have started.
    start.listener = ListenerPose();
    VoiceStarted.Raise(start);
}

void AudioSystem::PushListener() {
    const AudioListenerPose pose = ListenerPose();
    // The flag forces the first send even when the pose equals the initial value of _sentListener.
    if (_listenerSent && pose == _sentListener) return;
    _backend->SetListener(pose);
    _sentListener = pose;
    _listenerSent = true;
}

void AudioSystem::OnApplicationPause(Runtime& /*runtime*/, bool paused) {
    if (paused == _applicationPaused) return;
    _applicationPaused = paused;
    for (AudioSource* source : _sources) {
        // Regaining focus does not release a source that is paused on its own account.
        const bool held = paused || source->IsPaused();
        for (const AudioSource::Voice& v : source->_voices)
            if (v.started) _backend->SetVoicePaused(v.id, held);
    }
}

}  // namespace engine
