// The graphics slider's level name: the current step's term in the player's
// language, kept up with the value however it was set and with the language.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/SliderValueName.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

// Checks a label that turns a slider's value into a translated name. The value picks an entry from
// the list of terms, and the localization service supplies that term's text in the current
// language. After waking, the first test changes value or language and runs a frame before reading
// the label; the second leaves out the slider and expects an error and an untouched text.
TEST(SliderValueName, ShowsTheCurrentStepsNameInThePlayersLanguage) {
    flowtest::FlowWorld world;
    engine::Localization& l10n = world.services->Localization();
    ASSERT_TRUE(l10n.LoadFromString(
        R"({"language": "en", "name": "English", "terms": {"low": "Low", "medium": "Medium", "high": "High"}})",
        "en.json"));
    ASSERT_TRUE(l10n.LoadFromString(
        R"({"language": "ru", "name": "Русский", "terms": {"low": "Низкая", "medium": "Средняя", "high": "Высокая"}})",
        "ru.json"));
    l10n.SetLanguage("en");
    engine::SceneObject* sliderObject = world.New("Quality");
    auto* slider = sliderObject->AddComponent<engine::Slider>();
    slider->minValue = 0;
    slider->maxValue = 2;
    slider->wholeNumbers = true;
    // Value 1 picks the second term, "medium", which reads "Medium" in English.
    slider->value = 1;
    engine::SceneObject* label = world.New("LevelName");
    auto* text = label->AddComponent<engine::Text>();
    auto* name = label->AddComponent<SliderValueName>();
    world.Set(*name, "_slider", flowtest::Ref("Quality"));
    world.Set(*name, "_terms", engine::Json::array({"low", "medium", "high"}));
    world.Wake();
    EXPECT_EQ(text->text, "Medium") << "shown from the start";

    struct Step {
        const char* how;
        void (*set)(engine::Slider&);
        const char* language;
        const char* shown;
    };
    // The steps share one slider and run in order, so each starts from the state the last one
    // left. The third changes only the language: the value is still 0, so "Low" becomes "Низкая".
    const Step steps[] = {
        {"a drag", [](engine::Slider& s) { s.SetValue(2); }, "en", "High"},
        {"restored without a notification", [](engine::Slider& s) { s.SetValueWithoutNotify(0); }, "en", "Low"},
        {"the language changed", [](engine::Slider&) {}, "ru", "Низкая"},
        {"and the value again", [](engine::Slider& s) { s.SetValue(1); }, "ru", "Средняя"},
    };
    for (const Step& step : steps) {
        step.set(*slider);
        l10n.SetLanguage(step.language);
        world.Frame();
        EXPECT_EQ(text->text, step.shown) << step.how;
    }

    // A slider with more steps than names shows the last name past the end.
    slider->maxValue = 4;
    // Three terms cover values 0 to 2, so 4 falls back to "high", still in Russian from the last
    // step.
    slider->SetValue(4);
    world.Frame();
    EXPECT_EQ(text->text, "Высокая");
}

TEST(SliderValueName, WithoutASliderItSaysSoAndLeavesTheText) {
    flowtest::FlowWorld world;
    // The capture starts before Wake, so an error logged during waking is caught as well.
    engine::LogCapture log;
    engine::SceneObject* label = world.New("LevelName");
    auto* text = label->AddComponent<engine::Text>();
    // A text that is no term's name, so the final check would notice if the component wrote a name
    // or cleared the label.
    text->text = "-";
    world.Set(*label->AddComponent<SliderValueName>(), "_terms", engine::Json::array({"low"}));
    world.Wake();
    world.Frame();
    EXPECT_TRUE(log.ContainsError("'LevelName' has no _slider"));
    EXPECT_EQ(text->text, "-");
}

}  // namespace
