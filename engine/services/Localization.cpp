/*
 * Holds one table of translated terms per language and answers lookups from the current one.
 * Loading goes from a folder to its files to a text parser, which builds a table apart and adds it
 * to the shared map only once the whole text has passed its checks. A successful load also settles
 * the current language again, until a caller has picked one explicitly. Lookups fall back to the
 * term itself, and a mutex-guarded set keeps Translate() from logging the same gap repeatedly.
 */
#include "engine/services/Localization.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"

namespace engine {
namespace {

// Explicit ASCII ranges keep the test independent of the locale. One to 32 characters pass, so
// "pt-BR" is accepted and "pt BR" fails on its space.
bool IsValidCode(const std::string& code) {
    if (code.empty() || code.size() > 32) return false;
    return std::all_of(code.begin(), code.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

}  // namespace

int Localization::LoadDirectory(const std::filesystem::path& directory) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With ec passed, a folder that cannot be opened gives an end iterator instead of an
    // exception; the body is skipped and the check after the loop reports it.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    if (ec) {
        Log::Error("Localization: cannot read folder '" + directory.string() + "': " + ec.message());
        return 0;
    }
    // Directory order is unspecified. Sorting fixes which of two files with the same language code
    // is loaded (the first by name) and which is refused.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& f : files) loaded += LoadFile(f) ? 1 : 0;
    return loaded;
}

bool Localization::LoadFile(const std::filesystem::path& file) {
    AtomicFile::ReadResult read = AtomicFile::Read(file);
    if (read.status != AtomicFile::ReadStatus::Ok) {
        Log::Error("Localization: cannot read table '" + file.string() + "': " + read.error);
        return false;
    }
    return LoadFromString(read.bytes, file.string());
}

bool Localization::LoadFromString(std::string_view json, std::string_view sourceName) {
    const std::string source(sourceName);
    auto refuse = [&](const std::string& why) {
        Log::Error("Localization: table '" + source + "' refused: " + why);
        return false;
    };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {  // also out_of_range: a number too large for a double
        return refuse(std::string("not valid JSON (") + e.what() + ")");
    }
    if (!doc.is_object()) return refuse("the top level is not an object");
    // Without this check a misspelt optional member, such as "RTL", would go unnoticed and leave
    // the default in force.
    for (const auto& [member, value] : doc.items()) {
        if (member != "language" && member != "name" && member != "rtl" && member != "terms")
            return refuse("unknown member \"" + member + "\"");
    }

    Table table;
    table.source = source;
    auto language = doc.find("language");
    // is_string() must come before get(), which throws on another type: this line is outside the
    // try block above.
    if (language == doc.end() || !language->is_string() || !IsValidCode(language->get<std::string>()))
        return refuse("\"language\" must be a code of letters, digits, '-' or '_'");
    table.info.code = language->get<std::string>();
    auto name = doc.find("name");
    if (name == doc.end() || !name->is_string()) return refuse("\"name\" must be a string");
    table.info.name = name->get<std::string>();
    if (auto rtl = doc.find("rtl"); rtl != doc.end()) {
        if (!rtl->is_boolean()) return refuse("\"rtl\" must be true or false");
        table.info.rightToLeft = rtl->get<bool>();
    }
    auto terms = doc.find("terms");
    if (terms == doc.end() || !terms->is_object()) return refuse("\"terms\" must be an object");
    for (const auto& [term, text] : terms->items()) {
        if (term.empty()) return refuse("a term has an empty name");
        if (!text.is_string()) return refuse("term \"" + term + "\" must be a string");
        table.terms.emplace(term, text.get<std::string>());
    }
    if (auto existing = _tables.find(table.info.code); existing != _tables.end())
        return refuse("language \"" + table.info.code + "\" is already loaded from '" + existing->second.source + "'");

    // The key is a separate copy because the table is moved in the same call, and its info.code
    // must stay filled for Languages().
    std::string code = table.info.code;
    _tables.emplace(std::move(code), std::move(table));
    // Until the game picks one, English if present, else the first code.
    if (!_explicitLanguage) _current = _tables.contains("en") ? std::string("en") : _tables.begin()->first;
    return true;
}

void Localization::Clear() {
    _tables.clear();
    _current.clear();
    _explicitLanguage = false;
    std::lock_guard lock(_reportedMutex);
    _reportedMissing.clear();
}

std::vector<LanguageInfo> Localization::Languages() const {
    std::vector<LanguageInfo> out;
    out.reserve(_tables.size());
    for (const auto& [code, table] : _tables) out.push_back(table.info);
    return out;
}

bool Localization::HasLanguage(std::string_view code) const { return _tables.find(code) != _tables.end(); }

std::string Localization::CurrentLanguage() const { return _current; }

bool Localization::SetLanguage(std::string_view code) {
    if (!HasLanguage(code)) {
        Log::Error("Localization: unknown language \"" + std::string(code) + "\"; keeping \"" + _current + "\"");
        return false;
    }
    // Set even if the code is already current: with only "de" loaded, choosing "de" keeps it when
    // an "en" table loads later.
    _explicitLanguage = true;
    if (_current == code) return true;
    // Assigned before the event is raised, so handlers that call Translate() get the new language.
    _current = std::string(code);
    LanguageChangedEvent.Raise();
    return true;
}

bool Localization::IsRightToLeft() const {
    const Table* t = CurrentTable();
    return t && t->info.rightToLeft;
}

// Null when nothing is loaded: _current is then empty, and IsValidCode() admits no empty code. The
// pointer stays valid until Clear(), since adding to a std::map does not move its elements.
const Localization::Table* Localization::CurrentTable() const {
    auto it = _tables.find(_current);
    return it == _tables.end() ? nullptr : &it->second;
}

bool Localization::HasTerm(std::string_view term) const {
    const Table* t = CurrentTable();
    return t && t->terms.find(term) != t->terms.end();
}

std::string Localization::Translate(std::string_view term) const {
    if (const Table* t = CurrentTable()) {
        // An empty translation counts as found and is returned empty, without the fallback.
        if (auto it = t->terms.find(term); it != t->terms.end()) return it->second;
    }
    std::lock_guard lock(_reportedMutex);
    // emplace() reports true only for a new pair, so a label asking every frame logs once. Clear()
    // empties the set, after which the gap is logged again.
    if (_reportedMissing.emplace(_current, std::string(term)).second) {
        Log::Error("Localization: no translation of term \"" + std::string(term) + "\" in language \"" + _current +
                   "\"; showing the term itself");
    }
    return std::string(term);
}

// Reads another table without touching the current language. An unknown language is logged on
// every call, a missing term not at all.
std::string Localization::TranslateForDisplayIn(std::string_view language, std::string_view term) const {
    auto it = _tables.find(std::string(language));
    if (it == _tables.end()) {
        Log::Error("Localization: unknown language \"" + std::string(language) + "\"");
        return std::string(term);
    }
    auto t = it->second.terms.find(term);
    if (t == it->second.terms.end()) return std::string(term);
    return t->second;
}

std::string Localization::TranslateForDisplay(std::string_view term) const { return Translate(term); }

}  // namespace engine
