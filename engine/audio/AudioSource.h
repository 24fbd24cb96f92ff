// AudioSource: an emitter on a scene object (a door, the enemy, the music).
//
// It has one main voice, for its own clip (Play, Stop, Pause, loop, the
// playback time), and any number of one-shot voices (PlayOneShot) that
// overlap the main voice and each other and never loop. All of its voices
// sound at its object's world position when it is spatial (spatial blend
// >= 0.5; below that it plays as plain stereo, heard the same anywhere) and
// go through its mixer group.
//
// Gain of a voice = volume x one-shot volume scale x the output group's gain
// (with its parents); mute makes it 0 but time goes on.
//
// IsPlaying() is true from Play/PlayOneShot until every voice has ended:
// a clip ends after length / pitch seconds of real time (see AudioSystem.h
// for exactly when). It turns false at once on Stop, Pause, SetEnabled(false)
// and deactivation, and on destruction when the object is deleted at the end
// of the frame; a looping main voice never ends by itself.
// Disabling the source stops its voices for good (enabling does not resume
// them; with play-on-awake set, enabling plays the clip again from the start).
//
// Play on awake: a source that becomes live with PlayOnAwake() set plays its
// clip in that frame's audio step, so components created with it may still
// change the clip or switch it off in their own Awake.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;
class Runtime;
class SceneObject;
template <typename T> class TypeBuilder;

class AudioSource : public Component {
public:
    const char* TypeName() const override { return "AudioSource"; }
    // Scene fields: clip (a clip name), volume, pitch, loop, playOnAwake,
    // spatialBlend, minDistance, maxDistance, outputAudioMixerGroup (a group
    // name), mute. Methods: Play, Stop, Pause, UnPause.
    static void Reflect(TypeBuilder<AudioSource>& t);

    // --- settings (designer-set) -------------------------------------------
    const SoundClipPtr& Clip() const { return _clip; }
    // Sets the main clip; stops the main voice if it was playing another one.
    void SetClip(SoundClipPtr clip);
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to 0..1
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);  // clamped to 0..3; 0 holds playback still
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    // 0 = plain stereo, 1 = fully positional (voices use >= 0.5 as positional).
    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);  // clamped to 0..1
    // Within MinDistance the sound is at full volume; it fades with inverse
    // distance out to MaxDistance and stays at that level beyond. World units.
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float distance);
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance);
    // Name of the mixer group the source plays through ("" = Master). An
    // unknown group plays through Master, with one error in the log.
    const std::string& OutputGroup() const { return _outputGroup; }
    void SetOutputGroup(std::string group);
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }

    // --- playback ----------------------------------------------------------
    // Plays the clip from the start on the main voice (restarting it if it
    // was playing, resuming the one-shots if paused). Without a clip it does
    // nothing; on a source that is not live it logs an error and does nothing.
    void Play();
    // Plays `clip` once on a voice of its own at volume x `volumeScale`
    // (clamped to >= 0). A null clip or a source that is not live is logged
    // and ignored.
    void PlayOneShot(SoundClipPtr clip, float volumeScale = 1.0f);
    // Stops the main voice and every one-shot.
    void Stop();
    // Holds every voice where it is; IsPlaying() is false while paused.
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }
    // Position of the main voice in clip seconds (0 when it is not playing).
    double PlaybackTime() const;
    // Moves the main voice to `seconds` (clamped into the clip). Does nothing
    // when the main voice is not playing.
    void SetPlaybackTime(double seconds);
    // Number of voices (main and one-shots) playing or paused.
    int VoiceCount() const;

    // Plays `clip` once at `position` on a new temporary object ("One shot
    // audio") with a fully positional source at `volume` through `group`
    // (default Master); the object destroys itself (end of frame) once the
    // clip has ended. Returns the object, or null for a null clip (logged).
    static SceneObject* PlayClipAtPoint(Runtime& runtime, SoundClipPtr clip, const Vec3& position,
                                        float volume = 1.0f, const std::string& group = "");

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;

    struct Voice {
        AudioVoiceId id = 0;
        SoundClipPtr clip;
        double position = 0.0;  // clip seconds
        float volumeScale = 1.0f;
        bool started = false;   // the backend knows it
        bool seek = false;      // the position jumped: tell the backend
        AudioVoiceParams sent;
    };

    // Frame step of AudioSystem: start, update, advance, end voices.
    void AdvanceVoices(double seconds);
    AudioVoiceParams ParamsFor(const Voice& voice) const;
    void StopVoice(Voice& voice);
    void StopAll();
    bool CheckLive(const char* what) const;

    SoundClipPtr _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _playOnAwake = true;
    float _spatialBlend = 0.0f;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    std::string _outputGroup;
    bool _mute = false;

    AudioSystem* _system = nullptr;
    std::vector<Voice> _voices;  // the main voice (if any) is the one with mainVoice's id
    AudioVoiceId _mainVoice = 0;
    bool _paused = false;
    bool _playOnAwakePending = false;
    bool _unknownGroupReported = false;
};

}  // namespace engine
