// The preference file: any bytes written as prefs.json in an empty data
// directory, then loaded by a PreferenceStore. Whatever the file held, the
// store must answer queries, take a new value, and hand it to the next run.
#pragma once

#include <string_view>

#include "engine/services/PreferenceStore.h"
#include "tests/fuzz/targets/FuzzSupport.h"

namespace shutin::fuzz {

inline void FuzzPreferences(std::string_view bytes) {
    QuietLog();
    const auto dir = ScratchDirectory("prefs");
    WriteFile(dir / engine::PreferenceStore::kFileName, bytes);
    {
        engine::PreferenceStore store(dir);
        // The keys the game's settings read, of every type.
        (void)store.GetFloat("MusicVolume", 0.5f);
        (void)store.GetInt("tutorial_completed");
        (void)store.GetString("language", "en");
        (void)store.HasKey("");
        SHUTIN_FUZZ_CHECK(store.SetInt("fuzz_probe", 7));
        SHUTIN_FUZZ_CHECK(store.SetString("fuzz_text", "caf\xc3\xa9"));
    }
    engine::PreferenceStore next(dir);
    SHUTIN_FUZZ_CHECK(next.GetInt("fuzz_probe") == 7);
    SHUTIN_FUZZ_CHECK(next.GetString("fuzz_text") == "caf\xc3\xa9");
}

}  // namespace shutin::fuzz
