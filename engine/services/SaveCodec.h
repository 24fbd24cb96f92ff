// The save package's encoder: authenticated encryption of a save file's bytes
// under a key derived from a password.
//
// Encoded layout (binary):
//   "SIS1" (4 bytes) | salt (16) | nonce (24) | ciphertext + tag (plain size + 16)
// The cipher is XChaCha20-Poly1305 (libsodium's IETF AEAD), with the magic and
// salt as authenticated data, and a fresh random nonce for every Encode().
// The key is Argon2id (crypto_pwhash) of the password and the stored salt.
// Deriving costs about 0.1 s and 64 MiB at the Interactive cost, so a codec
// keeps the key of the last salt it used: a game session derives once.
// Changing the password, the salt, the cost or any byte makes Decode() fail;
// it never returns unauthenticated bytes.
//
// The Minimal cost exists for fuzzing and benchmarks only: blobs encoded at
// one cost cannot be decoded at the other.
#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SaveCodec {
public:
    enum class KeyCost { Interactive, Minimal };

    static constexpr size_t kMagicSize = 4;
    static constexpr size_t kSaltSize = 16;
    static constexpr size_t kNonceSize = 24;
    static constexpr size_t kTagSize = 16;
    // Size of an encoded empty input.
    static constexpr size_t kOverhead = kMagicSize + kSaltSize + kNonceSize + kTagSize;

    explicit SaveCodec(std::string password, KeyCost cost = KeyCost::Interactive);
    ~SaveCodec();  // wipes the password and key from memory
    SaveCodec(const SaveCodec&) = delete;
    SaveCodec& operator=(const SaveCodec&) = delete;

    // Encrypts `plain` (any bytes). Returns nothing only if libsodium cannot
    // start or the key cannot be derived (out of memory); `error` says why.
    std::optional<std::string> Encode(std::string_view plain, std::string* error = nullptr);

    // Decrypts and authenticates `encoded`. Returns nothing, with the reason in
    // `error`, for input that is too short, has the wrong magic, or fails
    // authentication (tampered, truncated, or another password).
    std::optional<std::string> Decode(std::string_view encoded, std::string* error = nullptr);

    // Derives the key now instead of in the first Encode or Decode: for the
    // salt in `encoded` when it starts with a valid header (a stored record
    // the next Decode will read), else for a fresh salt (the one the next
    // Encode will use). The derivation takes its memory (64 MiB at the
    // interactive cost) and time when the caller chooses. False only if
    // libsodium cannot start or the key cannot be derived.
    bool PrepareKey(std::string_view encoded = {}, std::string* error = nullptr);
    // How many times this codec has derived a key.
    int Derivations() const { return _derivations; }

private:
    using Key = std::array<unsigned char, 32>;
    using Salt = std::array<unsigned char, kSaltSize>;
    bool KeyFor(const Salt& salt, std::string* error);

    std::string _password;
    KeyCost _cost;
    std::mutex _mutex;
    bool _hasKey = false;
    int _derivations = 0;
    Salt _salt{};
    Key _key{};
};

}  // namespace engine
