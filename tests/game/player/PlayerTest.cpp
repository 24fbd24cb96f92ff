// The player's per-frame interaction: the probe, what the HUD is told, the
// interact latch and the dispatch by kind; crouching, hiding and the catch.
#include <gtest/gtest.h>

#include <utility>

#include "tests/game/fixtures/PlayerFixture.h"

using engine::Vec2;
using engine::Vec3;
using gametest::CountingInteractable;
using gametest::PlayerFixture;

namespace {

// Targets are placed at this height so that the player's starting view, level and along +z, meets
// them without a LookAt. Objects at negative z lie behind him and need one.
constexpr float kEye = 1.6f;

// Everything AbilityToInteractChangedEvent says while it exists.
struct AbilityLog {
    // Declared before the subscription on purpose: members are built in order and destroyed in
    // reverse, so the vector exists whenever the callback can run.
    std::vector<std::pair<bool, std::string>> calls;
    // The callback captures this, so a log has to stay where it was created; a copy or a move
    // would leave it writing into the old object.
    engine::Subscription s = Player::AbilityToInteractChangedEvent.Subscribe(
        [this](bool can, const std::string& label) { calls.emplace_back(can, label); });
};

// Keeps the recorded order and turns each event whose name begins with "item_" into name:first
// parameter, for example "item_picked_up:MainDoorKey". Such an event must carry a string as its
// first parameter; otherwise at() or std::get throws and the test fails.
std::vector<std::string> ItemEvents(const PlayerFixture& f) {
    std::vector<std::string> out;
    for (const auto& e : f.AnalyticsEvents())
        if (e.name.rfind("item_", 0) == 0) out.push_back(e.name + ":" + std::get<std::string>(e.parameters.at(0).GetValue()));
    return out;
}

}  // namespace

// The log is opened after Build and before the frame, so it catches the whole sequence of one
// probe: first a reset with an empty label, then the hit. A listener therefore sees false even in
// a frame that ends with something aimed at.
TEST(PlayerProbe, AimedInteractableRaisesFalseThenTrueWithItsLabel) {
    PlayerFixture f(false);
    f.Interactable("Door", {0.0f, kEye, 1.5f});
    f.Build();
    AbilityLog log;
    f.Frame();
    const std::vector<std::pair<bool, std::string>> expected{{false, ""}, {true, "Door"}};
    EXPECT_EQ(log.calls, expected);
    EXPECT_TRUE(f.interactButton->GetComponent<engine::Image>()->Enabled());
    EXPECT_TRUE(f.interactText->Owner().ActiveSelf());
    EXPECT_EQ(f.interactText->text, "Door");
}

// Only the first hit counts; what sits on layers outside the mask is not seen.
struct OcclusionCase {
    // Also becomes the suffix of the generated test name, so it must be unique in the list and
    // made of letters and digits.
    const char* name;
    int blockerLayer;  // -1: no blocker
    float distance;    // of the interactable
    bool aimed;
};

class PlayerProbeOcclusion : public ::testing::TestWithParam<OcclusionCase> {};

TEST_P(PlayerProbeOcclusion, FirstHitDecides) {
    const OcclusionCase& c = GetParam();
    PlayerFixture f(false);
    CountingInteractable* door = f.Interactable("Door", {0.0f, kEye, c.distance});
    // The box is 0.1 thick around z = 0.9, so it fills 0.85 to 0.95 and stands between the eye and
    // a door at 1.5. The test for >= 0 lets -1 mean that no box is made.
    if (c.blockerLayer >= 0) f.Box("Blocker", {0.0f, kEye, 0.9f}, {1.0f, 1.0f, 0.1f}, c.blockerLayer);
    f.Build();
    AbilityLog log;
    f.Frame();
    // An aimed frame gives two calls, false and then true; a frame without a hit gives the false
    // alone.
    EXPECT_EQ(log.calls.size(), c.aimed ? 2u : 1u);
    EXPECT_EQ(f.interactButton->GetComponent<engine::Image>()->Enabled(), c.aimed);
    // Interact does nothing when nothing is aimed at; the press stays pending.
    f.inputs->OnInteractInput();
    f.Frame();
    EXPECT_EQ(door->interactions, c.aimed ? 1 : 0);
}

// The wall on the Default layer shows that the probe stops at things that are not interactable.
// PlayerIgnore is the layer an opened handler moves to, so its case proves that a used lock no
// longer hides what is behind it. The last case needs no blocker: the door is met at 1.5 and
// missed at 2.5.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerProbeOcclusion,
                         ::testing::Values(OcclusionCase{"Clear", -1, 1.5f, true},
                                           OcclusionCase{"WallInFront", Layers::Default, 1.5f, false},
                                           OcclusionCase{"HandLayerIgnored", Layers::Hand, 1.5f, true},
                                           OcclusionCase{"UsedHandlerLayerIgnored", Layers::PlayerIgnore, 1.5f, true},
                                           OcclusionCase{"OutOfReach", -1, 2.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A press made while nothing is aimed at fires in the first frame something is.
TEST(PlayerProbe, InteractPressIsLatchedUntilSomethingIsAimedAt) {
    PlayerFixture f(false);
    CountingInteractable* door = f.Interactable("Door", {0.0f, kEye, 1.5f});
    f.Build();
    f.LookAt({0.0f, 0.0f, -1.0f});  // away: nothing in reach
    f.Frame();
    f.inputs->OnInteractInput();
    f.inputs->OnInteractInput();  // several presses count as one
    // Five frames with the press pending show that it neither fires nor expires while the probe
    // finds nothing.
    f.Frame(5);
    EXPECT_EQ(door->interactions, 0);
    f.LookAt({0.0f, kEye, 1.5f});
    f.Frame();
    EXPECT_EQ(door->interactions, 1);
    // Guards against presses being queued: if both had been stored, the second would fire here and
    // the count would reach 2.
    f.Frame(3);
    EXPECT_EQ(door->interactions, 1);
}

// Enters through the on-screen button rather than OnInteractInput, so it also covers the wiring
// from the button to the input reader.
TEST(PlayerProbe, InteractButtonTapActsOnTheAimedObject) {
    PlayerFixture f(false);
    CountingInteractable* door = f.Interactable("Door", {0.0f, kEye, 1.5f});
    f.Build();
    f.Tap(f.interactButton);  // the button is shown since the first frame
    f.Frame();
    EXPECT_EQ(door->interactions, 1);
}

// Whether something is aimed at is carried by the bool, not by the label being non-empty. Code
// that tested the text instead would hide the button here.
TEST(PlayerProbe, InteractableWithEmptyLabelStillCounts) {
    PlayerFixture f(false);
    f.Interactable("Door", {0.0f, kEye, 1.5f})->label = "";
    f.Build();
    AbilityLog log;
    f.Frame();
    // Has to be an ASSERT, because the next line indexes the second call and would read past the
    // end if it were absent.
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_TRUE(log.calls[1].first);
    EXPECT_TRUE(f.interactButton->GetComponent<engine::Image>()->Enabled());
    EXPECT_EQ(f.interactText->text, "");
}

// Follows one pick-up through all it touches: the inventory slot, the parent in the scene, the
// event, the analytics record and the drop button.
TEST(PlayerDispatch, ItemGoesIntoTheHandAndIsLogged) {
    PlayerFixture f(false);
    Item* key = f.MakeItem("Key", ItemID::MainDoorKey, {0.0f, kEye, 1.2f});
    f.Build();
    std::vector<bool> picked;
    engine::Subscription s = Inventory::ItemPickedUpEvent.Subscribe([&](bool up) { picked.push_back(up); });
    f.inputs->OnInteractInput();
    f.Frame();
    EXPECT_EQ(f.inventory->Item(), key);
    EXPECT_EQ(key->Owner().Parent(), &f.hand->Owner());
    EXPECT_EQ(picked, std::vector<bool>{true});
    EXPECT_EQ(ItemEvents(f), std::vector<std::string>{"item_picked_up:MainDoorKey"});
    EXPECT_TRUE(f.dropButton->GetComponent<engine::Image>()->Enabled());
}

// Picking up while holding: the held item is thrown first (false), then the
// new one comes (true); only the pick-up is logged.
TEST(PlayerDispatch, PickUpWhileHoldingDropsFirst) {
    PlayerFixture f(false);
    Item* wrench = f.MakeItem("Spanner", ItemID::Spanner, {0.0f, kEye, 1.2f});
    // Lies behind the player, so the first press can reach the spanner alone and the key has to
    // wait for the turn.
    Item* key = f.MakeItem("Key", ItemID::ShedKey, {0.0f, kEye, -1.2f});
    f.Build();
    f.inputs->OnInteractInput();
    f.Frame(15);
    ASSERT_EQ(f.inventory->Item(), wrench);
    f.LookAt({0.0f, kEye, -1.2f});
    // Listening starts after the first pick-up, so the vector holds just the swap. ItemEvents
    // reads the records of the whole test, which is why both pick-ups appear there.
    std::vector<bool> picked;
    engine::Subscription s = Inventory::ItemPickedUpEvent.Subscribe([&](bool up) { picked.push_back(up); });
    f.inputs->OnInteractInput();
    f.Frame();
    EXPECT_EQ(picked, (std::vector<bool>{false, true}));
    EXPECT_EQ(f.inventory->Item(), key);
    // A thrown item belongs to no parent; if it stayed under the hand it would go on moving with
    // the player.
    EXPECT_EQ(wrench->Owner().Parent(), nullptr);
    EXPECT_EQ(ItemEvents(f), (std::vector<std::string>{"item_picked_up:Spanner", "item_picked_up:ShedKey"}));
    EXPECT_TRUE(f.dropButton->GetComponent<engine::Image>()->Enabled());
}

// Dispatch by kind: a plain interactable is called once and the inventory is not touched, unlike
// an item, which would force a drop first.
TEST(PlayerDispatch, OtherInteractablesLeaveTheHeldItemInHand) {
    PlayerFixture f(false);
    Item* key = f.MakeItem("Key", ItemID::ShedKey, {0.0f, kEye, 1.2f});
    CountingInteractable* door = f.Interactable("Door", {0.0f, kEye, -1.5f});
    f.Build();
    f.inputs->OnInteractInput();
    f.Frame();
    f.LookAt({0.0f, kEye, -1.5f});
    f.inputs->OnInteractInput();
    f.Frame();
    EXPECT_EQ(door->interactions, 1);
    EXPECT_EQ(f.inventory->Item(), key);
}

// A handler gets TryUse with the held item; whether the item goes is its flag.
struct HandlerCase {
    const char* name;
    // Empty means that the handler opens with anything, including an empty hand.
    ItemID needs;
    ItemID held;  // Soon: empty hand
    // Takes effect only when the handler opens: the wrong-item case sets it too and still keeps
    // its item.
    bool removeAfterOpen;
    bool opens;
    // Stays false for an empty hand, even when the lock opens, since there is nothing to destroy.
    bool itemDestroyed;
};

class PlayerHandlerDispatch : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(PlayerHandlerDispatch, TryUseWithTheHeldItem) {
    const HandlerCase& c = GetParam();
    PlayerFixture f(false);
    ItemHandler* lock = f.MakeHandler("Padlock", c.needs, {0.0f, kEye, 1.5f}, c.removeAfterOpen);
    Item* held = c.held == ItemID::Soon ? nullptr : f.MakeItem("Held", c.held, {0.0f, kEye, -1.2f});
    // The raw pointer dangles once the item has been deleted. The Ref turns false instead, so it
    // can be asked after the frame; held itself is from then on compared but not dereferenced.
    engine::Ref<Item> heldRef(held);
    f.Build();
    // The item waits behind the player: turn to it, pick it up, then turn back to the lock, so
    // that the next press is the one that reaches the handler.
    if (held) {
        f.LookAt({0.0f, kEye, -1.2f});
        f.inputs->OnInteractInput();
        f.Frame(15);
        ASSERT_EQ(f.inventory->Item(), held);
        f.LookAt({0.0f, kEye, 1.5f});
    }
    f.inputs->OnInteractInput();
    f.Frame();
    EXPECT_EQ(!lock->IsLocked(), c.opens);
    // Opening takes the handler off the Interact layer, so later probes pass through it and it
    // can't be used a second time.
    EXPECT_EQ(lock->Owner().Layer(), c.opens ? Layers::PlayerIgnore : Layers::Interact);
    // A refused item (or an empty hand) shows the handler's lock hint.
    EXPECT_EQ(f.lockInfoText->text, c.opens ? "" : "Padlock is locked");
    EXPECT_EQ(lock->GetLabel(), c.opens ? "" : "Padlock");
    if (held) {
        EXPECT_EQ(f.inventory->Item() == nullptr, c.itemDestroyed);
        EXPECT_EQ(!heldRef, c.itemDestroyed);  // deleted at the end of the frame
        const std::vector<std::string> events = ItemEvents(f);
        // back() is valid because the pick-up above has already logged an event. If the item was
        // kept, that pick-up is still the last entry and the comparison is false.
        EXPECT_EQ(events.back() == "item_destroyed:" + ItemIDName(c.held), c.itemDestroyed);
    }
}

// RightToolKept and RightKey differ in the remove flag, not in the match. The last two cases share
// a lock that needs nothing: an empty hand opens it at no cost, while a held brick is used up
// although it was not asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerHandlerDispatch,
    ::testing::Values(HandlerCase{"RightKey", ItemID::MainDoorKey, ItemID::MainDoorKey, true, true, true},
                      HandlerCase{"RightToolKept", ItemID::Hammer, ItemID::Hammer, false, true, false},
                      HandlerCase{"WrongItem", ItemID::MainDoorKey, ItemID::ShedKey, true, false, false},
                      HandlerCase{"EmptyHand", ItemID::MainDoorKey, ItemID::Soon, true, false, false},
                      HandlerCase{"NeedsNothingEmptyHand", ItemID::Empty, ItemID::Soon, true, true, false},
                      HandlerCase{"NeedsNothingTakesHeldItem", ItemID::Empty, ItemID::Brick, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The throw follows the camera's pitch, not the body's facing.
TEST(PlayerDispatch, DropThrowsWhereTheCameraLooks) {
    PlayerFixture f(false);
    f.MakeItem("Brick", ItemID::Brick, {0.0f, kEye, 1.2f});
    f.Build();
    f.inputs->OnInteractInput();
    f.Frame(15);
    ASSERT_NE(f.inventory->Item(), nullptr);
    // Fetched before the drop, since the inventory slot is empty afterwards and the velocity must
    // still be read from the body.
    Item* brick = f.inventory->Item();
    f.Drag({0.0f, -400.0f});  // look down 60 degrees
    ASSERT_NEAR(f.fps->Pitch(), 60.0f, 1e-3f);
    f.Tap(f.dropButton);
    f.Frame(2);
    EXPECT_EQ(f.inventory->Item(), nullptr);
    const Vec3 v = brick->GetComponent<engine::Rigidbody>()->Velocity();
    EXPECT_LT(v.y, -3.0f);  // 4 x sin(60) downwards, plus a little gravity
    // The forward part is 4 x cos(60) = 2, so 1.5 leaves some room. A throw along the body's
    // facing would be level and would fail the downward check above.
    EXPECT_GT(v.z, 1.5f);
    EXPECT_EQ(ItemEvents(f), std::vector<std::string>{"item_picked_up:Brick"});  // a drop is not logged
    EXPECT_FALSE(f.dropButton->GetComponent<engine::Image>()->Enabled());
}

// Standing close to a panel (a cupboard's front, a door) the hand reaches
// past it: the item is let go on the player's side, where he can take it
// again, not behind the panel. Nothing in the way: it leaves from the hand.
TEST(PlayerDispatch, DropNeverLeavesTheItemBehindWhatIsInFront) {
    for (const bool panel : {true, false}) {
        SCOPED_TRACE(panel ? "a panel between the eye and the hand" : "nothing in the way");
        PlayerFixture f(false);
        f.MakeItem("Brick", ItemID::Brick, {0.0f, kEye, 1.2f});
        f.Build();
        f.inputs->OnInteractInput();
        f.Frame(15);
        Item* brick = f.inventory->Item();
        ASSERT_NE(brick, nullptr);
        const float handZ = f.hand->Position().z;
        ASSERT_GT(handZ, 0.5f);
        if (panel) f.Box("CupboardFront", {0.0f, 1.0f, 0.45f}, {2.0f, 2.0f, 0.06f});
        f.Build();
        f.Frame();
        f.Tap(f.dropButton);
        f.Frame(90);
        ASSERT_EQ(f.inventory->Item(), nullptr);
        const float z = brick->Transform().Position().z;
        if (panel) {
            EXPECT_LT(z, 0.42f) << "the brick went through to the far side";
        } else {
            EXPECT_GT(z, handZ) << "thrown forward from the hand";
        }
    }
}

TEST(PlayerCrouch, RefusedWhileAirborneOrHidden) {
    // Each situation gets a fresh fixture, so the state of one can't leak into the other.
    for (const char* situation : {"airborne", "hidden"}) {
        SCOPED_TRACE(situation);
        PlayerFixture f(false);
        HidePlace* wardrobe = f.MakeHidePlace("Wardrobe", {0.0f, kEye, 1.5f}, BodyPostureType::Standing,
                                              {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        f.Build();
        if (std::string(situation) == "airborne") {
            f.playerObject->Transform().SetPosition({0.0f, 5.0f, 0.0f});
            // One frame is needed for the grounded state to follow the new position.
            f.Frame();
            ASSERT_FALSE(f.player->IsGrounded());
        } else {
            wardrobe->Interact();
            // 40 frames are about 0.67 s at 60 frames a second, longer than the half-second move
            // into the place.
            f.Frame(40);
            ASSERT_EQ(f.player->HidePlace(), wardrobe);
        }
        int crouched = 0;
        engine::Subscription s = Player::CrouchedEvent.Subscribe([&] { ++crouched; });
        f.player->SetCrouch();
        EXPECT_EQ(crouched, 0);
        EXPECT_FALSE(f.player->IsCrouch());
        // The height is checked as well as the flag, so a refusal that had already shrunk the
        // controller would be noticed.
        EXPECT_FLOAT_EQ(f.controller->height, 2.0f);
    }
}

TEST(PlayerHide, EnterTweensToThePlaceAndLeaveIsImmediate) {
    PlayerFixture f(false);
    // The first vector is where the place stands, the next where the player hides and the last
    // where he comes out. They differ clearly, so the position tells which step has run.
    HidePlace* wardrobe = f.MakeHidePlace("Wardrobe", {0.0f, kEye, 1.5f}, BodyPostureType::Standing,
                                          {2.0f, 0.0f, 3.0f}, {-2.0f, 0.0f, 1.0f});
    f.Build();
    HidePlace* entered = nullptr;
    engine::Subscription s = Player::EnteredHidePlaceEvent.Subscribe([&](HidePlace* p) { entered = p; });
    f.Tap(f.interactButton);
    f.Frame();
    EXPECT_EQ(entered, wardrobe);
    EXPECT_TRUE(f.player->IsMovementLocked());
    EXPECT_TRUE(f.unhideButton->GetComponent<engine::Image>()->Enabled());
    f.Frame(14);  // a quarter second: half way
    // The bounds are wide because just being under way matters here: a jump would give 0 or 2, and
    // the exact value depends on the easing.
    EXPECT_GT(f.playerObject->Transform().Position().x, 0.3f);
    EXPECT_LT(f.playerObject->Transform().Position().x, 1.9f);
    // Together with the 15 frames before, this makes 35, about 0.58 s, so the half-second tween
    // has ended.
    f.Frame(20);
    EXPECT_NEAR(glm::distance(f.playerObject->Transform().Position(), Vec3(2.0f, 0.0f, 3.0f)), 0.0f, 1e-3f);
    // Walking is locked while hidden; look goes on.
    f.Drag({0.0f, -100.0f});
    f.HoldJoystick({0.0f, 1.0f});
    f.Frame(10);
    EXPECT_NEAR(glm::distance(f.playerObject->Transform().Position(), Vec3(2.0f, 0.0f, 3.0f)), 0.0f, 1e-3f);
    // The drag gives 0.15 degrees per unit: 100 units make 15 degrees, just as 400 make 60 in the
    // drop test.
    EXPECT_NEAR(f.fps->Pitch(), 15.0f, 1e-3f);
    f.ReleaseJoystick();
    f.Frame(60);  // the place's 1.5 s lock is over

    int exited = 0;
    engine::Subscription e = Player::ExitedHidePlaceEvent.Subscribe([&] {
        ++exited;
        // Listeners may ask which place is being left, so the player must clear it after raising
        // the event, not before.
        EXPECT_EQ(f.player->HidePlace(), wardrobe);  // still named while raised
    });
    f.Tap(f.unhideButton);
    // A single frame is enough because leaving has no tween.
    f.Frame();
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(f.player->HidePlace(), nullptr);
    EXPECT_FALSE(f.player->IsMovementLocked());
    EXPECT_NEAR(f.playerObject->Transform().Position().x, -2.0f, 0.05f);
    EXPECT_FALSE(f.unhideButton->GetComponent<engine::Image>()->Enabled());
    EXPECT_TRUE(wardrobe->CanUse());
}

// A sitting place crouches the player; leaving it under a low ceiling leaves
// him crouched outside.
TEST(PlayerHide, SittingPlaceUnderLowCeilingLeavesPlayerCrouched) {
    for (bool lowCeiling : {false, true}) {
        SCOPED_TRACE(lowCeiling ? "low ceiling" : "open");
        PlayerFixture f(false);
        HidePlace* chest = f.MakeHidePlace("Chest", {0.0f, kEye, 1.5f}, BodyPostureType::Sitting,
                                           {0.0f, 0.0f, -3.0f}, {4.0f, 0.0f, 0.0f});
        // The box is centred over the exit point and reaches 1 unit to each side of it, so the
        // player comes out beneath it.
        if (lowCeiling) f.Box("Ceiling", {4.0f, 2.8f, 0.0f}, {2.0f, 1.0f, 2.0f});  // bottom at 2.3
        f.Build();
        int crouched = 0, stood = 0;
        engine::Subscription c = Player::CrouchedEvent.Subscribe([&] { ++crouched; });
        engine::Subscription s = Player::StandUpEvent.Subscribe([&] { ++stood; });
        chest->Interact();
        // 100 frames are about 1.67 s, past the place's 1.5 s lock. With fewer, the second
        // Interact, which means leaving, would be ignored.
        f.Frame(100);
        EXPECT_EQ(crouched, 1);
        EXPECT_TRUE(f.player->IsCrouch());
        chest->Interact();
        f.Frame();
        EXPECT_EQ(f.player->HidePlace(), nullptr);
        EXPECT_EQ(f.player->IsCrouch(), lowCeiling);
        // In the open, leaving raises the event once; under the ceiling it must stay silent,
        // because the player has not stood up.
        EXPECT_EQ(stood, lowCeiling ? 0 : 1);
        EXPECT_EQ(f.crouchImage->Enabled(), lowCeiling);
    }
}

TEST(PlayerHide, SecondInteractionWithinTheLockIsIgnored) {
    PlayerFixture f(false);
    HidePlace* wardrobe = f.MakeHidePlace("Wardrobe", {0.0f, kEye, 1.5f}, BodyPostureType::Standing,
                                          {2.0f, 0.0f, 3.0f}, {-2.0f, 0.0f, 1.0f});
    f.Build();
    engine::LogCapture log;
    wardrobe->Interact();
    f.Frame(30);
    wardrobe->Interact();  // 0.5 s later: still busy
    f.Frame();
    EXPECT_EQ(f.player->HidePlace(), wardrobe);
    // The interaction message is written for the refused call too, so the count of "Enter" is what
    // shows that the second one had no effect.
    EXPECT_EQ(log.Count("Interact with: Wardrobe"), 2);
    EXPECT_EQ(log.Count("Enter"), 1);
    EXPECT_EQ(log.Count("Exit"), 0);
}

// Catch state 1 while standing still raises StandUpEvent; the item is
// dropped, not destroyed; the player is locked.
TEST(PlayerCatch, CatchWhileStandingDropsTheItemAndLocks) {
    PlayerFixture f(false);
    Item* key = f.MakeItem("Key", ItemID::MainDoorKey, {0.0f, kEye, 1.2f});
    f.Build();
    f.inputs->OnInteractInput();
    f.Frame(15);
    int stood = 0;
    engine::Subscription s = Player::StandUpEvent.Subscribe([&] { ++stood; });
    // The checks below follow with no frame between, so the catch must do its work within the
    // call.
    f.player->CatchPlayer(1);
    EXPECT_EQ(stood, 1);
    EXPECT_TRUE(f.player->IsLocked());
    EXPECT_EQ(f.inventory->Item(), nullptr);
    EXPECT_FALSE(key->IsDestroyed());
    EXPECT_EQ(key->Owner().Parent(), nullptr);
    // Locked: no walking, no look, no interaction step.
    AbilityLog log;
    f.HoldJoystick({0.0f, 1.0f});
    f.Frame(10);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_NEAR(f.playerObject->Transform().Position().z, 0.0f, 1e-3f);
    EXPECT_FALSE(f.dropButton->GetComponent<engine::Image>()->Enabled());
    EXPECT_TRUE(f.standImage->Enabled());
}

TEST(PlayerCatch, CatchWhileHiddenReleasesThePlaceWithoutMoving) {
    PlayerFixture f(false);
    HidePlace* wardrobe = f.MakeHidePlace("Wardrobe", {0.0f, kEye, 1.5f}, BodyPostureType::Sitting,
                                          {2.0f, 0.0f, 3.0f}, {-2.0f, 0.0f, 1.0f});
    f.Build();
    wardrobe->Interact();
    // Long enough for the move to finish, yet still inside the 1.5 s lock. The catch must
    // therefore free the place itself instead of waiting for the lock to run out.
    f.Frame(40);
    ASSERT_TRUE(f.player->IsCrouch());
    int exited = 0;
    engine::Subscription e = Player::ExitedHidePlaceEvent.Subscribe([&] { ++exited; });
    f.player->CatchPlayer(3);
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(f.player->HidePlace(), nullptr);
    EXPECT_TRUE(wardrobe->CanUse());
    EXPECT_FALSE(wardrobe->InProcess());
    EXPECT_FALSE(f.player->IsCrouch());
    // He stays at the hiding position; an ordinary exit would have put him at (-2, 0, 1).
    EXPECT_NEAR(glm::distance(f.playerObject->Transform().Position(), Vec3(2.0f, 0.0f, 3.0f)), 0.0f, 1e-3f);
    EXPECT_FALSE(f.unhideButton->GetComponent<engine::Image>()->Enabled());
    EXPECT_TRUE(f.standImage->Enabled());
    EXPECT_FALSE(f.crouchImage->Enabled());
}

// Carried into a hide place and taken out by the enemy, the item falls where
// the player comes out, not inside the place where no probe reaches it.
TEST(PlayerCatch, CaughtHiddenTheItemFallsAtThePlacesWayOut) {
    PlayerFixture f(false);
    Item* key = f.MakeItem("Key", ItemID::MainDoorKey, {0.0f, kEye, 1.2f}, false);
    HidePlace* wardrobe = f.MakeHidePlace("Wardrobe", {1.0f, kEye, 1.5f}, BodyPostureType::Sitting,
                                          {2.0f, 0.0f, 3.0f}, {-2.0f, 0.0f, 1.0f});
    f.Build();
    f.inputs->OnInteractInput();
    f.Frame(15);
    ASSERT_EQ(f.inventory->Item(), key);
    wardrobe->Interact();
    f.Frame(40);
    ASSERT_EQ(f.player->HidePlace(), wardrobe);
    f.player->CatchPlayer(3);
    EXPECT_EQ(f.inventory->Item(), nullptr);
    f.Frame(90);
    const Vec3 at = key->Transform().Position();
    EXPECT_NEAR(at.x, -2.0f, 0.3f);
    EXPECT_NEAR(at.z, 1.0f, 0.3f);
    EXPECT_LT(at.y, 0.5f) << "fallen to the floor";
}

// State 2 starts the kill wait; after 3 s a life is taken and the player is
// respawned, which frees him and straightens his view.
TEST(PlayerCatch, KillWaitRespawnsThePlayer) {
    PlayerFixture f;
    f.Drag({0.0f, -100.0f});
    // Moved away from the origin so that the respawn position can be told from having stood still.
    f.playerObject->Transform().SetPosition({3.0f, 0.0f, 3.0f});
    f.player->CatchPlayer(1);
    f.player->CatchPlayer(2);
    // 170 frames are about 2.83 s, just short of the 3 s wait; the 15 further down bring it to
    // about 3.08 s. The two checks enclose the moment the life is taken.
    f.Frame(170);
    EXPECT_EQ(f.levelLogic->LifeCount(), 3);
    EXPECT_TRUE(f.player->IsLocked());
    f.Frame(15);
    EXPECT_EQ(f.levelLogic->LifeCount(), 2);
    EXPECT_FALSE(f.player->IsLocked());
    EXPECT_NEAR(glm::length(f.playerObject->Transform().Position()), 0.0f, 0.1f);
    // The first look step after the respawn turns the view back to the stored pitch.
    f.Frame();
    EXPECT_NEAR(f.fps->Pitch(), 15.0f, 1e-3f);
}

// With fewer than 2 lives the kill wait ends the game: no respawn.
TEST(PlayerCatch, LastLifeEndsTheGame) {
    PlayerFixture f(false);
    // Set before Build so that the level starts with this count.
    f.Set(*f.levelLogic, "_lifeCount", 1);
    f.Build();
    f.playerObject->Transform().SetPosition({3.0f, 0.0f, 3.0f});
    f.player->CatchPlayer(1);
    f.player->CatchPlayer(2);
    f.Frame(200);
    EXPECT_TRUE(f.gameOverPanel->ActiveSelf());
    EXPECT_FALSE(f.gotchaPanel->ActiveSelf());
    EXPECT_EQ(f.levelLogic->LifeCount(), 1);
    EXPECT_TRUE(f.player->IsLocked());
    // Still where he was put, which shows that no respawn took place.
    EXPECT_NEAR(f.playerObject->Transform().Position().x, 3.0f, 1e-3f);
}

// Pulled out of a hide place and respawned, the player can hide there again.
TEST(PlayerCatch, HidePlaceAcceptsTheNextEntryAfterACatch) {
    PlayerFixture f(false);
    HidePlace* wardrobe = f.MakeHidePlace("Wardrobe", {0.0f, kEye, 1.5f}, BodyPostureType::Standing,
                                          {2.0f, 0.0f, 3.0f}, {-2.0f, 0.0f, 1.0f});
    f.Build();
    wardrobe->Interact();
    f.Frame(10);  // caught while the place is still busy with the entry
    f.player->CatchPlayer(3);
    // 250 frames, a little over 4 s, leave time for the wait and the respawn.
    f.Frame(60 * 4 + 10);
    // Confirms the respawn first; otherwise a failed entry below could simply mean that the player
    // was still locked.
    ASSERT_TRUE(f.gotchaPanel->ActiveSelf());
    ASSERT_FALSE(f.player->IsLocked());
    f.Tap(f.interactButton);
    f.Frame();
    EXPECT_EQ(f.player->HidePlace(), wardrobe);
}

TEST(PlayerCatch, UnknownStatesDoNothing) {
    PlayerFixture f;
    // One fixture serves all three values, since none of them may leave a trace for the next.
    for (int state : {0, 5, -1}) f.player->CatchPlayer(state);
    EXPECT_FALSE(f.player->IsLocked());
    f.player->OnHidePlaceExit();  // not hidden: nothing
    EXPECT_EQ(f.player->HidePlace(), nullptr);
}

TEST(PlayerStart, FlashLightFollowsDarkMode) {
    for (bool dark : {false, true}) {
        PlayerFixture f(false);
        // Must come before Build, because the player settles the light when he starts.
        f.difficulty->SetDarkMode(dark);
        f.Build();
        // The true lets the search find inactive objects; without it the bright case would have no
        // object to ask.
        EXPECT_EQ(f.runtime.FindObject("FlashLight", true)->ActiveSelf(), dark);
    }
}
