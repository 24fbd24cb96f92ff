// Scenario files: any text through app::ParseScenario. A parse either fails
// with a message or gives steps that all describe themselves; every key name
// the text could be is looked up too.
#pragma once

#include <string>
#include <string_view>

#include "app/Scenario.h"
#include "tests/fuzz/targets/FuzzSupport.h"

namespace shutin::fuzz {

inline void FuzzScenario(std::string_view text) {
    QuietLog();
    const app::ScenarioParseResult result = app::ParseScenario(text, "fuzz.json");
    if (result.Ok()) {
        for (const app::ScenarioStep& step : result.scenario.steps) {
            (void)step.Describe();
            if (step.when) (void)step.when->Describe();
            for (const app::Condition& c : step.conditions) (void)c.Describe();
        }
    } else {
        SHUTIN_FUZZ_CHECK(result.error.rfind("fuzz.json", 0) == 0);
    }
    (void)app::KeyByName(text);
}

}  // namespace shutin::fuzz
