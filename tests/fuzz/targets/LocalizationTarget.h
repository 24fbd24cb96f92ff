// Localization tables: any text through Localization::LoadFromString. A table
// that loads becomes the only, current language, answers lookups, and is
// refused the second time.
#pragma once

#include <string_view>

#include "engine/services/Localization.h"
#include "tests/fuzz/targets/FuzzSupport.h"

namespace shutin::fuzz {

inline void FuzzLocalization(std::string_view text) {
    QuietLog();
    engine::Localization tables;
    const bool loaded = tables.LoadFromString(text, "fuzz.json");
    SHUTIN_FUZZ_CHECK(int(tables.Languages().size()) == (loaded ? 1 : 0));
    if (loaded) {
        const engine::LanguageInfo info = tables.Languages().front();
        SHUTIN_FUZZ_CHECK(tables.CurrentLanguage() == info.code);
        SHUTIN_FUZZ_CHECK(tables.IsRightToLeft() == info.rightToLeft);
        for (const char* term : {"escape", "play", "loading", ""}) {
            (void)tables.Translate(term);
            (void)tables.TranslateForDisplay(term);
            (void)tables.TranslateForDisplayIn(info.code, term);
        }
        SHUTIN_FUZZ_CHECK(!tables.LoadFromString(text, "again.json"));
        SHUTIN_FUZZ_CHECK(tables.Languages().size() == 1);
    }
}

}  // namespace shutin::fuzz
