/*
 * Checks how language tables are loaded, how the current language is picked and what a lookup
 * gives when a table or term is missing or bad. The fixture tests share one object filled from
 * three small in-memory tables and differ in the language they switch to. The table tests go
 * through a folder of real files instead and judge the outcome by the number of tables loaded and
 * the errors captured. Lookups depend on the current language, so the order of SetLanguage and the
 * checks after it matters throughout.
 */
#include "engine/services/Localization.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using test::TempDir;

// Of the three tables this alone has "play". Looking it up under ru or ar therefore takes the
// missing-term path, and under en the normal one.
const char* kEnglish = R"({"language": "en", "name": "English", "terms": {"escape": "Escape", "play": "Play"}})";
const char* kRussian = R"({"language": "ru", "name": "Русский", "terms": {"escape": "Сбежать"}})";
// The other two tables leave "rtl" out, and English is later expected to be left-to-right, so an
// absent member counts as false.
const char* kArabic = R"({"language": "ar", "name": "العربية", "rtl": true, "terms": {"escape": "اهرب"}})";

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Russian goes in before English, so English being current afterwards cannot come from
        // being loaded first. A failed ASSERT in SetUp also keeps the test body from running on
        // half-filled data.
        ASSERT_TRUE(loc.LoadFromString(kRussian, "ru.json"));
        ASSERT_TRUE(loc.LoadFromString(kEnglish, "en.json"));
        ASSERT_TRUE(loc.LoadFromString(kArabic, "ar.json"));
    }
    Localization loc;
};

TEST_F(LocalizationTest, EnglishIsCurrentUntilAnotherLanguageIsChosen) {
    EXPECT_EQ(loc.CurrentLanguage(), "en");
    EXPECT_EQ(loc.Translate("escape"), "Escape");
    const auto langs = loc.Languages();
    ASSERT_EQ(langs.size(), 3u);
    // Loaded as ru, en, ar but listed as ar, en, ru, so callers cannot rely on load order for an
    // index.
    EXPECT_EQ(langs[0].code, "ar");
    EXPECT_TRUE(langs[0].rightToLeft);
    EXPECT_EQ(langs[2].name, "Русский");

    Localization noEnglish;
    noEnglish.LoadFromString(kRussian, "ru.json");
    noEnglish.LoadFromString(kArabic, "ar.json");
    // With no English table the choice falls on ar, although ru was loaded first.
    EXPECT_EQ(noEnglish.CurrentLanguage(), "ar");
}

TEST_F(LocalizationTest, LanguageChangeRaisesTheEventOnlyForARealChange) {
    int raised = 0;
    std::string seen;
    auto sub = loc.LanguageChangedEvent.Subscribe([&] {
        ++raised;
        seen = loc.Translate("escape");  // handlers see the new language
    });
    EXPECT_TRUE(loc.SetLanguage("ru"));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(seen, "Сбежать");
    // Choosing the language that is already current counts as success, yet the counter has to stay
    // at 1.
    EXPECT_TRUE(loc.SetLanguage("ru"));
    EXPECT_EQ(raised, 1);

    LogCapture log;
    // A refused code must leave three things as they were: the current language, the event count
    // and the lookups that follow.
    EXPECT_FALSE(loc.SetLanguage("xx"));
    EXPECT_TRUE(log.ContainsError("\"xx\""));
    EXPECT_EQ(loc.CurrentLanguage(), "ru");
    EXPECT_EQ(raised, 1);

    // A later table does not override the chosen language.
    loc.LoadFromString(R"({"language": "de", "name": "Deutsch", "terms": {}})", "de.json");
    EXPECT_EQ(loc.CurrentLanguage(), "ru");
}

TEST_F(LocalizationTest, MissingTermShowsTheTermAndIsLoggedOncePerLanguage) {
    LogCapture log;
    loc.SetLanguage("ru");
    EXPECT_EQ(loc.Translate("play"), "play");
    EXPECT_EQ(loc.Translate("play"), "play");
    // Two lookups give one error because the first miss is remembered. The memory is per language:
    // the same term under ar raises the total to 2, and en, which has the term, leaves it at 2.
    EXPECT_EQ(test::ErrorCount(log.Lines()), 1);
    EXPECT_TRUE(log.ContainsError("\"play\""));
    EXPECT_TRUE(log.ContainsError("\"ru\""));
    // There is no fallback to another table: English has "play", but under ru the term counts as
    // missing and its own name is shown, not "Play".
    EXPECT_FALSE(loc.HasTerm("play"));

    loc.SetLanguage("ar");
    EXPECT_EQ(loc.Translate("play"), "play");
    EXPECT_EQ(test::ErrorCount(log.Lines()), 2);
    loc.SetLanguage("en");
    EXPECT_EQ(loc.Translate("play"), "Play");
    EXPECT_EQ(test::ErrorCount(log.Lines()), 2);
}

TEST_F(LocalizationTest, DisplayTextStaysInLogicalOrderInEveryLanguage) {
    // The text layout orders right-to-left text itself, after breaking lines.
    EXPECT_FALSE(loc.IsRightToLeft());
    EXPECT_EQ(loc.TranslateForDisplay("escape"), "Escape");
    // The language is given by argument here, so Arabic text comes back while English is still
    // current.
    EXPECT_EQ(loc.TranslateForDisplayIn("ar", "escape"), "اهرب");
    loc.SetLanguage("ar");
    EXPECT_TRUE(loc.IsRightToLeft());
    EXPECT_EQ(loc.TranslateForDisplay("escape"), "اهرب");
}

TEST(LocalizationTablesTest, MalformedTableIsReportedWithItsFileAndEntryWhileOthersLoad) {
    // Each row is a broken table and a piece of text its error must contain. A table is refused as
    // a whole: in "term not a string" the valid term "ok" does not save it. Rows with the code
    // "xx" let the last checks show that nothing of a refused table stays behind.
    const struct {
        const char* name;
        const char* json;
        const char* fragment;
    } cases[] = {
        {"not json", R"({"language": "xx", )", "not valid JSON"},
        {"top level array", R"(["en"])", "not an object"},
        {"no language", R"({"name": "X", "terms": {}})", "\"language\""},
        {"bad language code", R"({"language": "e n", "name": "X", "terms": {}})", "\"language\""},
        {"no name", R"({"language": "xx", "terms": {}})", "\"name\""},
        {"rtl not a bool", R"({"language": "xx", "name": "X", "rtl": "yes", "terms": {}})", "\"rtl\""},
        {"terms not an object", R"({"language": "xx", "name": "X", "terms": []})", "\"terms\""},
        {"term not a string", R"({"language": "xx", "name": "X", "terms": {"ok": "a", "escape": 5}})",
         "term \"escape\""},
        {"unknown member", R"({"language": "xx", "name": "X", "term": {}})", "unknown member \"term\""},
        {"duplicate language", R"({"language": "en", "name": "Again", "terms": {}})", "already loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The prefixes place the broken file between two good ones by name. A loader that stopped
        // at the first error would miss c_ru.json, and the duplicate row needs a_en.json to be
        // read first for the error to name b_broken.json.
        test::WriteFile(dir.Path() / "a_en.json", kEnglish);
        test::WriteFile(dir.Path() / "b_broken.json", c.json);
        test::WriteFile(dir.Path() / "c_ru.json", kRussian);

        LogCapture log;
        Localization loc;
        EXPECT_EQ(loc.LoadDirectory(dir.Path()), 2);
        // Fatal on a mismatch, because the message further down calls back() on the captured
        // lines, which must not be empty.
        ASSERT_EQ(test::ErrorCount(log.Lines()), 1);
        EXPECT_TRUE(log.ContainsError("b_broken.json"));
        EXPECT_TRUE(log.ContainsError(c.fragment)) << log.Lines().back().text;
        EXPECT_TRUE(loc.HasLanguage("en"));
        EXPECT_TRUE(loc.HasLanguage("ru"));
        EXPECT_FALSE(loc.HasLanguage("xx"));
        // The duplicate table for "en" has no terms. Had it replaced the first one, this would
        // give "escape" instead.
        EXPECT_EQ(loc.Translate("escape"), "Escape");
    }
}

TEST(LocalizationTablesTest, MissingFolderIsAnError) {
    TempDir dir;
    LogCapture log;
    Localization loc;
    EXPECT_EQ(loc.LoadDirectory(dir.Path() / "nowhere"), 0);
    EXPECT_TRUE(log.ContainsError("nowhere"));
    // With no table loaded the current language is an empty string, and a lookup still answers
    // with the term itself.
    EXPECT_EQ(loc.CurrentLanguage(), "");
    EXPECT_EQ(loc.Translate("escape"), "escape");
}

// The shipped tables load cleanly and each carries every English term.
TEST(LocalizationTablesTest, ShippedTablesAreCompleteAndValid) {
    const std::filesystem::path folder = std::filesystem::path(SHUTIN_TEST_CONTENT_DIR) / "localization";
    LogCapture log;
    Localization loc;
    // The count is fixed, so adding or removing a shipped language means changing this number too.
    EXPECT_EQ(loc.LoadDirectory(folder), 3);
    EXPECT_EQ(test::ErrorCount(log.Lines()), 0);

    // The terms are read straight from the JSON, not through Localization, so the list does not
    // depend on the class being tested. Finding "escape" proves the list is not empty; otherwise
    // the loop below could pass without checking anything.
    const auto english = nlohmann::json::parse(test::ReadFile(folder / "en.json"));
    ASSERT_TRUE(english["terms"].contains("escape"));
    for (const auto& lang : loc.Languages()) {
        loc.SetLanguage(lang.code);
        // HasTerm looks in the current language, hence the switch before this loop. The check goes
        // one way: a term that exists only in a translation is not reported.
        for (const auto& [term, text] : english["terms"].items())
            EXPECT_TRUE(loc.HasTerm(term)) << lang.code << " lacks \"" << term << "\"";
    }
    loc.SetLanguage("ar");
    EXPECT_TRUE(loc.IsRightToLeft());
}

}  // namespace
}  // namespace engine
