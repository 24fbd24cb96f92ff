/*
 * Plays voices through OpenAL, either on the default device or into memory through a loopback
 * device. StartVoice uploads the clip once, takes a source and files it under the voice id; the
 * other voice calls look the id up and do nothing when it is absent, so a voice that got no source
 * stays harmlessly silent. A stopped source is reused at once, while a finished one first plays
 * out in the draining list that EndFrame checks. In loopback mode EndFrame also renders the
 * samples, which are kept while recording. OpenAL calls act on the current context, so MakeCurrent
 * comes before them.
 */
#include "engine/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
// OpenAL Soft's extensions (loopback rendering for tests and recordings). The
// browser's OpenAL, on Web Audio, has none: there OpenLoopback reports that.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define SHUTIN_AL_LOOPBACK 1
#else
// With 0, OpenLoopback reports an error, Render does nothing and the extension's types are not
// needed.
#define SHUTIN_AL_LOOPBACK 0
#endif

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Our +Z-forward axes into OpenAL's right-handed ones: mirror Z.
void ToAl(const Vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // (1, 2, 3) becomes (1, 2, -3). Directions go through the same mirror, so our forward +Z
    // becomes -Z, the way an OpenAL listener faces by default.
    out[2] = -v.z;
}

std::string AlcErrorText(ALCdevice* device) {
    // Reading the error also clears it, so this has to be called once, right after the failure.
    const ALCenum e = alcGetError(device);
    const ALCchar* s = alcGetString(device, e);
    return s ? s : "unknown error";
}

}  // namespace

// Owns the device, the context and the OpenAL objects. Between calls a source is in exactly one of
// `voices`, `draining` and `freeSources`; a source in two of them would be shared by two sounds or
// deleted twice.
struct OpenAlAudioBackend::Impl {
    struct Buffer {
        // The map is keyed by the clip's address. Holding the clip keeps that address from passing
        // to another clip, which would then play the wrong samples.
        SoundClipPtr clip;  // kept so the buffer's clip outlives it
        ALuint buffer = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int sampleRate = 44100;
#if SHUTIN_AL_LOOPBACK
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
#endif

    std::unordered_map<AudioVoiceId, ALuint> voices;
    struct Draining {
        ALuint source = 0;
        double since = 0.0;  // clock when it finished
    };
    std::vector<Draining> draining;  // finished voices playing out
    double clock = 0.0;              // seconds of EndFrame time
    std::unordered_map<const SoundClip*, Buffer> buffers;
    std::vector<ALuint> freeSources;
    bool outOfSourcesReported = false;

    bool recording = false;
    std::vector<float> recorded;
    std::vector<float> scratch;
    double renderDebt = 0.0;  // fractional frames carried to the next EndFrame

    // Order matters: sources go before buffers, because OpenAL refuses to delete a buffer that a
    // source still uses, and the context goes before its device. It also copes with a half-opened
    // state, so the Open functions can simply return on failure.
    ~Impl() {
        if (context) {
            MakeCurrent();
            for (auto& [id, source] : voices) {
                alSourceStop(source);
                alDeleteSources(1, &source);
            }
            for (Draining& d : draining) {
                alSourceStop(d.source);
                alDeleteSources(1, &d.source);
            }
            for (ALuint source : freeSources) alDeleteSources(1, &source);
            for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // Several backends may live in one process (tests): each call works on
    // its own context.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    ALuint BufferFor(const SoundClipPtr& clip) {
        // A stored 0 is found here too, so a clip whose upload failed is neither tried nor logged
        // again.
        if (auto it = buffers.find(clip.get()); it != buffers.end()) return it->second.buffer;
        const int channels = clip->Channels();
        const std::vector<int16_t>& in = clip->Pcm();
        const size_t frames = size_t(clip->FrameCount());
        const int outChannels = channels == 2 ? 2 : 1;
        // Stereo and mono go to the device as they are; more channels are
        // mixed down to mono (a positional source has to be mono anyway).
        std::vector<ALshort> mixed;
        if (channels > 2) {
            mixed.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                // The sum needs an int: six channels at 30000 add up to 180000, too much for 16
                // bits, while their average fits again.
                int sum = 0;
                for (int c = 0; c < channels; ++c) sum += in[f * size_t(channels) + size_t(c)];
                mixed[f] = ALshort(sum / channels);
            }
        }
        const ALshort* pcm = channels > 2 ? mixed.data() : in.data();
        // Counts single samples, not frames: 1000 stereo frames are 2000 values, or 4000 bytes.
        const size_t values = frames * size_t(outChannels);
        // Clears an older error so that the check below concerns just this buffer.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // OpenAL copies the samples during this call, so `mixed` may go out of scope afterwards.
        alBufferData(buffer, outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm,
                     ALsizei(values * sizeof(ALshort)), clip->SampleRate());
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("OpenAL: could not make a buffer for clip '" + clip->Name() + "'");
            if (buffer) alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
        buffers[clip.get()] = Buffer{clip, buffer};
        return buffer;
    }

    // Returns a source with no buffer attached, or 0 when OpenAL has no more to give. Recycled
    // sources come first, so new ones are made only when more are in use than before.
    ALuint TakeSource() {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            if (!outOfSourcesReported) {
                Log::Error("OpenAL: out of sources; further voices play silently until some stop");
                // Stays set for the life of the backend, so a busy scene does not log this for
                // every voice.
                outOfSourcesReported = true;
            }
            return 0;
        }
        return s;
    }

    // Sets every parameter each time, because a recycled source still carries the values of its
    // previous voice.
    static void Apply(ALuint s, const AudioVoiceParams& p) {
        alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
        alSourcef(s, AL_PITCH, std::max(0.0f, p.pitch));
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // A non-spatial voice sits at the listener's own position with no rolloff, so it sounds
        // the same wherever the listener goes.
        alSourcei(s, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
        ALfloat pos[3] = {0.0f, 0.0f, 0.0f};
        if (p.spatial) ToAl(p.position, pos);
        alSourcefv(s, AL_POSITION, pos);
        alSourcef(s, AL_ROLLOFF_FACTOR, p.spatial ? 1.0f : 0.0f);
        // With a reference distance of 1, a source at distance 4 plays at 1 / (1 + (4 - 1)) = 0.25
        // of its gain. A reference of 0 would leave that formula nothing to scale by, hence the
        // small floor.
        alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.0001f, p.minDistance));
        // The two distances are set independently, so the maximum is raised to the reference if
        // needed: minimum 10 and maximum 5 give 10 for both.
        alSourcef(s, AL_MAX_DISTANCE, std::max(std::max(0.0001f, p.minDistance), p.maxDistance));
    }

    void Recycle(ALuint source) {
        // Has to come before the buffer is detached, as OpenAL rejects a buffer change on a
        // playing or paused source.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        freeSources.push_back(source);
    }

    // Recycles finished sources once they stopped, or after a second at most.
    void Drain() {
        std::erase_if(draining, [&](const Draining& d) {
            ALint state = AL_STOPPED;
            alGetSourcei(d.source, AL_SOURCE_STATE, &state);
            // The engine's clock and the device do not run in step, so a finished voice may have a
            // little left to play. One finished at clock 10.0 is left alone at 10.5 while it still
            // plays and is cut off at 11.0.
            if (state == AL_PLAYING && clock - d.since < 1.0) return false;
            Recycle(d.source);
            return true;
        });
    }

    bool CreateContext(const ALCint* attributes) {
        context = alcCreateContext(device, attributes);
        if (!context) return false;
        MakeCurrent();
        // This model gives the fade set up in Apply: full gain up to the reference distance, no
        // further drop past the maximum.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        // Turns off pitch shifts from movement, so pitch comes from the voice parameters alone.
        alDopplerFactor(0.0f);
        alListenerf(AL_GAIN, 0.0f);  // nothing is heard until a listener shows up
        return true;
    }
};

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
OpenAlAudioBackend::~OpenAlAudioBackend() = default;

// Returns null on failure and fills `error` if one was passed. The message is built while the
// device is still open; Impl's destructor closes it on return.
std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenDevice(std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        if (error) *error = "the default audio device did not open";
        return nullptr;
    }
    if (!impl->CreateContext(nullptr)) {
        if (error) *error = "no audio context on the default device: " + AlcErrorText(impl->device);
        return nullptr;
    }
    ALCint rate = 44100;
    // The device chooses the rate, so it is read back; 44100 stays if the query writes nothing.
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
    impl->sampleRate = rate;
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenLoopback(int sampleRate, std::string* error) {
#if !SHUTIN_AL_LOOPBACK
    (void)sampleRate;
    if (error) *error = "this OpenAL has no loopback rendering";
    return nullptr;
#else
    // Having the header at build time does not mean the library in use has the extension, so it is
    // checked and its functions are looked up at run time.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        if (error) *error = "this OpenAL has no loopback rendering";
        return nullptr;
    }
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !isFormatSupported || !renderSamples) {
        if (error) *error = "the loopback functions are missing";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->loopback = true;
    impl->sampleRate = sampleRate > 0 ? sampleRate : 44100;
    impl->renderSamples = renderSamples;
    impl->device = openLoopback(nullptr);
    if (!impl->device) {
        if (error) *error = "the loopback device did not open";
        return nullptr;
    }
    // Asked before the context is made, since the attributes below request this very format.
    if (!isFormatSupported(impl->device, impl->sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        if (error) *error = "the loopback device cannot render stereo floats at " + std::to_string(impl->sampleRate);
        return nullptr;
    }
    // Pairs of name and value, ended by 0. HRTF is off so that head-related filtering does not
    // alter the rendered stereo.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, impl->sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    if (!impl->CreateContext(attributes)) {
        if (error) *error = "no audio context on the loopback device: " + AlcErrorText(impl->device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
#endif
}

// Does not return null: without a device the caller gets the silent backend and the game runs on.
std::unique_ptr<AudioBackend> OpenAlAudioBackend::OpenDeviceOrSilent() {
    std::string error;
    if (auto device = OpenDevice(&error)) {
        Log::Info("Audio: playing through OpenAL on the default device");
        return device;
    }
    Log::Info("Audio: no sound device (" + error + "); playing silently");
    return std::make_unique<SilentAudioBackend>();
}

const char* OpenAlAudioBackend::Name() const { return _impl->loopback ? "OpenAL loopback" : "OpenAL"; }
bool OpenAlAudioBackend::IsLoopback() const { return _impl->loopback; }
int OpenAlAudioBackend::OutputSampleRate() const { return _impl->sampleRate; }

void OpenAlAudioBackend::StartVoice(AudioVoiceId id, const SoundClipPtr& clip, const AudioVoiceParams& params,
                                    double offsetSeconds) {
    // An id that is already in use gives its source back first; overwriting the map entry would
    // lose that source.
    StopVoice(id);
    if (!clip || !clip->IsLoaded()) return;
    _impl->MakeCurrent();
    const ALuint buffer = _impl->BufferFor(clip);
    if (!buffer) return;
    const ALuint source = _impl->TakeSource();
    if (!source) return;
    alSourcei(source, AL_BUFFER, ALint(buffer));
    Impl::Apply(source, params);
    // Set before playing, so the voice begins at the offset instead of sounding its start first.
    alSourcef(source, AL_SEC_OFFSET, float(std::clamp(offsetSeconds, 0.0, clip->Length())));
    alSourcePlay(source);
    _impl->voices[id] = source;
}

void OpenAlAudioBackend::UpdateVoice(AudioVoiceId id, const AudioVoiceParams& params) {
    auto it = _impl->voices.find(id);
    if (it == _impl->voices.end()) return;
    _impl->MakeCurrent();
    Impl::Apply(it->second, params);
}

void OpenAlAudioBackend::SetVoicePaused(AudioVoiceId id, bool paused) {
    auto it = _impl->voices.find(id);
    if (it == _impl->voices.end()) return;
    _impl->MakeCurrent();
    if (paused) {
        alSourcePause(it->second);
    } else {
        ALint state = AL_STOPPED;
        alGetSourcei(it->second, AL_SOURCE_STATE, &state);
        // Only a paused source is resumed: alSourcePlay would restart a playing one from the
        // beginning and replay one that has already stopped.
        if (state == AL_PAUSED) alSourcePlay(it->second);
    }
}

void OpenAlAudioBackend::SeekVoice(AudioVoiceId id, double seconds) {
    auto it = _impl->voices.find(id);
    if (it == _impl->voices.end()) return;
    _impl->MakeCurrent();
    alSourcef(it->second, AL_SEC_OFFSET, float(std::max(0.0, seconds)));
}

// Cuts the sound off at once and frees its source for the next voice, unlike FinishVoice.
void OpenAlAudioBackend::StopVoice(AudioVoiceId id) {
    auto it = _impl->voices.find(id);
    if (it == _impl->voices.end()) return;
    _impl->MakeCurrent();
    _impl->Recycle(it->second);
    _impl->voices.erase(it);
}

// For a voice that reached its end: the source goes on playing its remainder, but later calls with
// this id no longer find it.
void OpenAlAudioBackend::FinishVoice(AudioVoiceId id) {
    auto it = _impl->voices.find(id);
    if (it == _impl->voices.end()) return;
    _impl->draining.push_back({it->second, _impl->clock});
    _impl->voices.erase(it);
}

void OpenAlAudioBackend::SetListener(const AudioListenerPose& pose) {
    _impl->MakeCurrent();
    // Without a listener everything is muted through the listener's gain, while the sources keep
    // running.
    alListenerf(AL_GAIN, pose.present ? 1.0f : 0.0f);
    ALfloat position[3];
    ToAl(pose.position, position);
    alListenerfv(AL_POSITION, position);
    // OpenAL expects six floats, the forward direction followed by up.
    ALfloat orientation[6];
    ToAl(math::Normalize(pose.forward), orientation);
    ToAl(math::Normalize(pose.up), orientation + 3);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlAudioBackend::EndFrame(double unscaledSeconds) {
    _impl->clock += std::max(0.0, unscaledSeconds);
    if (_impl->loopback && unscaledSeconds > 0.0) {
        // At 44100 Hz a step of 1/144 s is 306.25 frames: 306 are rendered and 0.25 is carried
        // over, which adds an extra frame about every fourth call. Dropping the fractions would
        // make a recording shorter than the time it covers.
        const double frames = unscaledSeconds * _impl->sampleRate + _impl->renderDebt;
        const int whole = int(std::floor(frames));
        _impl->renderDebt = frames - whole;
        Render(whole);
    }
    // Comes after rendering, because a loopback source only gets nearer to its end when samples
    // are rendered.
    if (!_impl->draining.empty()) {
        _impl->MakeCurrent();
        _impl->Drain();
    }
}

void OpenAlAudioBackend::Render(int frames) {
#if !SHUTIN_AL_LOOPBACK
    (void)frames;
#else
    if (!_impl->loopback || frames <= 0) return;
    _impl->MakeCurrent();
    constexpr int Chunk = 4096;
    while (frames > 0) {
        const int n = std::min(frames, Chunk);
        // Two floats per frame, left and right. The size has to match this chunk exactly, as the
        // whole of `scratch` is appended to the recording.
        _impl->scratch.resize(size_t(n) * 2);
        // Runs even when nothing is recorded, since rendering is what moves loopback sources
        // forward. 10000 frames go in chunks of 4096, 4096 and 1808.
        _impl->renderSamples(_impl->device, _impl->scratch.data(), n);
        if (_impl->recording) _impl->recorded.insert(_impl->recorded.end(), _impl->scratch.begin(), _impl->scratch.end());
        frames -= n;
    }
#endif
}

// Discards the previous recording. On a real device the recording stays empty, because Render
// returns at once there.
void OpenAlAudioBackend::StartRecording() {
    _impl->recorded.clear();
    _impl->recording = true;
}

void OpenAlAudioBackend::StopRecording() { _impl->recording = false; }

// Interleaved stereo samples. The reference is to the live buffer, which grows while recording and
// is emptied by StartRecording.
const std::vector<float>& OpenAlAudioBackend::Recording() const { return _impl->recorded; }

bool OpenAlAudioBackend::WriteRecording(const std::string& path) const {
    std::string error;
    if (SoundFile::WriteWav(path, _impl->recorded, 2, _impl->sampleRate, &error)) return true;
    Log::Error("Audio recording not written: " + error);
    return false;
}

// Leaves out draining and free sources, and voices that never got a source, so it can be lower
// than AudioSystem::VoiceCount.
size_t OpenAlAudioBackend::ActiveSourceCount() const { return _impl->voices.size(); }

}  // namespace engine
