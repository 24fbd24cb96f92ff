// The hide place's own side: the log lines, the busy window, the lid
// animation and the sounds at full volume whatever the sound setting.
#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "tests/game/world/WorldFixture.h"

using engine::Vec3;
using worldtest::kEye;
using worldtest::WorldFixture;

namespace {

const Vec3 kWardrobe{0.0f, kEye, 1.5f};

HidePlace* MakeWardrobe(WorldFixture& w) {
    HidePlace* place = w.f.MakeHidePlace("Wardrobe", kWardrobe, BodyPostureType::Standing, {0.0f, 0.0f, 2.5f},
                                         {1.0f, 0.0f, 1.0f});
    engine::SoundLibrary::Shared().Add(WorldFixture::Clip("wardrobe_in", 0.5));
    engine::SoundLibrary::Shared().Add(WorldFixture::Clip("wardrobe_out", 0.5));
    w.Set(*place, "hideSound", "wardrobe_in");
    w.Set(*place, "unhideSound", "wardrobe_out");
    return place;
}

}  // namespace

TEST(HidePlace, EnterAndLeaveThroughThePlayer) {
    WorldFixture w;
    HidePlace* place = MakeWardrobe(w);
    w.f.settings->OnChangedSoundVolume(0.2f);
    w.Build();
    engine::LogCapture log;
    w.Use(kWardrobe);
    EXPECT_EQ(log.Count("Interact with: Wardrobe"), 1);
    EXPECT_EQ(log.Count("Enter"), 1);
    EXPECT_EQ(w.f.player->HidePlace(), place);
    EXPECT_FALSE(place->CanUse());
    EXPECT_TRUE(place->InProcess());
    w.Frame();
    ASSERT_EQ(w.OneShots().size(), 1u);
    EXPECT_FLOAT_EQ(w.OneShots()[0]->Volume(), 1.0f);

    // Within the 1.5 s window a second press is ignored (only logged).
    w.f.Tap(w.f.unhideButton);
    w.Frame();
    EXPECT_EQ(log.Count("Interact with: Wardrobe"), 2);
    EXPECT_EQ(log.Count("Exit"), 0);
    EXPECT_EQ(w.f.player->HidePlace(), place);

    w.Seconds(1.5f);
    EXPECT_FALSE(place->InProcess());
    w.f.Tap(w.f.unhideButton);
    w.Frame();
    EXPECT_EQ(log.Count("Exit"), 1);
    EXPECT_EQ(w.f.player->HidePlace(), nullptr);
    EXPECT_TRUE(place->CanUse());
    EXPECT_TRUE(place->InProcess());
}

// The busy window runs in scaled time: it stands still while the game is paused.
TEST(HidePlace, BusyWindowStopsWhileTimeIsStopped) {
    WorldFixture w;
    HidePlace* place = MakeWardrobe(w);
    w.Build();
    place->Interact();
    w.f.runtime.Time().SetTimeScale(0.0f);
    w.Seconds(3.0f);
    EXPECT_TRUE(place->InProcess());
    w.f.runtime.Time().SetTimeScale(1.0f);
    w.Seconds(1.55f);
    EXPECT_FALSE(place->InProcess());
}

TEST(HidePlace, EnemyPullsFreesThePlaceAtOnce) {
    WorldFixture w;
    HidePlace* place = MakeWardrobe(w);
    w.Build();
    place->Interact();
    w.Frame();
    place->EnemyPulls();
    EXPECT_TRUE(place->CanUse());
    EXPECT_FALSE(place->InProcess());
}

// The chest's lid plays its hide clip on entry and its unhide clip on leaving.
TEST(HidePlace, LidAnimationFollowsEntryAndExit) {
    WorldFixture w;
    HidePlace* chest = MakeWardrobe(w);
    auto* lid = chest->Owner().AddComponent<engine::ClipPlayer>();
    for (const char* name : {"lid_open_close", "lid_close_open"}) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = name;
        clip->length = 0.6f;
        lid->AddClip(clip);
    }
    w.Set(*chest, "hidePlaceAnimation", worldtest::Ref("Wardrobe"));
    w.Set(*chest, "hidePlaceHideAnimationName", "lid_open_close");
    w.Set(*chest, "hidePlaceUnhideAnimationName", "lid_close_open");
    w.Build();
    chest->Interact();
    EXPECT_TRUE(lid->IsPlaying("lid_open_close"));
    w.Seconds(1.5f);
    chest->Interact();
    EXPECT_TRUE(lid->IsPlaying("lid_close_open"));
}
