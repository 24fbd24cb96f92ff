// Translations of the game's terms, one table per language.
//
// Table format: one JSON file per language under content/localization/
// (any *.json file there is a table):
//   {
//     "language": "ar",            // code, letters/digits/'-'/'_', unique
//     "name": "العربية",            // the language's own name, for menus
//     "rtl": true,                 // optional, default false: right-to-left script
//     "terms": { "escape": "..." } // term -> translation, every value a string
//   }
// A table with any fault (bad JSON, a missing or mistyped member, a term
// whose value is not a string, an unknown member, a duplicate language) is
// refused as a whole with one error naming the file and the entry; the other
// tables still load.
//
// Rules:
//  - After loading, the current language is "en" if it exists, else the
//    first language by code, until SetLanguage() picks another.
//  - SetLanguage() to an unknown code logs an error and changes nothing.
//    LanguageChangedEvent is raised after every actual change (not when the
//    language set is the current one).
//  - Translate() of a term missing from the current language returns the term
//    itself, a visible fallback, and logs an error once per term and language.
//  - Loading again adds tables (a language already loaded is refused); call
//    Clear() first to reload. Use from one thread (the game's).
//  - Text is returned in logical order, also "for display": our text renders
//    right-to-left natively (the renderer's text layout resolves the bidi
//    levels, shapes the joined Arabic forms and reorders each line after it
//    breaks them), so the display steps pass text through unchanged. Text
//    reordered here would break into lines from its end.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

struct LanguageInfo {
    std::string code;
    std::string name;
    bool rightToLeft = false;
};

class Localization {
public:
    // Loads every *.json table in `directory` (in file-name order). Returns how
    // many tables loaded; errors are logged per file. A missing folder is an error.
    int LoadDirectory(const std::filesystem::path& directory);
    // Loads one table file; false (error logged) if it is refused.
    bool LoadFile(const std::filesystem::path& file);
    // Loads one table from text; `sourceName` names it in error messages.
    bool LoadFromString(std::string_view json, std::string_view sourceName);
    // Forgets every table and the current language (no event).
    void Clear();

    // Loaded languages, ordered by code.
    std::vector<LanguageInfo> Languages() const;
    bool HasLanguage(std::string_view code) const;
    // Code of the current language; empty if nothing is loaded.
    std::string CurrentLanguage() const;
    // Switches language; false (error logged) for an unknown code.
    bool SetLanguage(std::string_view code);
    // Whether the current language is written right to left.
    bool IsRightToLeft() const;

    // The current language's text for `term` (logical order), or `term` itself.
    std::string Translate(std::string_view term) const;
    // Whether the current language has `term` (no logging).
    bool HasTerm(std::string_view term) const;
    // The text a label shows for `term`: Translate(), in logical order in
    // every language (see the rules above).
    std::string TranslateForDisplay(std::string_view term) const;
    // The display text of `term` in another loaded language (a language
    // picker shows each language in its own script); the term itself when the
    // language or the term is missing.
    std::string TranslateForDisplayIn(std::string_view language, std::string_view term) const;

    // Raised after the current language changed.
    Event<> LanguageChangedEvent;

private:
    struct Table {
        LanguageInfo info;
        std::string source;
        std::map<std::string, std::string, std::less<>> terms;
    };
    const Table* CurrentTable() const;

    std::map<std::string, Table, std::less<>> _tables;
    std::string _current;
    bool _explicitLanguage = false;  // SetLanguage() was called: loading more tables keeps it
    mutable std::mutex _reportedMutex;
    mutable std::set<std::pair<std::string, std::string>> _reportedMissing;  // (language, term)
};

}  // namespace engine
