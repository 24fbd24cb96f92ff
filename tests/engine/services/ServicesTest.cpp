/*
 * Checks that the Services module, once added to a Runtime, is found through Of() and gives access
 * to preferences, localization and application data. A second Runtime on the same folder then
 * shows that preferences outlive the first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/services/Services.h"

TEST(Services, ComponentsReachTheServicesThroughTheirRuntime) {
    const auto dir = std::filesystem::temp_directory_path() / ("shutin-services-" + std::to_string(::getpid()));
    // Clears leftovers of an earlier process with the same id.
    std::filesystem::remove_all(dir);
    {
        engine::Runtime rt;
        rt.AddModule<engine::Services>(dir, std::filesystem::path(SHUTIN_TEST_CONTENT_DIR));
        engine::Services& s = engine::Services::Of(rt);
        EXPECT_EQ(&s, rt.GetModule<engine::Services>()) << "Of() returns the module the app added";
        s.Prefs().SetInt("QualityLevel", 2);
        EXPECT_TRUE(s.Localization().HasLanguage("ar"));
        EXPECT_EQ(s.Application().DataDirectory(), dir);
    }
    engine::Runtime again;
    again.AddModule<engine::Services>(dir, std::filesystem::path());
    EXPECT_EQ(engine::Services::Of(again).Prefs().GetInt("QualityLevel"), 2) << "preferences persist";
    std::filesystem::remove_all(dir);
}
