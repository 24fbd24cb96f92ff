/*
 * Tests how named JSON records are stored, one file per id in a "saves" folder, and the codec that
 * protects the encoded ones. An encoded record passes as text through SaveCodec, which adds a
 * header, salt, nonce and authentication tag, and is then kept as base64; a plain record skips
 * both steps. The damage tests undo the base64, change bytes at offsets worked out from the
 * codec's size constants and load the result, so they depend on that layout. Loading gives the
 * record or the caller's default, and the log tells which failure led to the default.
 */
#include "engine/services/SaveGame.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "engine/core/Log.h"
#include "engine/services/SaveCodec.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

using nlohmann::json;
using test::TempDir;
// Keeps key derivation cheap, as these tests derive many keys. The cost is part of the key, so a
// reader has to use the same one as the writer.
constexpr auto kFast = SaveCodec::KeyCost::Minimal;

// Mixes integers, a fraction, booleans and text outside ASCII, so a round trip covers each kind of
// value.
json AnalyticsRecord() {
    return {{"SessionCount", 3}, {"TotalPlaytime", 125.5}, {"IsRated", false}, {"IsNoAds", true},
            {"NextTimeToAskRateUs", 5}, {"Name", "Взаперти"}};
}

std::string ToBase64(const std::string& bytes) {
    // The length sodium returns includes the closing zero byte: 3 bytes need 4 characters plus 1,
    // so 5. The pop_back below removes that byte from the string.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();
    return out;
}

std::string FromBase64(const std::string& text) {
    // Decoded data is shorter than its base64 text, so the text's length is room enough; the real
    // size is set after decoding.
    std::string out(text.size(), '\0');
    size_t size = 0;
    // The line break is passed as a character to skip, so a text that ends in one still decodes.
    sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), "\n",
                      &size, nullptr, sodium_base64_VARIANT_ORIGINAL);
    out.resize(size);
    return out;
}

TEST(SaveGameTest, FileNamesStayInsideTheSavesFolderAndNeverCollide) {
    // Bytes that could matter in a path become a percent sign and two hex digits. The percent sign
    // is escaped as well, which keeps "a/b" (a%2Fb) apart from the id "a%2Fb" (a%252Fb). A dot is
    // escaped only in first place, so ".." gives "%2E." plus ".json", neither hidden nor a parent
    // folder.
    const struct {
        const char* id;
        const char* file;
    } cases[] = {
        {"AnalyticsData@", "AnalyticsData@.json"},
        {"a_b", "a_b.json"},
        {"a/b", "a%2Fb.json"},
        {"a%2Fb", "a%252Fb.json"},
        {"..", "%2E..json"},
        {".", "%2E.json"},
        {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd.json"},
        {".hidden", "%2Ehidden.json"},
        {"v1.2", "v1.2.json"},
        {"a b\\c\n", "a%20b%5Cc%0A.json"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SaveGame::FileNameFor(c.id), c.file) << "id " << c.id;
    EXPECT_EQ(SaveGame::FileNameFor(std::string(128, 'a')), std::string(128, 'a') + ".json");
    // The limit is 128 characters. An empty result means the id is refused, not shortened, since
    // cutting could make two ids share a file.
    EXPECT_EQ(SaveGame::FileNameFor(std::string(129, 'a')), "");

    TempDir dir;
    SaveGame saves(dir.Path(), "pw", kFast);
    LogCapture log;
    EXPECT_FALSE(saves.Save("", AnalyticsRecord(), false));
    EXPECT_EQ(saves.Load("", json{{"d", 1}}, false), (json{{"d", 1}}));
    // One error from Save and one from Load: an unusable id is reported each time, even though
    // Load still returns the default.
    EXPECT_EQ(test::ErrorCount(log.Lines()), 2);
}

TEST(SaveGameTest, NoDataDirectorySavesNothing) {
    LogCapture log;
    SaveGame saves("", "pw", kFast);
    EXPECT_FALSE(saves.Save("AnalyticsData@", AnalyticsRecord(), false));  // not into the working folder
    EXPECT_EQ(saves.Load("AnalyticsData@", json{{"d", 1}}, false), (json{{"d", 1}}));
    // The host says once that nothing is kept; no line per record.
    EXPECT_EQ(test::ErrorCount(log.Lines()), 0);
}

TEST(SaveGameTest, RecordsRoundTripPlainAndEncoded) {
    TempDir dir;
    const json record = AnalyticsRecord();
    for (bool encode : {false, true}) {
        SCOPED_TRACE(encode ? "encoded" : "plain");
        SaveGame saves(dir.Path(), "correct horse");  // the real key cost
        // A separate id for each pass, so the second does not read or replace the file of the
        // first.
        const std::string id = encode ? "AnalyticsData@" : "Plain@";
        ASSERT_TRUE(saves.Save(id, record, encode));
        const std::string onDisk = test::ReadFile(dir.Path() / "saves" / SaveGame::FileNameFor(id));
        // One check for both passes: the member name must be readable in the plain file and must
        // not appear in the encoded one.
        EXPECT_EQ(onDisk.find("SessionCount") == std::string::npos, encode);

        LogCapture log;
        // A new object has no key yet and has to derive it again from the password and the stored
        // salt.
        SaveGame reopened(dir.Path(), "correct horse");
        EXPECT_EQ(reopened.Load(id, json::object(), encode), record);
        EXPECT_EQ(test::ErrorCount(log.Lines()), 0);
    }
}

// A host derives the key before its window opens; the first encoded Load
// and Save then use it, whatever the stored file holds.
TEST(SaveGameTest, APreparedKeyServesTheFirstLoadAndSave) {
    const json record = AnalyticsRecord();
    const std::string id = "AnalyticsData@";
    enum class Stored { Record, Nothing, Garbage };
    for (Stored stored : {Stored::Record, Stored::Nothing, Stored::Garbage}) {
        SCOPED_TRACE(static_cast<int>(stored));
        TempDir dir;
        const std::filesystem::path file = dir.Path() / "saves" / SaveGame::FileNameFor(id);
        if (stored == Stored::Record) {
            // Written by a temporary object, so the one under test starts without a derived key.
            ASSERT_TRUE(SaveGame(dir.Path(), "pw", kFast).Save(id, record, true));
        }
        if (stored == Stored::Garbage) {
            // Nothing has been saved in this case, so the folder does not exist yet.
            std::filesystem::create_directories(file.parent_path());
            test::WriteFile(file, "U0lTMQ==\n");  // the magic alone, base64
        }
        LogCapture log;
        SaveGame saves(dir.Path(), "pw", kFast);
        // A stored record can only be read with a key made from its own salt, so the single
        // derivation has to use the salt in the file. With no file, or one without a salt, the
        // prepared key serves the first Save instead.
        saves.PrepareKey(id);
        EXPECT_EQ(saves.KeyDerivations(), 1);
        EXPECT_EQ(test::ErrorCount(log.Lines()), 0) << "a bad file is reported by its Load";
        EXPECT_EQ(saves.Load(id, json::object(), true), stored == Stored::Record ? record : json::object());
        EXPECT_EQ(test::ErrorCount(log.Lines()), stored == Stored::Garbage ? 1 : 0);
        ASSERT_TRUE(saves.Save(id, {{"SessionCount", 9}}, true));
        EXPECT_EQ(saves.KeyDerivations(), 1) << "nothing derived again";
        // Read by a fresh object, which shows that the reused key matches the salt written with
        // the record.
        EXPECT_EQ(SaveGame(dir.Path(), "pw", kFast).Load(id, json::object(), true)["SessionCount"], 9);
    }
}

TEST(SaveGameTest, MissingRecordGivesTheDefaultSilently) {
    TempDir dir;
    SaveGame saves(dir.Path(), "pw", kFast);
    LogCapture log;
    const json def{{"NextTimeToAskRateUs", 5}};
    EXPECT_EQ(saves.Load("AnalyticsData@", def, true), def);
    EXPECT_EQ(saves.Load("AnalyticsData@", def, false), def);
    // No lines at all, not merely no errors: a missing record is the normal state on a first
    // start.
    EXPECT_TRUE(log.Lines().empty());
    // Looking for a record must not create the folder; that is left to saving.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "saves"));
}

TEST(SaveGameTest, StaleTemporaryFromACrashLeavesTheLastRecord) {
    TempDir dir;
    SaveGame saves(dir.Path(), "pw", kFast);
    ASSERT_TRUE(saves.Save("AnalyticsData@", AnalyticsRecord(), true));
    const auto stale = saves.Folder() / ".AnalyticsData@.json.tmp-99999-1";
    test::WriteFile(stale, "U0lTMX");
    LogCapture log;
    EXPECT_EQ(saves.Load("AnalyticsData@", json::object(), true), AnalyticsRecord());
    EXPECT_EQ(test::ErrorCount(log.Lines()), 0);
    // The leftover was placed after saves was constructed, so it was the Load above that removed
    // it.
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST(SaveGameTest, MembersMissingFromAnOldRecordTakeTheDefaults) {
    TempDir dir;
    SaveGame saves(dir.Path(), "pw", kFast);
    saves.Save("r", json{{"SessionCount", 9}, {"Extra", "kept"}}, true);
    const json loaded = saves.Load("r", json{{"SessionCount", 0}, {"NextTimeToAskRateUs", 5}}, true);
    // Stored members win over the default (9, not 0), missing ones are filled in from it (5), and
    // stored members the default does not know are kept.
    EXPECT_EQ(loaded, (json{{"SessionCount", 9}, {"NextTimeToAskRateUs", 5}, {"Extra", "kept"}}));
}

// Each case damages a stored file; loading must give the default, log one
// error naming the file, and keep the damaged bytes aside untouched by the
// next save.
TEST(SaveGameTest, DamagedFilesGiveTheDefaultAndAreKeptAside) {
    const json def{{"NextTimeToAskRateUs", 5}};
    using Damage = std::function<std::string(const std::string& encodedBlob, const std::string& plainText)>;
    // The offset is copied into the returned function, because the outer parameter is gone by the
    // time it runs. Flipping one bit guarantees that the byte really changes.
    auto flipAt = [](size_t offsetFromStart) {
        return [offsetFromStart](const std::string& blob, const std::string&) {
            std::string b = blob;
            b[offsetFromStart] ^= 0x01;
            return ToBase64(b);
        };
    };
    // The expected reason shows which check refuses the file. A changed salt leads to another key,
    // so it fails authentication just like changed data, while the header is checked on its own.
    // One missing byte leaves the blob long enough to reach authentication, but 20 bytes are too
    // short. Padded base64 comes in groups of four, and a cut at 37 characters leaves one over.
    const struct {
        const char* name;
        bool encode;
        Damage damage;
        const char* reason;
    } cases[] = {
        {"flipped ciphertext byte", true, flipAt(SaveCodec::kOverhead - SaveCodec::kTagSize + 3), "authentication failed"},
        {"flipped tag byte", true, [](const std::string& b, const std::string&) {
             std::string t = b; t.back() ^= 0x80; return ToBase64(t); }, "authentication failed"},
        {"flipped salt byte", true, flipAt(SaveCodec::kMagicSize + 1), "authentication failed"},
        {"flipped nonce byte", true, flipAt(SaveCodec::kMagicSize + SaveCodec::kSaltSize + 2), "authentication failed"},
        {"flipped header byte", true, flipAt(0), "wrong header"},
        {"truncated by one byte", true, [](const std::string& b, const std::string&) {
             return ToBase64(b.substr(0, b.size() - 1)); }, "authentication failed"},
        {"truncated below the header", true, [](const std::string& b, const std::string&) {
             return ToBase64(b.substr(0, 20)); }, "too short"},
        {"cut inside the base64 text", true, [](const std::string& b, const std::string&) {
             return ToBase64(b).substr(0, 37); }, "base64"},
        {"empty file", true, [](const std::string&, const std::string&) { return std::string(); }, "too short"},
        {"plain JSON read as encoded", true, [](const std::string&, const std::string& p) { return p; }, "base64"},
        {"encoded read as plain", false, [](const std::string& b, const std::string&) { return ToBase64(b); },
         "not valid JSON"},
        {"torn plain JSON", false, [](const std::string&, const std::string& p) { return p.substr(0, p.size() / 2); },
         "not valid JSON"},
        {"plain record not an object", false, [](const std::string&, const std::string&) { return std::string("[1]"); },
         "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SaveGame saves(dir.Path(), "pw", kFast);
        const std::string id = "AnalyticsData@";
        const auto file = saves.PathFor(id);
        // Saved twice under the same id to collect both stored forms. The second save replaces the
        // first, and the damaged text then replaces that, so the order does not affect the result.
        ASSERT_TRUE(saves.Save(id, AnalyticsRecord(), true));
        const std::string blob = FromBase64(test::ReadFile(file));
        ASSERT_TRUE(saves.Save(id, AnalyticsRecord(), false));
        const std::string plain = test::ReadFile(file);
        const std::string damaged = c.damage(blob, plain);
        test::WriteFile(file, damaged);

        LogCapture log;
        EXPECT_EQ(saves.Load(id, def, c.encode), def);
        ASSERT_EQ(test::ErrorCount(log.Lines()), 1);
        EXPECT_TRUE(log.ContainsError(file.string()));
        EXPECT_TRUE(log.ContainsError(c.reason)) << log.Lines().back().text;
        // The file is moved away, not copied, so the next Load would find no record instead of
        // reporting the same damage again.
        EXPECT_FALSE(std::filesystem::exists(file));

        const auto aside = test::FilesStartingWith(saves.Folder(), SaveGame::FileNameFor(id) + ".corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(test::ReadFile(aside[0]), damaged);
        ASSERT_TRUE(saves.Save(id, AnalyticsRecord(), c.encode));
        EXPECT_EQ(test::ReadFile(aside[0]), damaged);
        EXPECT_EQ(saves.Load(id, def, c.encode), AnalyticsRecord());
    }
}

TEST(SaveGameTest, AnotherPasswordCannotReadTheRecordAndNoPasswordIsLogged) {
    TempDir dir;
    // Opened before the first save, so the lines written while saving are searched for the
    // passwords too.
    LogCapture log;
    ASSERT_TRUE(SaveGame(dir.Path(), "first-secret").Save("AnalyticsData@", AnalyticsRecord(), true));
    const json def{{"NextTimeToAskRateUs", 5}};
    EXPECT_EQ(SaveGame(dir.Path(), "second-secret").Load("AnalyticsData@", def, true), def);
    // This error also guarantees at least one line, so the loop below has something to search.
    EXPECT_TRUE(log.ContainsError("authentication failed"));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("first-secret"), std::string::npos);
        EXPECT_EQ(line.text.find("second-secret"), std::string::npos);
    }
}

TEST(SaveGameTest, PasswordComesFromTheEnvironmentThenTheConfigFileThenTheDefault) {
    TempDir dir;
    const auto config = dir.Path() / settings::kSaveConfigFile;
    {
        // Unsets the variable for this block; a value in the environment of the test run would
        // otherwise win over the file and the default.
        test::ScopedEnv env(settings::kSavePasswordEnv, std::nullopt);
        EXPECT_EQ(SaveGame::ResolvePassword(dir.Path()), settings::kDefaultSavePassword);

        test::WriteFile(config, R"({"password": "from-file"})");
        EXPECT_EQ(SaveGame::ResolvePassword(dir.Path()), "from-file");

        // The closing brace is missing, so the text is invalid although the password in it is
        // complete.
        test::WriteFile(config, R"({"password": "leaky-secret")");  // torn
        LogCapture log;
        EXPECT_EQ(SaveGame::ResolvePassword(dir.Path()), settings::kDefaultSavePassword);
        EXPECT_TRUE(log.ContainsError(config.string()));
        // JSON parse errors can quote the text last read, so passing such a message on to the log
        // would reveal the password.
        EXPECT_FALSE(log.Contains("leaky-secret"));
    }
    // Made valid again, so the environment is shown to win over a usable file and not over a
    // broken one.
    test::WriteFile(config, R"({"password": "from-file"})");
    test::ScopedEnv env(settings::kSavePasswordEnv, "from-env");
    EXPECT_EQ(SaveGame::ResolvePassword(dir.Path()), "from-env");
}

TEST(SaveCodecTest, EncodesAnyBytesWithAFreshNonceEachTime) {
    SaveCodec codec("pw", kFast);
    // Covers empty input, zero and non-UTF-8 bytes and a large block: the codec works on bytes and
    // does not expect JSON.
    for (const std::string& plain : {std::string(), std::string("{}"), std::string("\0\xff\x01", 3),
                                    std::string(100000, 'z')}) {
        const auto a = codec.Encode(plain);
        const auto b = codec.Encode(plain);
        ASSERT_TRUE(a && b);
        // The overhead is constant, with no padding or compression: two bytes of text give
        // kOverhead + 2.
        EXPECT_EQ(a->size(), plain.size() + SaveCodec::kOverhead);
        EXPECT_NE(*a, *b);
        EXPECT_EQ(codec.Decode(*a), plain);
        EXPECT_EQ(SaveCodec("pw", kFast).Decode(*b), plain);  // a new codec derives the same key
    }
}

TEST(SaveCodecTest, WrongPasswordOrCostFailsToDecode) {
    const auto blob = SaveCodec("pw", kFast).Encode("{\"IsRated\":true}");
    ASSERT_TRUE(blob);
    std::string why;
    EXPECT_FALSE(SaveCodec("pW", kFast).Decode(*blob, &why));
    EXPECT_NE(why.find("authentication failed"), std::string::npos);
    // Right password, different cost: the key differs, so raising the cost would make existing
    // records unreadable.
    EXPECT_FALSE(SaveCodec("pw", SaveCodec::KeyCost::Interactive).Decode(*blob));
    EXPECT_FALSE(SaveCodec("", kFast).Decode(*blob));
}

TEST(SaveCodecTest, EveryTruncationAndEveryFlippedByteIsRefused) {
    SaveCodec codec("pw", kFast);
    const auto blob = codec.Encode("{\"SessionCount\":3}");
    ASSERT_TRUE(blob);
    // Runs from length 0 to one byte short of the whole, so it also covers pieces that end inside
    // the header, salt or nonce.
    for (size_t n = 0; n < blob->size(); ++n) EXPECT_FALSE(codec.Decode(blob->substr(0, n))) << "length " << n;
    // Goes through every position, so no part of the blob, salt and nonce included, can change
    // unnoticed.
    for (size_t i = 0; i < blob->size(); ++i) {
        std::string damaged = *blob;
        damaged[i] ^= 0x20;
        EXPECT_FALSE(codec.Decode(damaged)) << "byte " << i;
    }
    // The tag is taken from the end, so one extra byte shifts it and authentication fails;
    // trailing data is not ignored.
    EXPECT_FALSE(codec.Decode(*blob + "x"));
}

}  // namespace
}  // namespace engine
