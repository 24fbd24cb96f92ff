// The save package: any bytes through SaveCodec::Decode (at the minimal key
// cost, so a new salt in every input stays cheap), and the same bytes as a
// record file read by SaveGame::Load, plain and encoded.
//  - Decode fails with a reason, or succeeds on a blob the password made;
//    one changed byte in such a blob makes it fail.
//  - Encode then Decode gives the input back.
//  - Load gives an object when the default is one, with every default member
//    present; saving what it gave and loading again gives the same record.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/services/SaveCodec.h"
#include "engine/services/SaveGame.h"
#include "tests/fuzz/targets/FuzzSupport.h"

namespace shutin::fuzz {

inline constexpr const char* kFuzzSavePassword = "fuzz-password";

inline void FuzzSaveDecoder(std::string_view bytes) {
    QuietLog();
    {
        static engine::SaveCodec codec(kFuzzSavePassword, engine::SaveCodec::KeyCost::Minimal);
        std::string error;
        const auto plain = codec.Decode(bytes, &error);
        SHUTIN_FUZZ_CHECK(plain.has_value() == error.empty());
        if (plain) {
            // Only a blob this codec's password made decodes (the seeds hold
            // one); changing any byte of it must make it fail.
            std::string tampered(bytes);
            tampered[tampered.size() / 2] ^= 0x01;
            SHUTIN_FUZZ_CHECK(!codec.Decode(tampered).has_value());
        }
        const auto encoded = codec.Encode(bytes);
        SHUTIN_FUZZ_CHECK(encoded.has_value());
        const auto decoded = codec.Decode(*encoded);
        SHUTIN_FUZZ_CHECK(decoded.has_value() && *decoded == bytes);
    }

    const auto dir = ScratchDirectory("save");
    engine::SaveGame saves(dir, kFuzzSavePassword, engine::SaveCodec::KeyCost::Minimal);
    const nlohmann::json defaults = {{"level", 1}, {"items", nlohmann::json::array()}, {"name", "player"}};
    for (const bool encode : {false, true}) {
        WriteFile(saves.PathFor("GameData"), bytes);
        const nlohmann::json loaded = saves.Load("GameData", defaults, encode);
        SHUTIN_FUZZ_CHECK(loaded.is_object());
        for (const auto& [key, value] : defaults.items()) SHUTIN_FUZZ_CHECK(loaded.contains(key));
        SHUTIN_FUZZ_CHECK(saves.Save("GameData", loaded, encode));
        SHUTIN_FUZZ_CHECK(saves.Load("GameData", defaults, encode) == loaded);
    }
}

}  // namespace shutin::fuzz
