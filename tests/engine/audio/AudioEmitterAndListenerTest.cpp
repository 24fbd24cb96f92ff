/*
 * Checks sounds started at a point in the world and the choice of the listener that hears. Both go
 * through the rig's runtime: a test changes objects, steps frames at 60 a second, and reads the
 * voices and listener pose that the silent backend received. Emitter tests compare object and
 * voice counts before and after to show that nothing is left behind. Listener tests add, disable
 * and destroy listeners and check which one supplies the pose.
 */
#include "AudioRig.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using test::AudioRig;
using test::Silent;

class PlayClipAtPointTest : public AudioRig {};

TEST_F(PlayClipAtPointTest, TemporaryEmitterPlaysOnceThenDestroysItself) {
    // Counts are compared with this start value, so the test does not depend on how many objects
    // the rig already has.
    const size_t objectsBefore = runtime.ObjectCount();
    SceneObject* emitter = AudioSource::PlayClipAtPoint(runtime, Silent("thud", 0.5), {3.0f, 0.0f, -2.0f}, 0.7f);
    ASSERT_NE(emitter, nullptr);
    // Lets the test ask whether the object still exists; the plain pointer must not be used once
    // the emitter has destroyed itself.
    Ref<SceneObject> ref(emitter);
    EXPECT_EQ(runtime.ObjectCount(), objectsBefore + 1);
    EXPECT_EQ(emitter->Transform().Position(), Vec3(3.0f, 0.0f, -2.0f));
    AudioSource* source = emitter->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(source->Loop());

    Frames(1);
    ASSERT_EQ(silent->Voices().size(), 1u);
    const AudioVoiceParams& p = silent->Voices().begin()->second.params;
    EXPECT_TRUE(p.spatial);
    EXPECT_EQ(p.position, Vec3(3.0f, 0.0f, -2.0f));
    EXPECT_FLOAT_EQ(p.gain, 0.7f);

    Frames(28);
    // 1 + 28 frames are 29/60 s, one frame short of the clip's 0.5 s, so the emitter has to be
    // there still.
    EXPECT_TRUE(ref.IsAlive());
    Frames(1);  // 0.5 s: the clip ends and the object goes at the end of this frame
    EXPECT_FALSE(ref);
    EXPECT_EQ(runtime.ObjectCount(), objectsBefore);
    EXPECT_EQ(audio->TemporaryEmitterCount(), 0u);
    EXPECT_TRUE(silent->Voices().empty());
}

TEST_F(PlayClipAtPointTest, OverlappingEmittersAreIndependent) {
    const size_t objectsBefore = runtime.ObjectCount();
    AudioSource::PlayClipAtPoint(runtime, Silent("a", 0.1), {0.0f, 0.0f, 0.0f});
    AudioSource::PlayClipAtPoint(runtime, Silent("b", 0.3), {1.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(silent->Voices().size(), 2u);
    Frames(5);
    // Six frames have run, which is the whole of the 0.1 s clip; "b" lasts 0.3 s, or 18 frames,
    // and goes after the next 12.
    EXPECT_EQ(runtime.ObjectCount(), objectsBefore + 1);
    Frames(12);
    EXPECT_EQ(runtime.ObjectCount(), objectsBefore);
}

TEST_F(PlayClipAtPointTest, GroupIsOptionalAndNullClipIsAnError) {
    audio->Mixer().SetFloat("SoundVolume", -20.0f);
    AudioSource::PlayClipAtPoint(runtime, Silent("a", 1.0), {}, 1.0f);
    AudioSource::PlayClipAtPoint(runtime, Silent("b", 1.0), {}, 1.0f, "SFX");
    Frames(1);
    std::vector<float> gains;
    // The sign marks the clip: "a" is stored as positive and "b" as negative, so the order of the
    // voices does not matter. Master is at 0 dB, so "a" plays at 1.0, while "b" goes through SFX
    // at -20 dB and plays at 0.1.
    for (const auto& [id, v] : silent->Voices()) gains.push_back(v.clip->Name() == "a" ? v.params.gain : -v.params.gain);
    ASSERT_EQ(gains.size(), 2u);
    for (float g : gains) EXPECT_NEAR(std::abs(g), g > 0 ? 1.0f : 0.1f, 1e-5f) << "Master unless a group is given";

    LogCapture log;
    const size_t objects = runtime.ObjectCount();
    // The refusal comes before an object is made, so the count stays the same.
    EXPECT_EQ(AudioSource::PlayClipAtPoint(runtime, nullptr, {}), nullptr);
    EXPECT_TRUE(log.ContainsError("without a clip"));
    EXPECT_EQ(runtime.ObjectCount(), objects);
}

TEST_F(PlayClipAtPointTest, EmitterDestroyedEarlyIsForgotten) {
    SceneObject* emitter = AudioSource::PlayClipAtPoint(runtime, Silent("long", 10.0), {});
    Frames(1);
    // Destroyed long before the ten-second clip could end, so the system has to drop its record
    // and the voice without the usual end of play.
    runtime.Destroy(emitter);
    Frames(2);
    EXPECT_EQ(audio->TemporaryEmitterCount(), 0u);
    EXPECT_TRUE(silent->Voices().empty());
}

class AudioListenerTest : public AudioRig {};

TEST_F(AudioListenerTest, NoListenerMeansNothingIsHeard) {
    // The source is playing, which shows that a missing listener is reported as such and does not
    // come from an idle system.
    MakeSource("emitter", Silent("clip", 1.0))->Play();
    Frames(1);
    EXPECT_EQ(audio->ActiveListener(), nullptr);
    EXPECT_FALSE(silent->Listener().present);
}

TEST_F(AudioListenerTest, TheLastLiveListenerHearsAndThePreviousTakesOver) {
    SceneObject* menuCamera = runtime.CreateObject("menu camera");
    menuCamera->Transform().SetPosition({0.0f, 1.0f, 0.0f});
    AudioListener* menu = menuCamera->AddComponent<AudioListener>();
    Frames(1);
    EXPECT_TRUE(menu->IsActiveListener());
    EXPECT_TRUE(silent->Listener().present);
    EXPECT_EQ(silent->Listener().position, Vec3(0.0f, 1.0f, 0.0f));

    SceneObject* playerCamera = runtime.CreateObject("player camera");
    playerCamera->Transform().SetPosition({5.0f, 1.6f, 2.0f});
    playerCamera->Transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing +X
    // Added while the menu's listener is still live; the newer one takes over without the older
    // being switched off.
    AudioListener* player = playerCamera->AddComponent<AudioListener>();
    Frames(1);
    EXPECT_TRUE(player->IsActiveListener());
    EXPECT_FALSE(menu->IsActiveListener());
    EXPECT_EQ(silent->Listener().position, Vec3(5.0f, 1.6f, 2.0f));
    EXPECT_TRUE(math::Approximately(silent->Listener().forward, Vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(math::Approximately(silent->Listener().up, Vec3(0.0f, 1.0f, 0.0f)));

    playerCamera->Transform().SetPosition({6.0f, 1.6f, 2.0f});
    Frames(1);
    EXPECT_EQ(silent->Listener().position, Vec3(6.0f, 1.6f, 2.0f)) << "the pose follows every frame";

    // Disabling is enough to hand over to the earlier listener, and its own position is sent
    // again.
    player->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(menu->IsActiveListener());
    EXPECT_EQ(silent->Listener().position, Vec3(0.0f, 1.0f, 0.0f));

    player->SetEnabled(true);  // the level's listener comes back on top
    Frames(1);
    EXPECT_TRUE(player->IsActiveListener());

    runtime.Destroy(playerCamera);
    // With one camera destroyed and the other inactive no candidate is left, so the backend has to
    // be told that no listener is present.
    menuCamera->SetActive(false);
    Frames(2);  // the destroyed listener still heard this frame; it is gone from the next
    EXPECT_EQ(audio->ActiveListener(), nullptr);
    EXPECT_FALSE(silent->Listener().present);
}

}  // namespace
}  // namespace engine
