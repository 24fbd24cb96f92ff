/*
 * Checks how sound files become clips: finding them by name, decoding, caching, writing and
 * reporting failures. The fixture gives each test an empty directory, writes generated tones into
 * it with libsndfile and reads them back through a library, so most tests need no stored sounds.
 * The later tests need no directory: they cover how clips store samples, which library is the
 * shared one, and the sounds the game ships.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AudioTestClips.h"
#include "engine/audio/SoundFile.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SoundLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep the directories apart, so tests run in parallel
        // do not see each other's files.
        _dir = fs::temp_directory_path() / ("shutin_sounds_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Writes `clip` to <dir>/<file> in the given libsndfile format.
    void Write(const std::string& file, const SoundClip& clip, int format) {
        // When writing, libsndfile needs the channels, rate and format filled in before the file
        // is opened.
        SF_INFO info{};
        info.channels = clip.Channels();
        info.samplerate = clip.SampleRate();
        info.format = format;
        SNDFILE* f = sf_open((_dir / file).c_str(), SFM_WRITE, &info);
        // A fatal assertion leaves only this helper, not the test that called it, and it needs the
        // helper to return void.
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        // Counts frames rather than single values, so a stereo clip passes two floats for each
        // frame.
        sf_writef_float(f, clip.Samples().data(), clip.FrameCount());
        // Closing completes the file, so it must happen before a library reads it.
        sf_close(f);
    }

    fs::path _dir;
};

TEST_F(SoundLibraryTest, DecodesWavAndOggByName) {
    struct Case {
        const char* file;
        int format;
        float tolerance;  // lossy Vorbis only keeps the shape
    };
    const Case cases[] = {
        {"tone_wav.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.001f},
        {"tone_ogg.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.1f},
    };
    auto tone = test::Tone("tone", 0.5, 440.0f, 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, *tone, c.format);
        SoundLibrary library(_dir.string());
        // The library is asked without the extension: "tone_wav.wav" is looked up as "tone_wav".
        const std::string name = fs::path(c.file).stem().string();
        SoundClipPtr clip = library.Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->SampleRate(), 22050);
        EXPECT_NEAR(clip->Length(), 0.5, 0.01);
        EXPECT_NEAR(clip->Peak(), 0.5f, c.tolerance);
        // Peak alone could match on a single sample; the root mean square, about 0.35 for this
        // tone, compares the level of the whole clip.
        EXPECT_NEAR(test::Rms(clip->Samples()), test::Rms(tone->Samples()), c.tolerance);
        // Compares pointers, so a second decode with equal samples would fail.
        EXPECT_EQ(library.Get(name), clip) << "a clip is decoded once and shared";
    }
}

TEST_F(SoundLibraryTest, WavIsPreferredOverOgg) {
    Write("both.wav", *test::Tone("both", 0.25), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    Write("both.ogg", *test::Tone("both", 1.0), SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    SoundLibrary library(_dir.string());
    ASSERT_NE(library.Get("both"), nullptr);
    // The two files differ in length on purpose: 0.25 s shows that the WAV was read, 1.0 s would
    // mean the Ogg.
    EXPECT_NEAR(library.Get("both")->Length(), 0.25, 0.01);
}

TEST_F(SoundLibraryTest, MissingClipIsOneErrorNamingClipAndPath) {
    SoundLibrary library(_dir.string());
    LogCapture log;
    EXPECT_EQ(library.Get("door_creak_missing"), nullptr);
    EXPECT_EQ(library.Get("door_creak_missing"), nullptr);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << "reported once, not on every lookup";
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("door_creak_missing"), std::string::npos);
    // The path reported is the WAV one, the format tried by preference.
    EXPECT_NE(lines[0].text.find((_dir / "door_creak_missing.wav").string()), std::string::npos);
    EXPECT_FALSE(library.IsLoaded("door_creak_missing"));
}

TEST_F(SoundLibraryTest, UndecodableFileIsAnErrorNotACrash) {
    std::ofstream(_dir / "garbage.wav") << "this is not a sound file";
    SoundLibrary library(_dir.string());
    LogCapture log;
    EXPECT_EQ(library.Get("garbage"), nullptr);
    EXPECT_TRUE(log.ContainsError("garbage"));
}

TEST_F(SoundLibraryTest, WriteWavRoundTripsAndClipsOutOfRange) {
    const std::string path = (_dir / "written.wav").string();
    // Interleaved stereo: six values make three frames, and 2.0 and -3.0 lie outside the range to
    // show that they are held at 1 and -1.
    std::vector<float> stereo = {0.0f, 0.25f, -0.5f, 2.0f, 1.0f, -3.0f};
    ASSERT_TRUE(SoundFile::WriteWav(path, stereo, 2, 44100));
    auto clip = SoundFile::Read(path, "written");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->FrameCount(), 3);
    const std::vector<float> expected = {0.0f, 0.25f, -0.5f, 1.0f, 1.0f, -1.0f};
    // The tolerance covers 16-bit rounding, where one step is about 0.00003.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(clip->Samples()[i], expected[i], 0.001f) << i;

    std::string error;
    // A missing directory is not created: the write returns false and the error text carries the
    // path.
    EXPECT_FALSE(SoundFile::WriteWav((_dir / "no_such_dir" / "x.wav").string(), stereo, 2, 44100, &error));
    EXPECT_NE(error.find("no_such_dir"), std::string::npos);
}

// Clips keep 16-bit samples: floats from code are rounded to the nearest
// step and held to the range (a full-scale 1.0 must not wrap to -1), and a
// cut-off last frame is dropped.
TEST(SoundClipSamples, FloatsAreKeptAsSixteenBitsInRange) {
    // One step is 1/32768. A value of 0.3 of a step rounds to 0, and the highest 16-bit value is
    // 32767, so 1.0 comes back as 32767/32768 while -1.0 is kept exactly.
    const struct {
        float in, out;
    } cases[] = {
        {0.0f, 0.0f},           {0.5f, 0.5f},
        {-0.5f, -0.5f},         {1.0f / 32768.0f, 1.0f / 32768.0f},
        {0.3f / 32768.0f, 0.0f}, {1.0f, 32767.0f / 32768.0f},
        {-1.0f, -1.0f},         {2.0f, 32767.0f / 32768.0f},
        {-3.0f, -1.0f},
    };
    std::vector<float> in;
    for (const auto& c : cases) in.push_back(c.in);
    in.push_back(0.25f);  // half a frame of a stereo clip
    in.push_back(0.25f);
    in.push_back(0.25f);
    const SoundClip clip("steps", 2, 22050, in);
    ASSERT_EQ(clip.FrameCount(), 6);
    const std::vector<float> out = clip.Samples();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_FLOAT_EQ(out[i], cases[i].out) << "sample " << cases[i].in;
    // The full 1.0 comes from the magnitude of the -1.0 samples, since positive ones stop one step
    // short.
    EXPECT_FLOAT_EQ(clip.Peak(), 1.0f);
}

TEST(SharedSoundLibrary, TheLatestLiveLibraryWins) {
    // Taken before any library is registered, so it is what Shared must return to at the end.
    SoundLibrary& fallback = SoundLibrary::Shared();
    SoundLibrary first("first"), second("second");
    SoundLibrary::AddShared(first);
    SoundLibrary::AddShared(second);
    EXPECT_EQ(&SoundLibrary::Shared(), &second);
    SoundLibrary::RemoveShared(second);
    EXPECT_EQ(&SoundLibrary::Shared(), &first) << "the one before comes back";
    // The registry is shared by the whole process, so both libraries are removed before they go
    // out of scope.
    SoundLibrary::RemoveShared(first);
    EXPECT_EQ(&SoundLibrary::Shared(), &fallback);
}

// The clips the game ships: each decodes, is short mono 22050 Hz, and is not silence.
TEST(GameSounds, ShippedClipsDecodeAndAreAudible) {
    // Names are listed by hand, without extensions; a new sound is checked only once it is added
    // here.
    const char* names[] = {"door_open", "door_close", "door_locked", "unlock", "padlock_open", "safe_open",
                           "install", "break", "wall_hit", "impact", "push", "footstep_1", "footstep_2",
                           "footstep_3", "footstep_4", "catch", "hit", "hide", "unhide", "danger_loop",
                           "menu_music", "ui_click", "ad_jingle"};
    SoundLibrary library(std::string(SHUTIN_TEST_CONTENT_DIR) + "/sounds");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        SoundClipPtr clip = library.Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->SampleRate(), 22050);
        EXPECT_GT(clip->Length(), 0.02);
        EXPECT_LT(clip->Length(), 30.0);
        // A file can decode well and still hold silence, which the peak reveals.
        EXPECT_GT(clip->Peak(), 0.05f);
    }
}

}  // namespace
}  // namespace engine
