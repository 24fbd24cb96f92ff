/*
 * Keeps sounds as voices and turns them into backend calls once per frame. Play and PlayOneShot
 * only append a Voice; AdvanceVoices later starts it in the backend, sends changed parameters and
 * seeks, moves its position and puts a finished one on the system's list of ended voices. Awake
 * has to find the AudioSystem before the source can register or play. The `started` flag decides
 * whether the backend is told about a voice, and id 0 marks a dead one that waits to be erased.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundClipField.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

namespace {
// Positions within this of the clip's end count as the end (float time steps).
constexpr double EndTolerance = 1e-9;
}  // namespace

// The quoted names are the ones scene data uses, so renaming one breaks existing scenes.
void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::_clip);
    t.Field("volume", &AudioSource::_volume);
    t.Field("pitch", &AudioSource::_pitch);
    t.Field("loop", &AudioSource::_loop);
    t.Field("playOnAwake", &AudioSource::_playOnAwake);
    t.Field("spatialBlend", &AudioSource::_spatialBlend);
    t.Field("minDistance", &AudioSource::_minDistance);
    t.Field("maxDistance", &AudioSource::_maxDistance);
    t.Field("outputAudioMixerGroup", &AudioSource::_outputGroup);
    t.Field("mute", &AudioSource::_mute);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
    t.Method("Pause", &AudioSource::Pause);
    t.Method("UnPause", &AudioSource::UnPause);
}

// --- settings --------------------------------------------------------------

void AudioSource::SetClip(SoundClipPtr clip) {
    if (clip == _clip) return;
    _clip = std::move(clip);
    // Just the main voice stops; one-shots hold their own clip and go on.
    for (Voice& v : _voices)
        if (v.id == _mainVoice) {
            StopVoice(v);
            break;
        }
    std::erase_if(_voices, [](const Voice& v) { return v.id == 0; });
    _mainVoice = 0;
}

// std::clamp lets NaN through, because comparisons with it are false, so NaN is caught first:
// silence here, normal speed in SetPitch.
void AudioSource::SetVolume(float volume) { _volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }
void AudioSource::SetPitch(float pitch) { _pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float blend) {
    _spatialBlend = std::isnan(blend) ? 0.0f : std::clamp(blend, 0.0f, 1.0f);
}
// NaN ends up as 0 too, since std::max returns its first argument when the comparison fails.
void AudioSource::SetMinDistance(float distance) { _minDistance = std::max(0.0f, distance); }
void AudioSource::SetMaxDistance(float distance) { _maxDistance = std::max(0.0f, distance); }
void AudioSource::SetOutputGroup(std::string group) {
    _outputGroup = std::move(group);
    // A new name gets its own error in the log if it is unknown as well.
    _unknownGroupReported = false;
}

// --- lifecycle -------------------------------------------------------------

void AudioSource::Awake() {
    _system = &AudioSystem::Of(GetRuntime());
    // Scene files write the fields directly: bring them into range once.
    SetVolume(_volume);
    SetPitch(_pitch);
    SetSpatialBlend(_spatialBlend);
    SetMinDistance(_minDistance);
    SetMaxDistance(_maxDistance);
}

void AudioSource::OnEnable() {
    if (!_system) return;
    _system->Register(*this);
    // Only a request: AdvanceVoices reads the clip and the play-on-awake setting when it handles
    // it.
    _playOnAwakePending = true;
}

void AudioSource::OnDisable() {
    StopAll();
    _paused = false;
    _playOnAwakePending = false;
    if (_system) _system->Unregister(*this);
}

// --- playback --------------------------------------------------------------

bool AudioSource::CheckLive(const char* what) const {
    if (IsLive() && _system) return true;
    Log::Error(std::string("AudioSource on '") + Owner().Path() + "': " + what +
               " ignored: the source is disabled or its object is inactive");
    return false;
}

void AudioSource::Play() {
    // This call takes the place of the pending automatic start, even when it returns early below.
    _playOnAwakePending = false;
    if (!_clip) return;
    if (!CheckLive("Play")) return;
    // Without a main voice _mainVoice is 0 and nothing matches, as dead voices are erased before a
    // method returns.
    for (Voice& v : _voices)
        if (v.id == _mainVoice) StopVoice(v);
    std::erase_if(_voices, [](const Voice& v) { return v.id == 0; });
    Voice v;
    v.id = _system->NextVoiceId();
    v.clip = _clip;
    _mainVoice = v.id;
    _voices.push_back(std::move(v));
    // Resumes paused one-shots. The new voice has not started yet, so UnPause passes over it.
    UnPause();
}

void AudioSource::PlayOneShot(SoundClipPtr clip, float volumeScale) {
    if (!clip) {
        Log::Error("AudioSource on '" + Owner().Path() + "': PlayOneShot called without a clip");
        return;
    }
    if (!CheckLive("PlayOneShot")) return;
    Voice v;
    v.id = _system->NextVoiceId();
    v.clip = std::move(clip);
    // Scales above 1 are kept, so a one-shot can be louder than the source's own volume.
    v.volumeScale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
    _voices.push_back(std::move(v));
}

void AudioSource::Stop() {
    _playOnAwakePending = false;
    StopAll();
    _paused = false;
}

void AudioSource::Pause() {
    if (_paused) return;
    _paused = true;
    if (!_system) return;
    // Voices that have not started are unknown to the backend; AdvanceVoices pauses those right
    // after starting them.
    for (const Voice& v : _voices)
        if (v.started) _system->Backend().SetVoicePaused(v.id, true);
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    // While the application is paused the voices stay held; AudioSystem::OnApplicationPause
    // resumes them later because it then finds _paused false.
    if (!_system || _system->IsApplicationPaused()) return;
    for (const Voice& v : _voices)
        if (v.started) _system->Backend().SetVoicePaused(v.id, false);
}

bool AudioSource::IsPlaying() const { return !_paused && !_voices.empty(); }

double AudioSource::PlaybackTime() const {
    for (const Voice& v : _voices)
        if (v.id == _mainVoice) return v.position;
    return 0.0;
}

void AudioSource::SetPlaybackTime(double seconds) {
    for (Voice& v : _voices)
        if (v.id == _mainVoice) {
            const double length = v.clip->Length();
            // In a 2 s clip, -1 becomes 0 and 5 becomes 2. At 2, the next step that is not held
            // wraps a looping voice and ends a non-looping one.
            v.position = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, std::max(0.0, length));
            v.seek = true;
        }
}

int AudioSource::VoiceCount() const { return int(_voices.size()); }

SceneObject* AudioSource::PlayClipAtPoint(Runtime& runtime, SoundClipPtr clip, const Vec3& position, float volume,
                                          const std::string& group) {
    if (!clip) {
        Log::Error("PlayClipAtPoint called without a clip");
        return nullptr;
    }
    SceneObject* object = runtime.CreateObject("One shot audio");
    object->Transform().SetPosition(position);
    AudioSource* source = object->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(1.0f);
    source->SetOutputGroup(group);
    source->SetVolume(volume);
    source->SetClip(std::move(clip));
    source->Play();
    // From here on OnLateFrame destroys the object once its source is neither playing nor paused.
    if (source->_system) source->_system->AddTemporary(*source);
    return object;
}

// --- the audio step ----------------------------------------------------------

AudioVoiceParams AudioSource::ParamsFor(const Voice& voice) const {
    AudioVoiceParams p;
    p.position = Transform().Position();
    float groupGain = _system->Mixer().GroupGain(_outputGroup);
    // A negative gain stands for an unknown group and must not reach the product below.
    if (groupGain < 0.0f) {
        if (!_unknownGroupReported) {
            Log::Error("AudioSource on '" + Owner().Path() + "': unknown mixer group '" + _outputGroup +
                       "'; playing through Master");
            // This method runs for each voice in every audio step, so without the flag the error
            // would repeat each frame.
            const_cast<AudioSource*>(this)->_unknownGroupReported = true;
        }
        groupGain = _system->Mixer().GroupGain("");
    }
    // Volume 0.5, one-shot scale 0.8 and group gain 0.5 give 0.2.
    p.gain = _mute ? 0.0f : _volume * voice.volumeScale * groupGain;
    p.pitch = _pitch;
    p.loop = voice.id == _mainVoice && _loop;
    p.spatial = _spatialBlend >= 0.5f;
    p.minDistance = _minDistance;
    p.maxDistance = _maxDistance;
    return p;
}

void AudioSource::AdvanceVoices(double seconds) {
    if (_playOnAwakePending) {
        // Used up whether or not it leads to Play, so switching play-on-awake on later has no
        // effect until the source is enabled again.
        _playOnAwakePending = false;
        if (_playOnAwake && _clip && _voices.empty()) Play();
    }
    AudioBackend& backend = _system->Backend();
    const bool held = _paused || _system->IsApplicationPaused();
    for (Voice& v : _voices) {
        const AudioVoiceParams params = ParamsFor(v);
        if (!v.started) {
            backend.StartVoice(v.id, v.clip, params, v.position);
            if (held) backend.SetVoicePaused(v.id, true);
            v.started = true;
            // StartVoice was given the position, so a SetPlaybackTime made before the start needs
            // no seek.
            v.seek = false;
            v.sent = params;
            _system->NotifyStart(v.clip.get(), params);
        } else {
            if (!(params == v.sent)) {
                backend.UpdateVoice(v.id, params);
                v.sent = params;
            }
            if (v.seek) {
                backend.SeekVoice(v.id, v.position);
                v.seek = false;
            }
        }
        // Comes after the backend calls so that changed parameters and seeks still reach held
        // voices.
        if (held) continue;

        const double length = v.clip->Length();
        // At pitch 2 a step of 0.5 s moves the voice by 1 s of the clip; at pitch 0 it stays put.
        v.position += seconds * double(_pitch);
        if (v.position + EndTolerance < length) continue;
        // A 2 s loop at 1.9 that moves by 0.25 reaches 2.15 and wraps to 0.15, keeping the
        // overshoot. The length test keeps fmod from a zero divisor; an empty clip ends instead.
        if (params.loop && length > 0.0) {
            v.position = std::fmod(v.position, length);
            // A position just short of the end passes the tolerance test but is left unchanged by
            // fmod; it counts as the start of the next round.
            if (length - v.position <= EndTolerance) v.position = 0.0;
        } else {
            // The backend still renders this frame's last stretch of it.
            _system->_endedVoices.push_back(v.id);
            // Erased after the loop, since removing it here would upset the iteration.
            v.id = 0;
        }
    }
    std::erase_if(_voices, [](const Voice& v) { return v.id == 0; });
    if (_mainVoice && std::none_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id == _mainVoice; }))
        _mainVoice = 0;
}

// Leaves the entry in _voices with id 0; the caller has to erase it.
void AudioSource::StopVoice(Voice& voice) {
    if (voice.started && _system) _system->Backend().StopVoice(voice.id);
    voice.id = 0;
}

void AudioSource::StopAll() {
    for (Voice& v : _voices) StopVoice(v);
    _voices.clear();
    _mainVoice = 0;
}

}  // namespace engine
