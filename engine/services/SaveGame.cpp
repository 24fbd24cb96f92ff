/*
 * Turns identifiers into file names and keeps one JSON record per file, either as plain text or
 * encrypted and then base64-encoded. Save serialises, encodes, then writes; Load runs the same
 * steps backwards and lays the result over the caller's default. Every method that touches a
 * record goes through PathFor, whose empty result means there is nowhere to store it. The codec is
 * built once from the resolved password and shared by Save, Load and PrepareKey.
 */
#include "engine/services/SaveGame.h"

#include <sodium.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

constexpr size_t kMaxIdLength = 128;
// save-settings.json holds one password.
constexpr size_t kMaxSettingsBytes = 64 * 1024;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

bool IsPlainNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '@' || c == '.';
}

// sodium_base64_encoded_len counts the terminating NUL: 5 bytes give 8 characters plus 1, so out
// starts at 9 and is cut back to 8.
std::string ToBase64(std::string_view bytes) {
    std::string out(sodium_base64_encoded_len(bytes.size(), kBase64), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      kBase64);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

// Whitespace is skipped, so the newline Save appends does no harm. The buffer rounds up for a
// partial group: 9 characters reserve 9 / 4 * 3 + 3 = 9 bytes. Given an end pointer, libsodium
// stops at the first foreign character and still reports success, so only the comparison with the
// end of the text rejects trailing junk.
std::optional<std::string> FromBase64(std::string_view text) {
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t size = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          " \t\r\n", &size, &end, kBase64) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(size);
    return out;
}

// No data directory is not worth a line per record: the host said once that
// nothing is kept this run.
void RefuseId(std::string_view id) {
    // PathFor is empty for a bad identifier and also without a data directory; asking FileNameFor
    // alone tells the two apart.
    if (SaveGame::FileNameFor(id).empty())
        Log::Error("SaveGame: refusing identifier \"" + std::string(id) + "\" (empty or longer than 128 bytes)");
}

}  // namespace

// The path is copied, not moved, into the first argument: argument order is unspecified, and a
// move could empty it before ResolvePassword reads it.
SaveGame::SaveGame(std::filesystem::path dataDirectory)
    : SaveGame(dataDirectory, ResolvePassword(dataDirectory)) {}

SaveGame::SaveGame(std::filesystem::path dataDirectory, std::string password, SaveCodec::KeyCost cost)
    : _codec(std::move(password), cost) {
    // Never fall back to the working folder: an empty data directory saves nothing.
    if (!dataDirectory.empty()) _folder = std::move(dataDirectory) / "saves";
}

// Static, because the delegating constructor calls it before any member exists. A missing settings
// file reaches the last return without a log line.
std::string SaveGame::ResolvePassword(const std::filesystem::path& dataDirectory) {
    if (const char* env = std::getenv(settings::kSavePasswordEnv); env && *env) return env;
    if (dataDirectory.empty()) return std::string(settings::kDefaultSavePassword);
    const std::filesystem::path config = dataDirectory / settings::kSaveConfigFile;
    AtomicFile::ReadResult read = AtomicFile::Read(config, kMaxSettingsBytes);
    if (read.status == AtomicFile::ReadStatus::Ok) {
        // With exceptions off, bad JSON comes back as a discarded value, which fails is_object()
        // below.
        const nlohmann::json doc = nlohmann::json::parse(read.bytes, nullptr, false);
        if (doc.is_object() && doc.contains("password") && doc["password"].is_string() &&
            !doc["password"].get<std::string>().empty())
            return doc["password"].get<std::string>();
        // Never echo the file's content: it holds the secret.
        Log::Error("SaveGame: '" + config.string() +
                   "' has no non-empty string member \"password\"; using the default save password");
    } else if (read.status == AtomicFile::ReadStatus::Failed) {
        Log::Error("SaveGame: cannot read '" + config.string() + "' (" + read.error +
                   "); using the default save password");
    }
    return std::string(settings::kDefaultSavePassword);
}

// "a/b" becomes "a%2Fb.json" and ".x" becomes "%2Ex.json". '%' is not a plain byte, so it is
// written as %25; otherwise the identifiers "a/b" and "a%2Fb" would share a file.
std::string SaveGame::FileNameFor(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength) return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (size_t i = 0; i < id.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up index kHex correctly: 0xC3 gives 12 and 3, hence
        // "%C3".
        const auto c = static_cast<unsigned char>(id[i]);
        // A leading dot would make "..", "." or a hidden file.
        if (IsPlainNameByte(c) && !(c == '.' && i == 0)) {
            name += static_cast<char>(c);
        } else {
            name += '%';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        }
    }
    return name + ".json";
}

std::filesystem::path SaveGame::PathFor(std::string_view id) const {
    const std::string name = FileNameFor(id);
    return name.empty() || _folder.empty() ? std::filesystem::path() : _folder / name;
}

bool SaveGame::Exists(std::string_view id) const {
    const std::filesystem::path path = PathFor(id);
    std::error_code ec;
    // The error_code overload does not throw; a failed lookup counts as absent.
    return !path.empty() && std::filesystem::exists(path, ec);
}

bool SaveGame::Delete(std::string_view id) {
    const std::filesystem::path path = PathFor(id);
    if (path.empty()) {
        RefuseId(id);
        return false;
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) Log::Error("SaveGame: cannot delete '" + path.string() + "': " + ec.message());
    // Success is judged by ec, not by remove()'s result, which is also false when the file was
    // already absent.
    return !ec;
}

// The whole text is built before the folder or file is touched, so a failure to serialise or
// encode leaves the previous record alone.
bool SaveGame::Save(std::string_view id, const nlohmann::json& record, bool encode) {
    const std::filesystem::path path = PathFor(id);
    if (path.empty()) {
        RefuseId(id);
        return false;
    }
    std::string text;
    try {
        // dump() throws on strings that are not valid UTF-8.
        text = record.dump();
    } catch (const nlohmann::json::exception& e) {
        Log::Error("SaveGame: record \"" + std::string(id) + "\" cannot be written as JSON: " + e.what());
        return false;
    }
    if (encode) {
        std::string why;
        std::optional<std::string> blob = _codec.Encode(text, &why);
        if (!blob) {
            Log::Error("SaveGame: cannot encode record \"" + std::string(id) + "\": " + why);
            return false;
        }
        text = ToBase64(*blob);
    }
    text += '\n';
    if (!DataDirectory::Ensure(_folder)) return false;
    return AtomicFile::Write(path, text, 0600);
}

bool SaveGame::KeepCopyAside(std::string_view id, std::string_view what) {
    const std::filesystem::path path = PathFor(id);
    if (path.empty()) return false;
    const AtomicFile::ReadResult read = AtomicFile::Read(path, kMaxRecordBytes);
    std::optional<std::filesystem::path> aside;
    // Copies the bytes just read rather than reopening the file. If the read failed, aside stays
    // empty and the message says so.
    if (read.status == AtomicFile::ReadStatus::Ok) aside = AtomicFile::CopyAside(path, read.bytes);
    Log::Error("SaveGame: '" + path.string() + "' " + std::string(what) + "; " +
               (aside ? "the file as it was is kept as '" + aside->string() + "'"
                      : std::string("the file could not be copied aside")));
    return aside.has_value();
}

// A missing, unreadable or non-base64 file, such as a plain JSON record, leaves blob empty, and
// the codec is still asked for a key.
void SaveGame::PrepareKey(std::string_view id) {
    std::string blob;
    if (const std::filesystem::path path = PathFor(id); !path.empty()) {
        AtomicFile::ReadResult read = AtomicFile::Read(path, kMaxRecordBytes);
        if (read.status == AtomicFile::ReadStatus::Ok) blob = FromBase64(read.bytes).value_or(std::string());
    }
    std::string why;
    if (!_codec.PrepareKey(blob, &why)) Log::Error("SaveGame: cannot derive the save key: " + why);
}

nlohmann::json SaveGame::Load(std::string_view id, const nlohmann::json& defaultRecord, bool encode) {
    const std::filesystem::path path = PathFor(id);
    if (path.empty()) {
        RefuseId(id);
        return defaultRecord;
    }
    AtomicFile::RemoveStaleTemporaries(path);
    AtomicFile::ReadResult read = AtomicFile::Read(path, kMaxRecordBytes);
    if (read.status == AtomicFile::ReadStatus::Missing) return defaultRecord;

    // An empty problem marks success and selects the branch after the decoding steps.
    std::string problem;
    nlohmann::json stored;
    if (read.status == AtomicFile::ReadStatus::Failed) {
        problem = "cannot read it (" + read.error + ")";
    } else {
        std::optional<std::string> text = read.bytes;
        if (encode) {
            std::optional<std::string> blob = FromBase64(read.bytes);
            if (!blob) {
                problem = "not an encoded save (bad base64)";
                // Without text the parse is skipped, so the first problem found is the one logged.
                text.reset();
            } else {
                text = _codec.Decode(*blob, &problem);
            }
        }
        if (text) {
            stored = nlohmann::json::parse(*text, nullptr, false);
            if (stored.is_discarded())
                problem = "not valid JSON";
            else if (defaultRecord.is_object() && !stored.is_object())
                problem = "the record is not a JSON object";
        }
    }

    if (problem.empty()) {
        if (!defaultRecord.is_object()) return stored;
        nlohmann::json merged = defaultRecord;
        // The merge is one level deep: default {"a":1,"b":{"x":1,"y":2}} with stored {"b":{"x":5}}
        // gives {"a":1,"b":{"x":5}}, losing y. Stored members unknown to the default are kept.
        for (auto& [key, value] : stored.items()) merged[key] = std::move(value);
        return merged;
    }
    const auto aside = AtomicFile::MoveAside(path);
    Log::Error("SaveGame: '" + path.string() + "' is unusable: " + problem + "; " +
               (aside ? "kept as '" + aside->string() + "'" : std::string("could not be moved aside")) +
               "; using the default record");
    return defaultRecord;
}

}  // namespace engine
