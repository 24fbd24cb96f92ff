// The game's buttons: primary-button clicks, the interactable dimming, label
// and icon, the rewarded-video button's states and reward key, the random
// click sound and the click analytics name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsMain.h"
#include "game/ui/ButtonClickAnalyticEventSender.h"
#include "game/ui/UI_Button.h"
#include "game/ui/UI_ButtonClick.h"
#include "game/ui/UI_ButtonRewardedAd.h"
#include "tests/game/ads/AdsTestSupport.h"

namespace {

using engine::PointerButton;

// A pointer event for calling a click handler directly. Only the button is set; the remaining
// fields keep their defaults.
engine::PointerEventData Click(PointerButton button = PointerButton::Left) {
    engine::PointerEventData e;
    e.button = button;
    return e;
}

// Prepares buttons in two steps: MakeButton assembles the object and binds its fields, and Wake
// completes its creation. A test sets further fields between the two, since some of them, such as
// the interactable switch, are applied when the button wakes.
class ButtonsTest : public ::testing::Test {
protected:
    // A button object with a group, a label and an icon under an icon holder.
    template <typename T> T* MakeButton(const std::string& name) {
        // Creation is deferred so that the component does not wake before its fields are filled.
        // Names derive from the button's name, so two buttons in one test need different names for
        // the references below to find the right objects.
        engine::SceneObject* o = world.runtime.CreateObjectDeferred(name);
        o->AddComponent<engine::CanvasGroup>();
        // The label is made before the icon holder, which makes them child 0 and child 1.
        // LabelAndIconFollowTheirSwitches reaches them by these positions.
        engine::SceneObject* label = world.runtime.CreateObjectDeferred(name + "Label", o);
        label->AddComponent<engine::Text>();
        engine::SceneObject* holder = world.runtime.CreateObjectDeferred(name + "IconHolder", o);
        engine::SceneObject* icon = world.runtime.CreateObjectDeferred(name + "Icon", holder);
        icon->AddComponent<engine::Image>();
        T* button = o->AddComponent<T>();
        fields.Set(*button, "_canvasGroup", adstest::Ref(name));
        fields.Set(*button, "_tmpText", adstest::Ref(name + "Label"));
        fields.Set(*button, "_iconImage", adstest::Ref(name + "Icon"));
        return button;
    }
    // Completes the whole object the component sits on, so the fields of its other components must
    // be ready as well.
    void Wake(engine::Component& c) { world.runtime.CompleteCreation(c.Owner()); }

    adstest::World world;
    // Initialised from the runtime in world, so it has to stay declared after it.
    adstest::Fields fields{world.runtime};
};

// Listeners attached in the scene run before those attached in code, and code may rely on that
// order. Recording names in one list checks the order as well as the number of calls.
TEST_F(ButtonsTest, ClicksRunTheSceneCallsThenTheCodeEvent) {
    UI_Button* button = MakeButton<UI_Button>("Play");
    Wake(*button);
    std::vector<std::string> order;
    button->onClick.AddListener([&] { order.push_back("onClick"); });
    button->OnClickEvent.Add([&] { order.push_back("OnClickEvent"); });
    button->OnPointerClick(Click());
    EXPECT_EQ(order, (std::vector<std::string>{"onClick", "OnClickEvent"}));
    order.clear();
    button->OnPointerClick(Click(PointerButton::Right));
    button->OnPointerClick(Click(PointerButton::Middle));
    EXPECT_TRUE(order.empty()) << "only the primary button clicks";
}

// Sends a press and a release through the UI system instead of calling the handler, so the hit
// test and the event routing are covered too. The 800 by 600 screen puts the pointer at (400,
// 300), its centre, where the button lies.
TEST_F(ButtonsTest, AClickThroughTheUiReachesTheButton) {
    auto* ui = world.runtime.AddModule<engine::UiSystem>(world.runtime);
    ui->SetScreenSize({800.0f, 600.0f});
    engine::SceneObject* canvas = world.runtime.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>()->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
    engine::SceneObject* o = world.runtime.CreateObjectDeferred("Button", canvas);
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::Image>();
    UI_Button* button = o->AddComponent<UI_Button>();
    world.runtime.CompleteCreation(*o);
    int clicks = 0;
    button->OnClickEvent.Add([&] { ++clicks; });
    // The right button takes the same path to the same point, yet the total stays at one click.
    // The frame after each pair lets the UI finish one click before the next begins.
    for (PointerButton b : {PointerButton::Left, PointerButton::Right}) {
        ui->PointerDown(-1, b, {400.0f, 300.0f});
        ui->PointerUp(-1, b, {400.0f, 300.0f});
        world.runtime.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(clicks, 1);
}

// The field is set before Wake, so the dimming must already be in place without a call to
// SetInteractable. Locking shows in three places that have to agree: the group's alpha, its
// interactable flag and whether a click raises the event.
TEST_F(ButtonsTest, NotInteractableIgnoresClicksAndShowsAtHalfAlpha) {
    UI_Button* button = MakeButton<UI_Button>("Play");
    fields.Set(*button, "IsInteractable", false);
    Wake(*button);
    auto* group = button->Owner().GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.5f) << "the designer's setting applies from the start";
    EXPECT_FALSE(group->interactable);
    int clicks = 0;
    button->OnClickEvent.Add([&] { ++clicks; });
    button->OnPointerClick(Click());
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->interactable);
    button->OnPointerClick(Click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonsTest, LabelAndIconFollowTheirSwitches) {
    struct Case {
        bool enableText, enableIcon;
    };
    // One switch is on in each case, so a mix-up of the two would show. The first button is named
    // B1 and the second B0, which keeps their name references apart.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        UI_Button* button = MakeButton<UI_Button>("B" + std::to_string(c.enableText));
        fields.Set(*button, "_enableText", c.enableText);
        fields.Set(*button, "_enableIcon", c.enableIcon);
        Wake(*button);
        engine::SceneObject* label = &button->Owner().Transform().GetChild(0)->Owner();
        engine::SceneObject* holder = &button->Owner().Transform().GetChild(1)->Owner();
        button->SetText("Play again");
        button->SetIcon("icon_replay");
        // A switch that is off hides the part and also makes the setter ignore the new content, so
        // the text or sprite stays empty. The image search includes inactive objects because the
        // holder is hidden in the first case.
        EXPECT_EQ(label->ActiveSelf(), c.enableText);
        EXPECT_EQ(holder->ActiveSelf(), c.enableIcon);
        EXPECT_EQ(label->GetComponent<engine::Text>()->text, c.enableText ? "Play again" : "");
        EXPECT_EQ(holder->GetComponentInChildren<engine::Image>(true)->sprite, c.enableIcon ? "icon_replay" : "");
    }
}

// Puts an ads policy with a scripted mediator behind the rewarded button. Tests raise the
// mediator's events to play the ad service's part, and take its recorded calls to see what the
// button asked for.
class RewardedButtonTest : public ButtonsTest {
protected:
    void SetUp() override {
        ads = world.runtime.CreateObject("Ads")->AddComponent<AdsMain>();
        auto owned = std::make_unique<adstest::ScriptedMediator>();
        // The raw pointer is taken before ownership moves into Init, as owned is empty afterwards.
        // It stays usable while the ads component keeps the mediator.
        mediator = owned.get();
        mediator->rewardedReady = false;
        ads->Init(std::move(owned));
        mediator->InitializedEvent.Raise();
        // Drops the calls recorded during initialisation, so that a test sees just those it
        // causes.
        mediator->Take();
    }
    // Extends MakeButton with a background and a loading indicator, then wakes the button; it
    // comes back ready for use, unlike the result of MakeButton.
    UI_ButtonRewardedAd* MakeRewarded(const std::string& name, const std::string& key) {
        UI_ButtonRewardedAd* button = MakeButton<UI_ButtonRewardedAd>(name);
        engine::SceneObject* background = world.runtime.CreateObjectDeferred(name + "Background", &button->Owner());
        // This green is the colour the button must return to when a video is available. It is set
        // before waking so that the button can find it as its normal colour.
        background->AddComponent<engine::Image>()->color = {0.2f, 0.8f, 0.2f, 1.0f};
        world.runtime.CreateObjectDeferred(name + "Loading", &button->Owner());
        fields.Set(*button, "_background", adstest::Ref(name + "Background"));
        fields.Set(*button, "_loading", adstest::Ref(name + "Loading"));
        fields.Set(*button, "_rewardKey", key);
        fields.Set(*button, "_notActiveColor", "#808080");
        Wake(*button);
        return button;
    }
public:
    // (interactable, alpha, background colour, loading shown)
    struct State {
        bool interactable;
        float alpha;
        engine::Color color;
        bool loading;
        // The comparison is exact, floats included. This works because the states hold assigned
        // values, not the results of an animation.
        bool operator==(const State&) const = default;
    };

protected:
    // Collects what the player would see into one value, so a single comparison catches a part
    // that was left behind. The lookups include inactive objects, because the loading indicator is
    // hidden while a video is available and one test reads a disabled button.
    State StateOf(UI_ButtonRewardedAd& b) {
        const std::string name = b.Owner().Name();
        return {b.IsInteractable(), b.Owner().GetComponent<engine::CanvasGroup>()->alpha,
                world.runtime.FindObject(name + "Background", true)->GetComponent<engine::Image>()->color,
                world.runtime.FindObject(name + "Loading", true)->ActiveSelf()};
    }
    // The grey matches the field value #808080, as hexadecimal 80 is 128 and each channel becomes
    // 128 / 255.
    const State waiting{false, 0.5f, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f}, true};
    const State available{true, 1.0f, {0.2f, 0.8f, 0.2f, 1.0f}, false};

    AdsMain* ads = nullptr;
    // Not owned here; the ads component holds the mediator from Init onwards.
    adstest::ScriptedMediator* mediator = nullptr;
};

// Lets a failed comparison print a readable state instead of raw bytes. GoogleTest finds it
// through the argument's namespace, so it has to stay in the same namespace as the fixture, and
// State has to be public.
void PrintTo(const RewardedButtonTest::State& s, std::ostream* os) {
    *os << (s.interactable ? "interactable" : "locked") << " alpha " << s.alpha << " colour " << s.color.r << ","
        << s.color.g << "," << s.color.b << (s.loading ? " loading" : "");
}

TEST_F(RewardedButtonTest, FollowsTheAvailabilityOfVideos) {
    UI_ButtonRewardedAd* button = MakeRewarded("Revive", "reward_1");
    EXPECT_EQ(StateOf(*button), waiting) << "enabled with no video ready";
    mediator->RewardedAvailableStatusChangedEvent.Raise(true);
    EXPECT_EQ(StateOf(*button), available);
    mediator->RewardedAvailableStatusChangedEvent.Raise(false);
    EXPECT_EQ(StateOf(*button), waiting);

    // While the button is off it misses the event, so it cannot rely on events alone. On enabling
    // it asks for the present availability, which is why rewardedReady is set before the object is
    // switched on again.
    button->Owner().SetActive(false);
    mediator->RewardedAvailableStatusChangedEvent.Raise(true);
    EXPECT_EQ(StateOf(*button), waiting) << "a disabled button does not listen";
    mediator->rewardedReady = true;
    button->Owner().SetActive(true);
    EXPECT_EQ(StateOf(*button), available) << "enabled with a video ready";
}

// The button goes to the waiting state itself, without an event from the mediator. That state is
// not interactable, so the second click is refused and no second ShowRewarded is recorded.
TEST_F(RewardedButtonTest, AClickShowsTheLoadingIndicatorAtOnceAndAsksForTheVideo) {
    mediator->rewardedReady = true;
    UI_ButtonRewardedAd* button = MakeRewarded("Revive", "reward_1");
    int clicks = 0;
    button->OnClickEvent.Add([&] { ++clicks; });
    button->OnPointerClick(Click());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(StateOf(*button), waiting);
    EXPECT_EQ(mediator->Take(), adstest::Calls{"ShowRewarded reward_1"});
    button->OnPointerClick(Click());
    EXPECT_TRUE(mediator->Take().empty()) << "no second request while waiting";
}

// Both buttons hear the same reward event and compare its key with their own. Within the matching
// button the scene listeners run before the code listeners, as with clicks. Reward_1 differs from
// reward_1 in the capital letter alone and must match neither.
TEST_F(RewardedButtonTest, OnlyTheButtonOfTheRewardKeyAppliesTheReward) {
    UI_ButtonRewardedAd* first = MakeRewarded("Revive", "reward_1");
    UI_ButtonRewardedAd* second = MakeRewarded("Hint", "reward_2");
    std::vector<std::string> applied;
    first->OnRewardReceived.AddListener([&] { applied.push_back("Revive scene"); });
    first->OnRewardReceivedEvent.Add([&] { applied.push_back("Revive code"); });
    second->OnRewardReceived.AddListener([&] { applied.push_back("Hint scene"); });
    second->OnRewardReceivedEvent.Add([&] { applied.push_back("Hint code"); });
    mediator->GettingRewardEvent.Raise("reward_2", 5.0);
    EXPECT_EQ(applied, (std::vector<std::string>{"Hint scene", "Hint code"}));
    applied.clear();
    mediator->GettingRewardEvent.Raise("Reward_1", 0.0);
    EXPECT_TRUE(applied.empty()) << "keys compare exactly";
}

// Puts both click helpers on one object and feeds them what they should ignore. The sound has no
// clips, so even a primary click must start no voice, and the sender must record nothing for the
// right button.
TEST_F(ButtonsTest, ClickSoundAndAnalyticsSenderIgnoreOtherButtons) {
    adstest::StartAnalyticsInMemory();
    engine::SceneObject* o = world.runtime.CreateObjectDeferred("PlayButton");
    auto* source = o->AddComponent<engine::AudioSource>();
    auto* sound = o->AddComponent<UI_ButtonClick>();
    auto* sender = o->AddComponent<ButtonClickAnalyticEventSender>();
    fields.Set(*sender, "_placement", "MainMenu");
    world.runtime.CompleteCreation(*o);
    EXPECT_FALSE(source->PlayOnAwake()) << "the click source only plays clicks";
    sound->OnPointerClick(Click());  // no clips: nothing to play
    EXPECT_EQ(source->VoiceCount(), 0);
    sender->OnPointerClick(Click(PointerButton::Right));
    EXPECT_TRUE(adstest::RecordedNames().empty());
}

TEST_F(ButtonsTest, ClickSoundPicksOneOfItsClipsForEachPrimaryClick) {
    engine::SoundLibrary library;
    library.Add(std::make_shared<engine::SoundClip>("click_a", 0.2));
    library.Add(std::make_shared<engine::SoundClip>("click_b", 0.2));
    // The clips are found by name when the field is set, so the library has to be shared around
    // that call. It can be withdrawn before the button wakes, as the component then holds its
    // clips; the library is a local and must not stay registered.
    engine::SoundLibrary::AddShared(library);
    engine::SceneObject* o = world.runtime.CreateObjectDeferred("Button");
    auto* source = o->AddComponent<engine::AudioSource>();
    auto* sound = o->AddComponent<UI_ButtonClick>();
    fields.Set(*sound, "_clips", engine::Json::array({"click_a", "click_b"}));
    engine::SoundLibrary::RemoveShared(library);
    world.runtime.CompleteCreation(*o);
    // No frame runs between the clicks, so no voice can end and the count equals the number of
    // sounds started. Which clip was picked is random and is left unchecked.
    for (int i = 0; i < 3; ++i) sound->OnPointerClick(Click());
    sound->OnPointerClick(Click(PointerButton::Right));
    EXPECT_EQ(source->VoiceCount(), 3) << "one overlapping one-shot per primary click";
}

// The name is click_, the placement, an underscore and the object's name in lower case: MainMenu
// and PlayButton give click_MainMenu_playbutton. The renaming between the clicks shows that the
// name is kept and not rebuilt, so the events of one button stay under one name.
TEST_F(ButtonsTest, TheClickEventNameIsBuiltOnce) {
    adstest::StartAnalyticsInMemory();
    engine::SceneObject* o = world.runtime.CreateObjectDeferred("PlayButton");
    auto* sender = o->AddComponent<ButtonClickAnalyticEventSender>();
    fields.Set(*sender, "_placement", "MainMenu");
    world.runtime.CompleteCreation(*o);
    sender->OnPointerClick(Click());
    o->SetName("Renamed");
    sender->OnPointerClick(Click());
    EXPECT_EQ(adstest::RecordedNames(),
              (std::vector<std::string>{"click_MainMenu_playbutton", "click_MainMenu_playbutton"}));
    EXPECT_TRUE(adstest::RecordedEvents()[0].parameters.empty());
}

}  // namespace
