// A fixed label follows the player's language.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/ui/LocalizedText.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

// The language is chosen before waking, so the first text comes from enabling and not from a
// change event. While hidden the label ignores the switch back to English and keeps the Russian
// word; enabling it looks the term up again.
TEST(LocalizedText, TranslatesOnEnableAndFollowsLanguageChanges) {
    flowtest::FlowWorld world;
    engine::Localization& l10n = world.services->Localization();
    ASSERT_TRUE(l10n.LoadFromString(R"({"language": "en", "name": "English", "terms": {"play": "Play"}})", "en.json"));
    ASSERT_TRUE(l10n.LoadFromString(R"({"language": "ru", "name": "Русский", "terms": {"play": "Играть"}})", "ru.json"));
    l10n.SetLanguage("en");
    engine::SceneObject* label = world.New("PlayLabel");
    auto* text = label->AddComponent<engine::Text>();
    auto* localized = label->AddComponent<LocalizedText>();
    localized->term = "play";
    world.Wake();
    EXPECT_EQ(text->text, "Play");

    l10n.SetLanguage("ru");
    EXPECT_EQ(text->text, "Играть");

    // A hidden label is brought up to date when it shows again.
    label->SetActive(false);
    l10n.SetLanguage("en");
    EXPECT_EQ(text->text, "Играть");
    label->SetActive(true);
    EXPECT_EQ(text->text, "Play");
}

// Each object lacks one half of what a translation needs. The error has to name the object so that
// it can be found in the scene, while a missing term is accepted and leaves v1.0 in place. The
// capture starts before waking, when the error is logged.
TEST(LocalizedText, WithoutTextItLogsAndWithoutTermItLeavesTheText) {
    flowtest::FlowWorld world;
    engine::LogCapture log;
    world.New("Bare")->AddComponent<LocalizedText>()->term = "play";
    engine::SceneObject* fixed = world.New("Fixed");
    auto* text = fixed->AddComponent<engine::Text>();
    text->text = "v1.0";
    fixed->AddComponent<LocalizedText>();
    world.Wake();
    EXPECT_TRUE(log.ContainsError("'Bare' has no Text"));
    EXPECT_EQ(text->text, "v1.0");
}

}  // namespace
