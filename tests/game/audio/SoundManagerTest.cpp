// The sound manager's emitter pool: one emitter from the start, growth by
// one per overlapping sound, reuse of the first free emitter in creation
// order, emitters freeing themselves once their clip ended; the pool's own
// rules (SpawnedList, DespawnAll, no growth without AutoExpand).
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/audio/PoolMono.h"
#include "tests/game/world/WorldFixture.h"

using engine::Component;
using engine::Vec3;
using worldtest::WorldFixture;

namespace {

PooledAudioSource* Entry(const WorldFixture& w, size_t i) {
    return static_cast<PooledAudioSource*>(w.sound->Pool()->Pool().at(i));
}

}  // namespace

TEST(SoundManager, OneInactiveEmitterUnderTheManagerFromTheStart) {
    WorldFixture w;
    w.Build();
    ASSERT_NE(w.sound->Pool(), nullptr);
    ASSERT_EQ(w.sound->Pool()->Pool().size(), 1u);
    EXPECT_TRUE(w.sound->Pool()->SpawnedList().empty());
    EXPECT_EQ(Entry(w, 0)->Owner().Parent(), &w.sound->Owner());
    EXPECT_TRUE(w.sound->Pool()->AutoExpand);
}

// Two sounds in one frame: the start emitter, then a second one; both free
// themselves in the first frame after their clips end; the next sound takes
// the first emitter again.
TEST(SoundManager, TwoSoundsInOneFrameGrowThePoolAndTheNextReusesTheFirst) {
    WorldFixture w;
    w.Build();
    const auto clip = WorldFixture::Clip("thud", 0.25);
    w.sound->PlayAtPoint(clip, {1.0f, 0.0f, 0.0f});
    w.sound->PlayAtPoint(clip, {2.0f, 0.0f, 0.0f});
    ASSERT_EQ(w.sound->Pool()->Pool().size(), 2u);
    EXPECT_EQ(Entry(w, 0)->Transform().Position(), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Entry(w, 1)->Transform().Position(), Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(w.sound->Pool()->SpawnedList().size(), 2u);
    w.Frame();
    EXPECT_EQ(w.PooledPlaying(), 2);

    int frames = 0;
    while (!w.sound->Pool()->SpawnedList().empty() && frames < 60) {
        w.Frame();
        ++frames;
    }
    // 0.25 s of clip: it ends in the audio step of frame 15, the emitter frees itself in frame 16.
    EXPECT_EQ(frames, 15);
    EXPECT_FALSE(Entry(w, 0)->AutoDisable());

    w.sound->PlayAtPoint(clip, {3.0f, 0.0f, 0.0f});
    EXPECT_EQ(w.sound->Pool()->Pool().size(), 2u);
    ASSERT_EQ(w.sound->Pool()->SpawnedList().size(), 1u);
    EXPECT_EQ(w.sound->Pool()->SpawnedList()[0], Entry(w, 0));
}

// An emitter whose clip still plays is not free: sounds that overlap in
// time (not only in one frame) grow the pool too.
TEST(SoundManager, OverlappingSoundsAcrossFramesGrowThePool) {
    WorldFixture w;
    w.Build();
    w.sound->PlayAtPoint(WorldFixture::Clip("long", 1.0), Vec3(0.0f));
    w.Seconds(0.5f);
    w.sound->PlayAtPoint(WorldFixture::Clip("short", 0.1), Vec3(0.0f));
    EXPECT_EQ(w.sound->Pool()->Pool().size(), 2u);
    w.Seconds(0.3f);
    const auto spawned = w.sound->Pool()->SpawnedList();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], Entry(w, 0));
}

TEST(SoundManager, DespawnAllStopsPlayingEmittersAtOnce) {
    WorldFixture w;
    w.Build();
    w.sound->PlayAtPoint(WorldFixture::Clip("a", 1.0), Vec3(0.0f));
    w.sound->PlayAtPoint(WorldFixture::Clip("b", 1.0), Vec3(0.0f));
    w.Frame();
    ASSERT_EQ(w.PooledPlaying(), 2);
    w.sound->Pool()->DespawnAll();
    EXPECT_TRUE(w.sound->Pool()->SpawnedList().empty());
    EXPECT_FALSE(Entry(w, 0)->Source()->IsPlaying());
    EXPECT_FALSE(Entry(w, 1)->Source()->IsPlaying());
    // Free again: the next sound reuses the first.
    w.sound->PlayAtPoint(WorldFixture::Clip("c", 1.0), Vec3(0.0f));
    EXPECT_EQ(w.sound->Pool()->SpawnedList().at(0), Entry(w, 0));
    EXPECT_EQ(w.sound->Pool()->Pool().size(), 2u);
}

TEST(SoundManager, PlayFXUsesTheEffectsSource) {
    WorldFixture w;
    engine::SceneObject* fx = w.Object("FX");
    auto* source = fx->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    w.Set(*w.sound, "_soundSource", worldtest::Ref("FX"));
    w.Build();
    w.sound->PlayFX(WorldFixture::Clip("click", 0.2));
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(w.sound->Pool()->SpawnedList().empty());
}

// The pool itself: explicit entries, SpawnedList in creation order, a fixed
// pool returning none when all are in use, positioned spawns.
TEST(PoolBase, SpawnsInCreationOrderAndGrowsOnlyWhenAllowed) {
    WorldFixture w;
    engine::SceneObject* container = w.Object("Container");
    w.Build();
    PoolBase<PooledAudioSource> pool(*w.emitterTemplate->GetComponent<PooledAudioSource>(), 2,
                                     &container->Transform());
    ASSERT_EQ(pool.Pool().size(), 2u);
    EXPECT_EQ(pool.Container(), &container->Transform());
    EXPECT_EQ(pool.Prefab(), w.emitterTemplate->GetComponent<PooledAudioSource>());
    for (Component* c : pool.Pool()) {
        EXPECT_FALSE(c->Owner().ActiveSelf());
        EXPECT_EQ(c->Owner().Parent(), container);
    }
    PooledAudioSource* second = static_cast<PooledAudioSource*>(pool.Pool()[1]);
    second->Owner().SetActive(true);
    EXPECT_EQ(pool.SpawnedList(), std::vector<Component*>{second});

    PooledAudioSource* first = pool.Spawn(Vec3(4.0f, 0.0f, 0.0f), true);
    EXPECT_EQ(first, pool.Pool()[0]);
    EXPECT_EQ(first->Transform().Position(), Vec3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(pool.SpawnedList(), (std::vector<Component*>{first, second}));

    pool.AutoExpand = false;
    EXPECT_EQ(pool.Spawn(true), nullptr);
    EXPECT_EQ(pool.Pool().size(), 2u);
    pool.AutoExpand = true;
    PooledAudioSource* third = pool.Spawn(false);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->Owner().ActiveSelf());  // created inactive as asked
    EXPECT_EQ(pool.Pool().size(), 3u);
    pool.DespawnAll();
    EXPECT_TRUE(pool.SpawnedList().empty());
}

// The template lives in a scene: once it is gone, a spawn that finds nothing
// free returns none instead of copying freed memory.
TEST(PoolBase, ATemplateThatIsGoneMakesNoMoreCopies) {
    WorldFixture w;
    w.Build();
    PoolBase<PooledAudioSource> pool(*w.emitterTemplate->GetComponent<PooledAudioSource>(), 1);
    ASSERT_NE(pool.Spawn(true), nullptr);  // the one copy, now in use
    w.f.runtime.Destroy(w.emitterTemplate);
    w.Frame();
    EXPECT_EQ(pool.Prefab(), nullptr);
    EXPECT_EQ(pool.Spawn(true), nullptr);
    EXPECT_EQ(pool.Pool().size(), 1u);
}

TEST(PoolMono, SameSpawnRulesWithoutThePoolView) {
    WorldFixture w;
    w.Build();
    PoolMono<PooledAudioSource> pool(*w.emitterTemplate->GetComponent<PooledAudioSource>(), 1);
    EXPECT_EQ(pool.Container(), nullptr);
    PooledAudioSource* a = pool.Spawn(true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Owner().Parent(), nullptr);
    pool.SetAutoExpand(false);
    EXPECT_EQ(pool.Spawn(true), nullptr);
    pool.DespawnAll();
    EXPECT_EQ(pool.Spawn(true), a);
    EXPECT_EQ(pool.Count(), 1);
}
