/*
 * Tests the mixer by itself, without a runtime or backend. Volumes are set in decibels through
 * named parameters, each tied to a group, and read back as a linear gain that includes the group's
 * parents. The tests cover the conversion, the default and custom layouts, the cascade, clamping,
 * and names that are refused. A version number shows whether a call changed anything.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(AudioMixer, DecibelsToGain) {
    struct Case {
        float decibels;
        float gain;
    };
    // The gain is 10 to the power of dB / 20, so -20 gives 0.1 and -6 gives about 0.501. At -80
    // and below it is exactly 0 and not the formula's 0.0001.
    const Case cases[] = {
        {0.0f, 1.0f}, {-20.0f, 0.1f}, {-6.0f, 0.501f}, {-40.0f, 0.01f}, {20.0f, 10.0f},
        {-79.9f, 0.000101f},  // just above the floor still sounds
        {-80.0f, 0.0f},       // the floor is silence
        {-200.0f, 0.0f},
        {40.0f, 10.0f},       // clamped to +20 dB
    };
    // The tolerance is 1% of the expected gain, plus a tiny constant for the cases that expect 0.
    // At -79.9 dB it stays near 0.000001, so a result of 0 would fail.
    for (const Case& c : cases)
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, c.gain * 0.01f + 1e-7f) << c.decibels;
}

TEST(AudioMixer, DefaultLayoutExposesOneParameterPerGroup) {
    AudioMixer mixer;
    EXPECT_EQ(mixer.GroupNames(), (std::vector<std::string>{"Master", "Music", "SFX", "Ads"}));
    struct Case {
        const char* parameter;
        const char* group;
    };
    const Case cases[] = {
        {"MasterVolume", "Master"}, {"MusicVolume", "Music"}, {"SoundVolume", "SFX"}, {"AdsVolume", "Ads"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        // A new mixer each time; with a shared one, Master at -20 dB would carry over and the next
        // group would read 0.01 instead of 0.1.
        AudioMixer m;
        // A value no parameter holds, so the 0 read below must have been written by GetFloat.
        float db = 123.0f;
        ASSERT_TRUE(m.GetFloat(c.parameter, &db));
        EXPECT_EQ(db, 0.0f);
        ASSERT_TRUE(m.SetFloat(c.parameter, -20.0f));
        ASSERT_TRUE(m.GetFloat(c.parameter, &db));
        EXPECT_EQ(db, -20.0f);
        EXPECT_NEAR(m.GroupGain(c.group), 0.1f, 1e-5f);
    }
}

TEST(AudioMixer, GainCascadesFromParentGroups) {
    AudioMixer mixer;
    mixer.SetFloat("MasterVolume", -20.0f);
    mixer.SetFloat("MusicVolume", -6.0f);
    EXPECT_NEAR(mixer.GroupGain("Music"), 0.1f * 0.501f, 1e-3f);
    EXPECT_NEAR(mixer.GroupGain("SFX"), 0.1f, 1e-5f);
    EXPECT_NEAR(mixer.GroupGain(""), 0.1f, 1e-5f) << "no group means Master";
    mixer.SetFloat("MasterVolume", -80.0f);
    // Music itself is still at -6 dB; the product with a silent parent is 0.
    EXPECT_EQ(mixer.GroupGain("Music"), 0.0f);
}

TEST(AudioMixer, UnknownNamesAreRefused) {
    AudioMixer mixer;
    const uint64_t version = mixer.Version();
    float db = 7.0f;
    EXPECT_FALSE(mixer.SetFloat("Volume", -10.0f));
    EXPECT_FALSE(mixer.GetFloat("Volume", &db));
    EXPECT_FALSE(mixer.SetFloat("SFX", -10.0f)) << "groups are not parameters";
    // A failed read leaves the caller's variable as it was.
    EXPECT_EQ(db, 7.0f);
    EXPECT_EQ(mixer.Version(), version);
    // An unknown group gives a negative gain, since 0 is a valid result for a silenced one.
    EXPECT_LT(mixer.GroupGain("Voices"), 0.0f);
}

TEST(AudioMixer, CustomLayout) {
    AudioMixer mixer = AudioMixer::Empty();
    EXPECT_EQ(mixer.GroupNames(), (std::vector<std::string>{"Master"}));
    ASSERT_TRUE(mixer.AddGroup("World"));
    ASSERT_TRUE(mixer.AddGroup("Footsteps", "World"));
    ASSERT_TRUE(mixer.ExposeParameter("WorldVolume", "World"));
    ASSERT_TRUE(mixer.SetFloat("WorldVolume", -20.0f));
    // Footsteps has no parameter of its own, so the 0.1 comes from its parent World.
    EXPECT_NEAR(mixer.GroupGain("Footsteps"), 0.1f, 1e-5f);

    LogCapture log;
    EXPECT_FALSE(mixer.AddGroup("World")) << "taken";
    EXPECT_FALSE(mixer.AddGroup("Steps", "Nowhere")) << "unknown parent";
    EXPECT_FALSE(mixer.ExposeParameter("WorldVolume", "Footsteps")) << "taken";
    EXPECT_FALSE(mixer.ExposeParameter("X", "Nowhere")) << "unknown group";
    // Each of the four refused calls above logs one line.
    EXPECT_EQ(log.Lines().size(), 4u);
}

TEST(AudioMixer, SetFloatClampsAndChangesVersion) {
    AudioMixer mixer;
    const uint64_t version = mixer.Version();
    float db = 0.0f;
    mixer.SetFloat("SoundVolume", -500.0f);
    mixer.GetFloat("SoundVolume", &db);
    EXPECT_EQ(db, AudioMixer::MinDecibels);
    mixer.SetFloat("SoundVolume", 99.0f);
    mixer.GetFloat("SoundVolume", &db);
    EXPECT_EQ(db, AudioMixer::MaxDecibels);
    EXPECT_GT(mixer.Version(), version);
}

}  // namespace
}  // namespace engine
