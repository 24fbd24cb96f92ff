// The OpenAL backend on a loopback device: real mixing, rendered into memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "AudioTestClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

using test::Rms;
using test::Tone;

// One frame at 60 Hz. At the 44100 Hz the fixture opens, that is 735 stereo sample frames, or 1470
// floats of recording.
constexpr float Step = 1.0f / 60.0f;

// Runs a whole Runtime over a loopback backend, so sound is produced only as frames are stepped,
// and the tests can compare sample counts with frame counts. The runtime's AudioSystem owns the
// backend; openAl is a borrowed pointer, valid as long as runtime lives.
class OpenAlLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto backend = OpenAlAudioBackend::OpenLoopback(44100, &error);
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so openAl and audio
        // are not used while still null.
        if (!backend) GTEST_SKIP() << "no OpenAL loopback rendering here: " << error;
        // The raw pointer has to be taken before the move below, which leaves backend empty.
        openAl = backend.get();
        audio = runtime.AddModule<AudioSystem>(std::move(backend));
        openAl->StartRecording();
    }

    AudioListener* AddListener(const Vec3& position, const Vec3& eulerDegrees = {0.0f, 0.0f, 0.0f}) {
        SceneObject* camera = runtime.CreateObject("camera");
        camera->Transform().SetPosition(position);
        camera->Transform().SetEulerAngles(eulerDegrees);
        return camera->AddComponent<AudioListener>();
    }

    // Play-on-awake is switched off so that a voice starts only when a test calls Play or
    // PlayOneShot, after it has set the clip, loop and distances.
    AudioSource* AddSource(const Vec3& position, float spatialBlend) {
        SceneObject* object = runtime.CreateObject("emitter");
        object->Transform().SetPosition(position);
        AudioSource* source = object->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetSpatialBlend(spatialBlend);
        return source;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(Step);
    }

    Runtime runtime;
    OpenAlAudioBackend* openAl = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(OpenAlLoopbackTest, OneShotIsRenderedAndWrittenToAWav) {
    AddListener({0.0f, 0.0f, 0.0f});
    AudioSource* source = AddSource({0.0f, 0.0f, 2.0f}, 1.0f);
    Frames(5);
    EXPECT_LT(Rms(openAl->Recording()), 1e-6) << "silence before anything plays";

    // Recording starts afresh here; the size check below counts only the 30 frames that follow,
    // not the 5 silent ones before.
    openAl->StartRecording();
    source->PlayOneShot(Tone("beep", 0.2));
    // The 0.2 s beep takes 12 frames, so 30 leave ample time for the voice to end and its OpenAL
    // source to be given back.
    Frames(30);
    EXPECT_FALSE(source->IsPlaying());
    const std::vector<float>& out = openAl->Recording();
    // The buffer is interleaved stereo, so half its size is the number of sample frames: 30 * 735
    // = 22050, which is also the 0.5 s expected of the WAV below.
    EXPECT_NEAR(double(out.size()) / 2.0, 30 * 44100.0 / 60.0, 1.0) << "one frame's time rendered per frame";
    EXPECT_GT(Rms(out), 0.05);
    EXPECT_EQ(openAl->ActiveSourceCount(), 0u);

    // The process id keeps test processes running at the same time from writing to the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("shutin_audio_recording_" + std::to_string(::getpid()) + ".wav")).string();
    ASSERT_TRUE(openAl->WriteRecording(path));
    auto written = SoundFile::Read(path, "recording");
    // Removed before the checks, so a failing ASSERT does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->Channels(), 2);
    EXPECT_EQ(written->SampleRate(), 44100);
    EXPECT_NEAR(written->Length(), 0.5, 0.01);
    EXPECT_GT(Rms(written->Samples()), 0.05);
}

// The model ends a voice when its clip ends; what is rendered must be the
// whole clip, not cut short and not running on.
TEST_F(OpenAlLoopbackTest, TheWholeClipIsRenderedAndNoMore) {
    AddListener({0.0f, 0.0f, 0.0f});
    AudioSource* source = AddSource({0.0f, 0.0f, 1.0f}, 0.0f);
    struct Case {
        double seconds;
        float pitch;
    };
    // Playing time is seconds / pitch: 0.2 s, 0.15 s and 0.5 s. The cases cover normal, faster and
    // slower playback through one source, each after the former one has ended.
    const Case cases[] = {{0.2, 1.0f}, {0.3, 2.0f}, {0.25, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at pitch " << c.pitch);
        source->SetPitch(c.pitch);
        openAl->StartRecording();
        source->PlayOneShot(Tone("steady", c.seconds, 440.0f, 0.5f));
        // The clip's own playing time in frames plus 20 more, a third of a second in which a voice
        // that runs on would show up as extra loud blocks.
        Frames(int(c.seconds / c.pitch * 60.0) + 20);
        const std::vector<float>& out = openAl->Recording();
        // Count 5 ms blocks with sound in them.
        const size_t block = 44100 / 200 * 2;
        int loud = 0;
        for (size_t i = 0; i + block <= out.size(); i += block)
            loud += Rms(std::vector<float>(out.begin() + long(i), out.begin() + long(i + block))) > 0.01;
        // At 200 blocks a second the cases expect 40, 30 and 100 loud blocks. The slack of 2
        // covers the blocks cut by the clip's start and end and the rounded block size.
        EXPECT_NEAR(loud, c.seconds / c.pitch * 200.0, 2.0);
    }
}

TEST_F(OpenAlLoopbackTest, NothingIsHeardWithoutAListener) {
    AudioSource* source = AddSource({0.0f, 0.0f, 2.0f}, 1.0f);
    source->PlayOneShot(Tone("beep", 0.2));
    Frames(20);
    // Rms returns 0 for an empty buffer, so without this check the silence test would also pass if
    // nothing had been rendered.
    ASSERT_FALSE(openAl->Recording().empty());
    EXPECT_LT(Rms(openAl->Recording()), 1e-6);
}

TEST_F(OpenAlLoopbackTest, MutedGroupAndMuteAreSilent) {
    AddListener({0.0f, 0.0f, 0.0f});
    AudioSource* music = AddSource({0.0f, 0.0f, 0.0f}, 0.0f);
    music->SetOutputGroup("Music");
    music->SetClip(Tone("music", 1.0));
    music->SetLoop(true);
    // Set before Play, so the voice starts silent. Read as decibels, -80 is a gain of 0.0001,
    // which would still leave an RMS near 0.00003; the bound of 1e-6 therefore asks for real
    // silence, not just a very low level.
    audio->Mixer().SetFloat("MusicVolume", -80.0f);
    music->Play();
    Frames(10);
    EXPECT_LT(Rms(openAl->Recording()), 1e-6);

    audio->Mixer().SetFloat("MusicVolume", 0.0f);
    Frames(2);  // let the new gain settle in
    openAl->StartRecording();
    Frames(10);
    EXPECT_GT(Rms(openAl->Recording()), 0.05);

    // Muting acts on a voice that is already sounding, so two frames pass before the recording
    // restarts, and the bound is looser than for the group that began silent.
    music->SetMute(true);
    Frames(2);
    openAl->StartRecording();
    Frames(10);
    EXPECT_LT(Rms(openAl->Recording()), 1e-4);
}

// Z is mirrored for OpenAL; a sound on the listener's right must come out of
// the right channel, whichever way the listener faces.
TEST_F(OpenAlLoopbackTest, PositionsAreHeardOnTheRightSide) {
    struct Case {
        const char* what;
        Vec3 listenerEuler;
        Vec3 source;
        bool rightLouder;
    };
    // With +Z ahead, +X is on the right. A half turn puts +X on the left, and a yaw of 90 degrees
    // faces +X with -Z on the right. Turned listeners catch a mirrored orientation that the first
    // two cases alone could miss.
    const Case cases[] = {
        {"facing +Z, source at +X", {0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, true},
        {"facing +Z, source at -X", {0.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f}, false},
        {"facing -Z, source at +X", {0.0f, 180.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, false},
        {"facing +X, source at -Z", {0.0f, 90.0f, 0.0f}, {0.0f, 0.0f, -3.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioListener* listener = AddListener({0.0f, 0.0f, 0.0f}, c.listenerEuler);
        AudioSource* source = AddSource(c.source, 1.0f);
        source->SetClip(Tone("tone", 1.0));
        source->SetLoop(true);
        source->Play();
        Frames(3);
        openAl->StartRecording();
        Frames(20);
        // Samples alternate left and right, so channel 0 takes the even indices and channel 1 the
        // odd ones.
        const double left = Rms(openAl->Recording(), 2, 0);
        const double right = Rms(openAl->Recording(), 2, 1);
        EXPECT_GT(left + right, 0.01);
        if (c.rightLouder)
            EXPECT_GT(right, left * 1.5);
        else
            EXPECT_GT(left, right * 1.5);
        // Both objects must go before the next case, or its recording would mix in the old source
        // and the scene would hold two listeners. Destroy only marks them; the frame after it
        // carries out the deletion.
        runtime.Destroy(&listener->Owner());
        runtime.Destroy(&source->Owner());
        Frames(1);
    }
}

TEST_F(OpenAlLoopbackTest, DistanceAttenuates) {
    AddListener({0.0f, 0.0f, 0.0f});
    // Measures one distance with a source of its own, destroyed before returning so that the near
    // tone does not sound during the far measurement. The first 3 frames are left out of the
    // recording.
    auto levelAt = [&](float distance) {
        AudioSource* source = AddSource({0.0f, 0.0f, distance}, 1.0f);
        source->SetMinDistance(1.0f);
        source->SetMaxDistance(50.0f);
        source->SetClip(Tone("tone", 1.0));
        source->SetLoop(true);
        source->Play();
        Frames(3);
        openAl->StartRecording();
        Frames(10);
        const double level = Rms(openAl->Recording());
        runtime.Destroy(&source->Owner());
        Frames(1);
        return level;
    };
    const double near = levelAt(1.0f);
    const double far = levelAt(10.0f);
    // Also keeps the ratio below from dividing by a level close to zero.
    EXPECT_GT(near, 0.01);
    // With a min distance of 1, inverse distance gives 1 / 10 = 0.1 at 10 units, against full
    // level at 1.
    EXPECT_NEAR(far / near, 0.1, 0.03) << "inverse distance from the min distance";
}

TEST(OpenAlDevice, OpenDeviceOrSilentNeverFails) {
    LogCapture log;
    std::unique_ptr<AudioBackend> backend = OpenAlAudioBackend::OpenDeviceOrSilent();
    ASSERT_NE(backend, nullptr);
    // Exactly one Info line is expected either way: falling back to silence is a normal outcome,
    // not a warning or an error.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    EXPECT_NE(log.Lines()[0].text.find(backend->IsAudible() ? "OpenAL" : "silently"), std::string::npos);

    // Whatever it is, it takes a voice without complaint.
    auto clip = Tone("beep", 0.05);
    backend->StartVoice(1, clip, AudioVoiceParams{}, 0.0);
    backend->SetListener(AudioListenerPose{true});
    backend->EndFrame(0.1);
    backend->StopVoice(1);
    // No voice 99 was ever started; stopping an unknown id has to be harmless.
    backend->StopVoice(99);
}

// OpenAL's "no output" driver stands in for a sound card, so the device path
// (not the loopback one) runs too. The driver is chosen when OpenAL starts up,
// so this runs in a fresh process.
TEST(OpenAlDeviceDeathTest, ADeviceOpensWhenOneExists) {
    // The threadsafe style runs the test binary again for the child, instead of only forking a
    // process in which OpenAL may already have started and chosen its driver.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, where the exit code is what reports a failure: 2 for no audible
    // device or no log line, 3 for a loopback device or no sample rate, 4 for a voice that did not
    // start, 5 for one that did not stop. IsAudible is checked before the static_cast, since a
    // silent fallback need not be an OpenAlAudioBackend.
    EXPECT_EXIT(
        {
            ::setenv("ALSOFT_DRIVERS", "null", 1);
            LogCapture log;
            std::unique_ptr<AudioBackend> backend = OpenAlAudioBackend::OpenDeviceOrSilent();
            if (!backend->IsAudible() || !log.Contains("playing through OpenAL")) std::exit(2);
            auto* device = static_cast<OpenAlAudioBackend*>(backend.get());
            if (device->IsLoopback() || device->OutputSampleRate() <= 0) std::exit(3);
            device->StartVoice(1, Tone("beep", 0.05), AudioVoiceParams{}, 0.0);
            device->SetListener(AudioListenerPose{true});
            device->EndFrame(0.02);
            if (device->ActiveSourceCount() != 1) std::exit(4);
            device->StopVoice(1);
            std::exit(device->ActiveSourceCount() == 0 ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
