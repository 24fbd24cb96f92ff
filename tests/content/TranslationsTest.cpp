// Every term the shipped scenes show is translated in every language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Localization.h"
#include "sdk/ads/AdOverlay.h"

namespace {

const std::filesystem::path kContent = SHUTIN_TEST_CONTENT_DIR;

// Field names whose string value is a localization term.
bool IsTermField(const std::string& name) {
    // The match is exact and case-sensitive: "term" counts, and so does "titleLocalizedString",
    // but "terms" or "localizedString" does not.
    return name == "term" || name.ends_with("LocalizedString");
}

// Takes strings only from the direct members of an object's "fields", then descends into each
// value, so objects nested at any depth are searched in the same way. The set folds a term used
// many times into one entry.
void CollectTerms(const nlohmann::json& node, std::set<std::string>& terms) {
    if (node.is_object()) {
        if (auto fields = node.find("fields"); fields != node.end() && fields->is_object())
            for (const auto& [name, value] : fields->items())
                if (IsTermField(name) && value.is_string() && !value.get<std::string>().empty())
                    terms.insert(value.get<std::string>());
        // This descends into "fields" again as well, which is how components nested inside field
        // values are found; plain values end the recursion.
        for (const auto& [key, value] : node.items()) CollectTerms(value, terms);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectTerms(value, terms);
    }
}

std::set<std::string> TermsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    // With exceptions turned off, a missing or malformed file gives a discarded value instead of a
    // throw. The check below then names the file, and the walk finds no terms in it.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << file;
    std::set<std::string> terms;
    CollectTerms(doc, terms);
    return terms;
}

TEST(Translations, EveryTermOfTheScenesIsInEveryLanguage) {
    engine::LogCapture log;
    engine::Localization l10n;
    ASSERT_EQ(l10n.LoadDirectory(kContent / "localization"), 3);
    std::set<std::string> terms = {"escape"};  // asked for by code (the finished car)
    // Adds keys such as "difficulty_level_info/ghost" by hand, so they are checked even if no
    // scene holds them.
    for (const char* level : {"ghost", "easy", "normal", "hard", "extreme"})
        terms.insert(std::string("difficulty_level_info/") + level);
    for (const char* scene : {"scenes/main.json", "scenes/level.json"}) {
        const auto found = TermsOf(kContent / scene);
        // Without this, a change in how scenes name their fields would leave nothing to look up
        // and the test would still pass.
        EXPECT_FALSE(found.empty()) << scene << " shows no translated text";
        terms.insert(found.begin(), found.end());
    }
    // Templates placed by the scenes carry terms too.
    if (std::filesystem::exists(kContent / "prefabs"))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kContent / "prefabs"))
            if (entry.path().extension() == ".json") {
                // Unlike a scene, a template may show no text, so an empty result is accepted
                // here.
                const auto found = TermsOf(entry.path());
                terms.insert(found.begin(), found.end());
            }
    for (const char* language : {"en", "ru", "ar"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(l10n.SetLanguage(language));
        for (const std::string& term : terms) {
            // Presence and content are checked apart, because a table can hold a term with an
            // empty text.
            EXPECT_TRUE(l10n.HasTerm(term)) << "'" << term << "' is missing";
            EXPECT_FALSE(l10n.Translate(term).empty()) << "'" << term << "' is empty";
        }
    }
    EXPECT_TRUE(l10n.SetLanguage("ar"));
    EXPECT_TRUE(l10n.IsRightToLeft());
    // Read last, so errors logged while loading, switching language or translating all fail the
    // test.
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
}

// The ads stand-in's overlay asks for its terms by name and falls back to
// its own English: every table has them, and the English table says the same.
TEST(Translations, TheAdsOverlaysTermsAreInEveryLanguage) {
    engine::LogCapture log;
    engine::Localization l10n;
    ASSERT_EQ(l10n.LoadDirectory(kContent / "localization"), 3);
    for (const auto& [term, english] : sdk::ads::AdOverlay::kEnglish) {
        for (const char* language : {"en", "ru", "ar"}) {
            l10n.SetLanguage(language);
            EXPECT_TRUE(l10n.HasTerm(term)) << term << " in " << language;
        }
        l10n.SetLanguage("en");
        EXPECT_EQ(l10n.Translate(term), english) << term;
    }
}

}  // namespace
