// The difficulty menu: the chosen level by a truncated float index, ghost
// mode and the play buttons, dark mode with the Extreme lock and the player's
// own choice kept across it, and the rules text following the language.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/flow/DifficultyLevelManager.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using flowtest::Ref;

// Builds a small menu scene for each test: a language table in English and Russian, the rules
// text, the dark-mode toggle, two play buttons and the manager wired to them. Tests then drive the
// manager through OnChangeDifficultyLevel or ClickToggle and read the result from both the manager
// and the widgets. GoogleTest makes a new fixture object per test, so no choice carries over.
class DifficultyMenu : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Localization& l10n = world.services->Localization();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // missing table. Only the easy and hard rules have terms here, so a check of the rules
        // text has to use one of those two levels.
        ASSERT_TRUE(l10n.LoadFromString(
            R"({"language": "en", "name": "English", "terms": {"difficulty_level_info/easy": "Easy rules",
               "difficulty_level_info/hard": "Hard rules"}})",
            "en.json"));
        ASSERT_TRUE(l10n.LoadFromString(
            R"({"language": "ru", "name": "Русский", "terms": {"difficulty_level_info/easy": "Лёгкие правила",
               "difficulty_level_info/hard": "Трудные правила"}})",
            "ru.json"));
        engine::SceneObject* menu = world.New("Menu");
        rules = world.New("Rules", menu)->AddComponent<engine::Text>();
        toggle = world.New("DarkToggle", menu)->AddComponent<engine::Toggle>();
        toggle->isOn = false;
        ghostButton = world.New("GhostPlay", menu);
        normalButton = world.New("NormalPlay", menu);
        manager = menu->AddComponent<DifficultyLevelManager>();
        // The references go by object name, so these strings must match the names given to
        // world.New above. They are set before Wake, so the manager has its widgets when it
        // starts.
        world.Set(*manager, "_difficultyRulesText", Ref("Rules"));
        world.Set(*manager, "_darkModeToggle", Ref("DarkToggle"));
        world.Set(*manager, "_ghostPlayButton", Ref("GhostPlay"));
        world.Set(*manager, "_normalPlayButton", Ref("NormalPlay"));
        world.Wake();
        world.Frame();
    }

    // The player clicks the dark-mode toggle.
    void ClickToggle() {
        // SetIsOn is called directly from code, so the check for interactable is made here: a
        // click on a locked toggle does nothing.
        if (toggle->interactable) toggle->SetIsOn(!toggle->IsOn());
    }

    flowtest::FlowWorld world;
    DifficultyLevelManager* manager = nullptr;
    engine::Text* rules = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::SceneObject* ghostButton = nullptr;
    engine::SceneObject* normalButton = nullptr;
};

TEST_F(DifficultyMenu, OpensAtEasyWithDarkModeOffAndTheNormalPlayButton) {
    EXPECT_EQ(DifficultyLevelManager::Instance, manager);
    EXPECT_EQ(manager->Difficulty().LevelName, "Easy");
    EXPECT_FALSE(manager->DarkMode());
    EXPECT_FALSE(manager->GhostMode());
    EXPECT_EQ(rules->text, "Easy rules");
    EXPECT_TRUE(normalButton->ActiveSelf());
    EXPECT_FALSE(ghostButton->ActiveSelf());
}

// One row of the level table: the index passed in and what the manager must report for it.
struct LevelCase {
    float index;
    const char* name;
    float speed;
    float seeing;
    bool ghost;
};

// DifficultyMenu already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class DifficultyIndex : public DifficultyMenu, public ::testing::WithParamInterface<LevelCase> {};

// The menu's control passes a float; it is truncated toward zero.
TEST_P(DifficultyIndex, ChoosesTheLevelOfTheTruncatedIndex) {
    const LevelCase& c = GetParam();
    manager->OnChangeDifficultyLevel(c.index);
    const DifficultyLevel level = manager->Difficulty();
    EXPECT_EQ(level.LevelName, c.name);
    EXPECT_FLOAT_EQ(level.Speed, c.speed);
    EXPECT_FLOAT_EQ(level.SeeingDistance, c.seeing);
    EXPECT_FLOAT_EQ(level.HearingDistance, 50.0f);
    EXPECT_EQ(manager->GhostMode(), c.ghost);
    EXPECT_EQ(ghostButton->ActiveSelf(), c.ghost);
    EXPECT_EQ(normalButton->ActiveSelf(), !c.ghost);
}

// The fractional rows tell truncation from rounding: 0.99 must give level 0, Ghost, where rounding
// would give Easy, and 2.7 must give level 2, Normal, where rounding would give Hard.
INSTANTIATE_TEST_SUITE_P(Table, DifficultyIndex,
                         ::testing::Values(LevelCase{0.0f, "Ghost", 2.0f, 20.0f, true},
                                           LevelCase{0.99f, "Ghost", 2.0f, 20.0f, true},
                                           LevelCase{1.0f, "Easy", 2.0f, 15.0f, false},
                                           LevelCase{2.7f, "Normal", 2.5f, 20.0f, false},
                                           LevelCase{3.0f, "Hard", 3.0f, 25.0f, false},
                                           LevelCase{4.0f, "Extreme", 3.3f, 30.0f, false}));

TEST_F(DifficultyMenu, GhostThenAnotherLevelSwitchesGhostModeOffAndShowsTheNormalButton) {
    manager->OnChangeDifficultyLevel(0.0f);
    ASSERT_TRUE(manager->GhostMode());
    ASSERT_TRUE(ghostButton->ActiveSelf());
    manager->OnChangeDifficultyLevel(2.0f);
    EXPECT_FALSE(manager->GhostMode());
    EXPECT_FALSE(ghostButton->ActiveSelf());
    EXPECT_TRUE(normalButton->ActiveSelf());
}

TEST_F(DifficultyMenu, ExtremeForcesDarkModeAndLocksTheToggleUntilLeft) {
    manager->OnChangeDifficultyLevel(2.0f);
    manager->OnChangeDifficultyLevel(4.0f);
    EXPECT_TRUE(manager->DarkMode());
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_FALSE(toggle->interactable);

    // The toggle was never clicked in this test, so the player's own choice is still off and
    // leaving Extreme has to bring that back.
    manager->OnChangeDifficultyLevel(3.0f);
    EXPECT_FALSE(manager->DarkMode());
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_TRUE(toggle->interactable);
}

TEST_F(DifficultyMenu, ThePlayersOwnDarkModeSurvivesExtreme) {
    ClickToggle();
    ASSERT_TRUE(manager->DarkMode());
    manager->OnChangeDifficultyLevel(4.0f);
    manager->OnChangeDifficultyLevel(1.0f);
    EXPECT_TRUE(manager->DarkMode());
    EXPECT_TRUE(toggle->IsOn());

    // This click also shows that the lock is gone: ClickToggle ignores a toggle that isn't
    // interactable, so dark mode could not go off otherwise.
    ClickToggle();
    EXPECT_FALSE(manager->DarkMode());
}

TEST_F(DifficultyMenu, ALanguageChangeRetranslatesTheRulesOfTheChosenLevel) {
    manager->OnChangeDifficultyLevel(3.0f);
    ASSERT_EQ(rules->text, "Hard rules");
    // No level is chosen again and no frame runs before the check, so the language change itself
    // must update the text.
    world.services->Localization().SetLanguage("ru");
    EXPECT_EQ(rules->text, "Трудные правила");
}

}  // namespace
