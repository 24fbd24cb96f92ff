/*
 * Checks audio sources through what they report and through the voices they leave in the silent
 * backend. Each fixture test makes a source, acts on it, steps the runtime by fixed sixtieths of a
 * second, then compares the source's state with the backend's voice map. Clips without samples are
 * enough, since only their length matters, and durations turn into exact frame counts. Some
 * effects are checked straight after the call and others only after a frame, so the place of each
 * Frames call is part of what is tested.
 */
#include <functional>

#include "AudioRig.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using test::AudioRig;
using test::Silent;

// The framework builds a new rig for each test, so backend voices, the started count and mixer
// settings do not carry over.
class AudioSourceTest : public AudioRig {};

TEST_F(AudioSourceTest, IsPlayingTurnsFalseWhenTheClipEndsAtPitch) {
    struct Case {
        double length;
        float pitch;
        int frames;  // at 60 Hz: length / pitch * 60
    };
    // For example, 0.25 s at pitch 1.5 lasts a sixth of a second, or 10 frames. The empty clip
    // expects 1 rather than 0, because FramesUntilStopped runs a frame before it first looks.
    const Case cases[] = {{1.0, 1.0f, 60}, {1.0, 2.0f, 30}, {0.5, 0.5f, 60}, {0.25, 1.5f, 10}, {0.0, 1.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch);
        AudioSource* source = MakeSource("emitter", Silent("clip", c.length));
        source->SetPitch(c.pitch);
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(FramesUntilStopped(*source), c.frames);
        EXPECT_TRUE(silent->Voices().empty()) << "the backend voice is released too";
        // The extra frames show that a finished source does not start again by itself.
        Frames(5);
        EXPECT_FALSE(source->IsPlaying());
        runtime.Destroy(&source->Owner());
        Frames(1);
    }
}

TEST_F(AudioSourceTest, EverythingThatEndsPlaybackAtOnce) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> act;
    };
    // The last case acts on the parent, so the source must have one; the loop below creates it for
    // every case.
    const Case cases[] = {
        {"Stop", [](AudioSource& s) { s.Stop(); }},
        {"Pause", [](AudioSource& s) { s.Pause(); }},
        {"disable the source", [](AudioSource& s) { s.SetEnabled(false); }},
        {"deactivate its object", [](AudioSource& s) { s.Owner().SetActive(false); }},
        {"deactivate its parent", [](AudioSource& s) { s.Owner().Parent()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = runtime.CreateObject("parent");
        AudioSource* source = MakeSource("emitter", Silent("long", 5.0), parent);
        // A looping clip and a 5 s one-shot cannot run out within these few frames, so any stop
        // must come from the action under test.
        source->SetLoop(true);
        source->Play();
        source->PlayOneShot(Silent("shot", 5.0));
        Frames(3);
        ASSERT_TRUE(source->IsPlaying());
        ASSERT_EQ(silent->Voices().size(), 2u);
        c.act(*source);
        // Checked before another frame runs: the source must report the stop at once, not at the
        // next update.
        EXPECT_FALSE(source->IsPlaying());
        Frames(3);
        EXPECT_FALSE(source->IsPlaying());
        // A paused source keeps its voices so that it can continue, so only the other actions must
        // leave the backend empty.
        if (!source->IsPaused()) {
            EXPECT_TRUE(silent->Voices().empty());
            EXPECT_EQ(source->VoiceCount(), 0);
        }
        runtime.Destroy(parent);
        Frames(1);
        EXPECT_TRUE(silent->Voices().empty()) << "destroying the object releases every voice";
    }
}

TEST_F(AudioSourceTest, ReactivationDoesNotResumeButPlayOnAwakeRestarts) {
    AudioSource* source = MakeSource("emitter", Silent("clip", 1.0));
    source->Play();
    Frames(10);
    // No frame runs between the two calls, so even a switch off and on within one frame must end
    // the playback.
    source->Owner().SetActive(false);
    source->Owner().SetActive(true);
    Frames(1);
    EXPECT_FALSE(source->IsPlaying());

    source->SetPlayOnAwake(true);
    source->Owner().SetActive(false);
    source->Owner().SetActive(true);
    Frames(1);
    EXPECT_TRUE(source->IsPlaying());
    // One frame has played since the restart. Resuming the first playback would give about 11
    // frames instead.
    EXPECT_NEAR(source->PlaybackTime(), 1.0 / 60.0, 1e-6) << "from the start";
}

TEST_F(AudioSourceTest, PauseHoldsPositionAndUnPauseContinues) {
    AudioSource* source = MakeSource("emitter", Silent("clip", 1.0));
    source->Play();
    Frames(30);
    source->Pause();
    const double held = source->PlaybackTime();
    // Thirty frames is just what the clip has left, so it would end here if the pause did not hold
    // its position.
    Frames(30);
    EXPECT_DOUBLE_EQ(source->PlaybackTime(), held);
    ASSERT_EQ(silent->Voices().size(), 1u);
    EXPECT_TRUE(silent->Voices().begin()->second.paused);
    source->UnPause();
    EXPECT_FALSE(silent->Voices().begin()->second.paused);
    EXPECT_TRUE(source->IsPlaying());
    // Half of the 60-frame clip was played before the pause, which leaves 30.
    EXPECT_EQ(FramesUntilStopped(*source), 30);
}

TEST_F(AudioSourceTest, LoopingMainVoiceNeverEnds) {
    AudioSource* source = MakeSource("drone", Silent("loop", 0.5));
    source->SetLoop(true);
    source->Play();
    // Ten seconds is twenty passes of the 0.5 s clip, while the position must stay within a single
    // pass.
    Frames(600);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GE(source->PlaybackTime(), 0.0);
    EXPECT_LT(source->PlaybackTime(), 0.5);
    EXPECT_EQ(silent->StartedCount(), 1) << "wrapping is the backend's loop, not a restart";
    ASSERT_EQ(silent->Voices().size(), 1u);
    EXPECT_TRUE(silent->Voices().begin()->second.params.loop);

    source->SetLoop(false);
    // A full pass is 30 frames. The bound is an upper one because the position within the pass is
    // not fixed here.
    EXPECT_LE(FramesUntilStopped(*source), 30) << "turning loop off lets the current pass end";
}

TEST_F(AudioSourceTest, OneShotsOverlapTheMainVoiceAndEachOther) {
    AudioSource* source = MakeSource("emitter", Silent("main", 1.0));
    source->SetLoop(true);
    source->SetVolume(0.8f);
    source->Play();
    source->PlayOneShot(Silent("short", 0.25), 0.5f);
    source->PlayOneShot(Silent("medium", 0.5));
    Frames(1);
    ASSERT_EQ(silent->Voices().size(), 3u);
    int oneShots = 0;
    for (const auto& [id, voice] : silent->Voices()) {
        if (voice.clip->Name() == "main") continue;
        ++oneShots;
        EXPECT_FALSE(voice.params.loop) << "one-shots never loop";
        // The one-shot's own scale multiplies the source's volume: 0.8 * 0.5 = 0.4 for "short",
        // while "medium" uses the default scale and stays at 0.8.
        EXPECT_FLOAT_EQ(voice.params.gain, voice.clip->Name() == "short" ? 0.4f : 0.8f);
    }
    EXPECT_EQ(oneShots, 2);

    // With the frame already run this makes 15, the whole length of "short"; the next 15 finish
    // "medium" and leave only the looping main voice.
    Frames(14);  // 0.25 s
    EXPECT_EQ(silent->Voices().size(), 2u);
    Frames(15);  // 0.5 s
    EXPECT_EQ(silent->Voices().size(), 1u);
    EXPECT_EQ(source->VoiceCount(), 1);

    // Ends the loop first, so that the one-shot is the only thing that can make the source count
    // as playing. Its 0.1 s lasts 6 frames.
    source->Stop();
    source->PlayOneShot(Silent("alone", 0.1));
    EXPECT_TRUE(source->IsPlaying()) << "a one-shot alone counts as playing";
    EXPECT_EQ(FramesUntilStopped(*source), 6);
}

TEST_F(AudioSourceTest, GainIsVolumeTimesMixerGroupAndMute) {
    AudioSource* source = MakeSource("emitter", Silent("clip", 10.0));
    source->SetVolume(0.5f);
    source->SetOutputGroup("SFX");
    audio->Mixer().SetFloat("SoundVolume", -20.0f);
    source->Play();
    Frames(1);
    // Looks the voice up on every call, so each check sees the gain the backend holds at that
    // moment.
    auto gain = [&] { return silent->Voices().begin()->second.params.gain; };
    // The mixer value is in decibels: -20 dB is a factor of 0.1, so 0.5 becomes 0.05. Lowering
    // Master by the same amount below gives 0.005.
    EXPECT_NEAR(gain(), 0.05f, 1e-6f);

    audio->Mixer().SetFloat("MasterVolume", -20.0f);
    Frames(1);
    EXPECT_NEAR(gain(), 0.005f, 1e-6f) << "Master cascades into SFX";

    source->SetMute(true);
    const double before = source->PlaybackTime();
    Frames(1);
    EXPECT_EQ(gain(), 0.0f);
    EXPECT_GT(source->PlaybackTime(), before) << "muted voices keep time";

    source->SetMute(false);
    LogCapture log;
    source->SetOutputGroup("Voices");
    Frames(3);
    // Only Master's factor of 0.1 is left, since the SFX group no longer applies. Three frames
    // run, yet the unknown group is logged once.
    EXPECT_NEAR(gain(), 0.05f, 1e-6f) << "an unknown group plays through Master";
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.ContainsError("Voices"));
}

TEST_F(AudioSourceTest, PositionAndSpatialSettingsReachTheBackend) {
    AudioSource* source = MakeSource("emitter", Silent("clip", 10.0));
    source->Owner().Transform().SetPosition({1.0f, 2.0f, 3.0f});
    source->SetSpatialBlend(1.0f);
    source->SetMinDistance(2.0f);
    source->SetMaxDistance(20.0f);
    source->Play();
    Frames(1);
    const AudioVoiceParams& p = silent->Voices().begin()->second.params;
    EXPECT_TRUE(p.spatial);
    EXPECT_EQ(p.position, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(p.minDistance, 2.0f);
    EXPECT_EQ(p.maxDistance, 20.0f);

    source->Owner().Transform().SetPosition({-4.0f, 0.0f, 0.0f});
    source->SetSpatialBlend(0.4f);
    // There is no second Play: changes made during playback must reach the running voice with the
    // next frame.
    Frames(1);
    EXPECT_EQ(silent->Voices().begin()->second.params.position, Vec3(-4.0f, 0.0f, 0.0f));
    EXPECT_FALSE(silent->Voices().begin()->second.params.spatial) << "below a blend of 0.5 it is plain stereo";
}

TEST_F(AudioSourceTest, SetPlaybackTimeSeeks) {
    AudioSource* source = MakeSource("emitter", Silent("clip", 1.0));
    source->Play();
    source->SetPlaybackTime(0.5);
    Frames(1);
    EXPECT_DOUBLE_EQ(silent->Voices().begin()->second.startOffset, 0.5);
    // The seek skips 30 of the clip's 60 frames and one more has run, which leaves 29.
    EXPECT_EQ(FramesUntilStopped(*source), 29);

    source->SetPlaybackTime(0.2);  // not playing: nothing to move
    // A stopped source reports 0, not the 0.2 just asked for.
    EXPECT_EQ(source->PlaybackTime(), 0.0);
}

TEST_F(AudioSourceTest, AudioPlaysInRealTimeButHoldsWhileTheApplicationIsPaused) {
    AudioSource* source = MakeSource("emitter", Silent("clip", 0.5));
    runtime.Time().SetTimeScale(0.0f);
    source->Play();
    EXPECT_EQ(FramesUntilStopped(*source), 30) << "a time scale of 0 does not stop audio";

    runtime.Time().SetTimeScale(1.0f);
    source->Play();
    Frames(10);
    runtime.SetBackgroundReason(engine::Runtime::BackgroundReason::FocusLost, true);
    // No frame has run since the focus was lost, so the voice must be held by the change itself.
    EXPECT_TRUE(silent->Voices().begin()->second.paused);
    const double held = source->PlaybackTime();
    // Far longer than the 20 frames the clip has left, so time leaking through the pause would end
    // it.
    Frames(100);
    EXPECT_DOUBLE_EQ(source->PlaybackTime(), held);
    runtime.SetBackgroundReason(engine::Runtime::BackgroundReason::FocusLost, false);
    EXPECT_FALSE(silent->Voices().begin()->second.paused);
    EXPECT_EQ(FramesUntilStopped(*source), 20);
}

// Switches play-on-awake off in its own Awake, as a click-sound component does.
class PlayOnAwakeSilencer : public Component {
protected:
    // Uses the source without a null check, so it must sit on an object that already has one.
    void Awake() override { GetComponent<AudioSource>()->SetPlayOnAwake(false); }
};

TEST_F(AudioSourceTest, PlayOnAwakePlaysInTheFrameItBecameLive) {
    SceneObject* a = runtime.CreateObject("music");
    AudioSource* music = a->AddComponent<AudioSource>();
    music->SetClip(Silent("menu", 2.0));
    // Playback waits for the frame, which is why a clip set after AddComponent is still picked up.
    EXPECT_FALSE(music->IsPlaying());
    Frames(1);
    EXPECT_TRUE(music->IsPlaying());

    SceneObject* b = runtime.CreateObject("button");
    AudioSource* click = b->AddComponent<AudioSource>();
    click->SetClip(Silent("click", 0.1));
    // Added after the source, so the start must be decided only once the Awake of every component
    // on the object has run.
    b->AddComponent<PlayOnAwakeSilencer>();
    Frames(1);
    EXPECT_FALSE(click->IsPlaying()) << "a companion's Awake can still switch it off";

    SceneObject* c = runtime.CreateObject("no clip");
    AudioSource* empty = c->AddComponent<AudioSource>();
    Frames(1);
    EXPECT_FALSE(empty->IsPlaying());
}

TEST_F(AudioSourceTest, MisuseIsLoggedAndIgnored) {
    AudioSource* source = MakeSource("emitter", Silent("clip", 1.0));
    source->SetEnabled(false);
    LogCapture log;
    source->Play();
    source->PlayOneShot(Silent("shot", 1.0));
    EXPECT_FALSE(source->IsPlaying());
    // One line for each refused call, Play and PlayOneShot.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.ContainsError("emitter"));

    source->SetEnabled(true);
    log.Clear();
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(log.ContainsError("without a clip"));
    source->SetClip(nullptr);
    source->Play();  // no clip: nothing to play, nothing to report
    EXPECT_FALSE(source->IsPlaying());
    Frames(1);
}

TEST_F(AudioSourceTest, SettingsAreClamped) {
    AudioSource* source = MakeSource("emitter");
    source->SetVolume(2.0f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->Volume(), 0.0f);
    // A negative pitch is held at 0, so clips are not played backwards.
    source->SetPitch(-1.0f);
    EXPECT_EQ(source->Pitch(), 0.0f);
    source->SetSpatialBlend(7.0f);
    EXPECT_EQ(source->SpatialBlend(), 1.0f);
}

// Uses a bare runtime, because the rig would add an audio system of its own.
TEST(AudioSystemSetup, AComponentAddsASilentSystemWhenThereIsNone) {
    Runtime runtime;
    LogCapture log;
    SceneObject* object = runtime.CreateObject("emitter");
    AudioSource* source = object->AddComponent<AudioSource>();
    object->AddComponent<AudioListener>();
    ASSERT_NE(runtime.GetModule<AudioSystem>(), nullptr);
    // Two audio components are added but the message comes once: the listener finds the system
    // that the source brought in.
    EXPECT_EQ(log.Count("Audio: no audio system set up; adding one with the silent backend"), 1);
    EXPECT_STREQ(runtime.GetModule<AudioSystem>()->Backend().Name(), "silent");
    source->SetClip(Silent("clip", 0.1));
    source->Play();
    for (int i = 0; i < 6; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace engine
