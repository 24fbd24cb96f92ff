// The save package: whole records stored as JSON by identifier.
//
// Rules:
//  - A record lives in <data dir>/saves/<file name>.json, the file name being
//    the identifier with every byte outside [A-Za-z0-9_@.-] and a leading
//    '.' written as %XX, so no identifier can name a path outside saves/ and
//    two identifiers never share a file ("AnalyticsData@" -> "AnalyticsData@.json").
//    Empty identifiers and ones longer than 128 bytes are refused.
//  - Save(encode=false) writes the record as UTF-8 JSON text. Save(encode=true)
//    writes the base64 text of SaveCodec's authenticated encryption of that JSON;
//    the first encoded Save or Load of a session derives the key (about 0.1 s).
//    Writes are atomic (AtomicFile): a killed process leaves the old record or
//    the new one; Load() clears the temporary files such a kill leaves.
//  - Load() with the same encode flag returns the stored record. When the
//    default is a JSON object the stored record must be one too, and members
//    the stored record lacks take the default's values (a record saved by an
//    older build gains its new fields).
//  - No file: the default, silently. A file that cannot be read (a link, a
//    folder, larger than kMaxRecordBytes), decoded,
//    authenticated or parsed (corrupt, truncated, tampered, another password,
//    or saved with the other encode flag): the default and one error naming
//    the file; the file is first renamed aside (see AtomicFile::MoveAside) so
//    the next Save() never overwrites it.
//  - The password is a setting (see ServiceSettings.h); it is never logged.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/services/SaveCodec.h"

namespace engine {

class SaveGame {
public:
    // A larger record file is not one the game wrote: kept aside as unusable.
    static constexpr size_t kMaxRecordBytes = 1024 * 1024;

    // Saves under `dataDirectory`/saves with the password setting
    // (ResolvePassword(dataDirectory)).
    explicit SaveGame(std::filesystem::path dataDirectory);
    // Saves under `dataDirectory`/saves with an explicit password (tests, tools).
    // An empty `dataDirectory` keeps nothing, without a word (the host said
    // once that nothing is kept): every Save fails and every Load gives the default.
    SaveGame(std::filesystem::path dataDirectory, std::string password,
             SaveCodec::KeyCost cost = SaveCodec::KeyCost::Interactive);

    // The encoder's password: $SHUTIN_SAVE_PASSWORD if set and not empty, else
    // the string member "password" of <dataDirectory>/save-settings.json if that
    // file exists (an unreadable or malformed file is logged, naming the file
    // only), else settings::kDefaultSavePassword.
    static std::string ResolvePassword(const std::filesystem::path& dataDirectory);

    // Stores `record` under `id`. False (error logged) for a refused id, a
    // record that cannot be serialised, or a failed write.
    bool Save(std::string_view id, const nlohmann::json& record, bool encode);
    // The record stored under `id`, or `defaultRecord` as described above.
    nlohmann::json Load(std::string_view id, const nlohmann::json& defaultRecord, bool encode);
    // For a record that loaded but whose owner could not use all of it: keeps
    // a copy of the file as it is now aside (see AtomicFile::CopyAside) and
    // logs one error naming the file, `what` (the owner's account of the
    // unusable members) and the copy. The file stays for the next Save().
    bool KeepCopyAside(std::string_view id, std::string_view what);
    // Derives the encoder's key now, for the record stored under `id` if
    // there is one (see SaveCodec::PrepareKey), so the first encoded Load or
    // Save does not; a host calls it before its window and GL take their
    // memory, which keeps the derivation's 64 MiB out of the peak. Logs
    // nothing about the record: a bad file is reported by its Load.
    void PrepareKey(std::string_view id);
    // How many times the encoder's key has been derived (once per session
    // normally).
    int KeyDerivations() const { return _codec.Derivations(); }
    // Whether a file exists for `id`.
    bool Exists(std::string_view id) const;
    // Deletes the record of `id`; true if nothing is left (absent is fine).
    bool Delete(std::string_view id);

    // The file name for `id` as described above; empty for a refused id.
    static std::string FileNameFor(std::string_view id);
    // Full path of `id`'s file; empty for a refused id or no data directory.
    std::filesystem::path PathFor(std::string_view id) const;
    const std::filesystem::path& Folder() const { return _folder; }

private:
    std::filesystem::path _folder;
    SaveCodec _codec;
};

}  // namespace engine
