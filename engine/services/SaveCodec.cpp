/*
 * Turns bytes into a self-contained encrypted blob and back with libsodium. Encode, Decode and
 * PrepareKey first check SodiumReady, then take the mutex and ask KeyFor for the key, which is
 * cached for one salt at a time. The salt travels in the blob, so a later session can derive the
 * same key from the password. Encode reuses the cached salt, so saving after a successful key
 * derivation for a load costs no second one.
 */
#include "engine/services/SaveCodec.h"

#include <sodium.h>

#include <cstring>

namespace engine {
namespace {

// The extra element holds the literal's NUL; only the four magic bytes are written or compared.
constexpr char kMagic[SaveCodec::kMagicSize + 1] = "SIS1";

// libsodium takes these buffers as bare pointers without sizes, so a mismatch has to stop the
// build.
static_assert(SaveCodec::kSaltSize == crypto_pwhash_SALTBYTES);
static_assert(SaveCodec::kNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(SaveCodec::kTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

bool SodiumReady(std::string* error) {
    // sodium_init() returns 0 the first time, 1 when already initialised and -1 on failure. The
    // static runs it once, and a failure is remembered for the rest of the process.
    static const bool ready = sodium_init() >= 0;
    if (!ready && error) *error = "libsodium failed to initialise";
    return ready;
}

void SetError(std::string* error, const char* text) {
    if (error) *error = text;
}

}  // namespace

SaveCodec::SaveCodec(std::string password, KeyCost cost) : _password(std::move(password)), _cost(cost) {}

SaveCodec::~SaveCodec() {
    sodium_memzero(_key.data(), _key.size());
    sodium_memzero(_password.data(), _password.size());
}

bool SaveCodec::KeyFor(const Salt& salt, std::string* error) {
    // _salt alone cannot tell whether _key was ever derived, so the flag is tested first.
    if (_hasKey && salt == _salt) return true;
    const bool interactive = _cost == KeyCost::Interactive;
    const unsigned long long ops = interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    const size_t mem = interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
    ++_derivations;
    if (crypto_pwhash(_key.data(), _key.size(), _password.data(), _password.size(), salt.data(), ops, mem,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        // The derivation writes straight into _key, so the earlier key is no longer usable after a
        // failure. With the flag cleared, the next Encode picks a fresh salt.
        _hasKey = false;
        SetError(error, "the key could not be derived (out of memory)");
        return false;
    }
    _salt = salt;
    _hasKey = true;
    return true;
}

std::optional<std::string> SaveCodec::Encode(std::string_view plain, std::string* error) {
    if (!SodiumReady(error)) return std::nullopt;
    std::lock_guard lock(_mutex);
    Salt salt = _salt;
    if (!_hasKey) randombytes_buf(salt.data(), salt.size());
    if (!KeyFor(salt, error)) return std::nullopt;

    // The overhead is 4 + 16 + 24 + 16 = 60 bytes, so 100 plain bytes give a 160-byte blob.
    std::string out(kOverhead + plain.size(), '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(bytes, kMagic, kMagicSize);
    std::memcpy(bytes + kMagicSize, salt.data(), kSaltSize);
    unsigned char* nonce = bytes + kMagicSize + kSaltSize;
    randombytes_buf(nonce, kNonceSize);
    unsigned long long cipherSize = 0;
    // The first 20 bytes, magic and salt, are authenticated but stay readable, since Decode needs
    // the salt before it has a key.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonceSize, &cipherSize, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
        bytes, kMagicSize + kSaltSize, nullptr, nonce, _key.data());
    out.resize(kMagicSize + kSaltSize + kNonceSize + cipherSize);
    return out;
}

bool SaveCodec::PrepareKey(std::string_view encoded, std::string* error) {
    if (!SodiumReady(error)) return false;
    std::lock_guard lock(_mutex);
    Salt salt = _salt;
    if (encoded.size() >= kOverhead && std::memcmp(encoded.data(), kMagic, kMagicSize) == 0)
        std::memcpy(salt.data(), encoded.data() + kMagicSize, kSaltSize);
    else if (!_hasKey)
        randombytes_buf(salt.data(), salt.size());
    return KeyFor(salt, error);
}

std::optional<std::string> SaveCodec::Decode(std::string_view encoded, std::string* error) {
    if (!SodiumReady(error)) return std::nullopt;
    // This also keeps the later subtractions from wrapping: at 60 bytes or more, cipherSize is at
    // least the 16 of the tag.
    if (encoded.size() < kOverhead) {
        SetError(error, "too short to be an encoded save");
        return std::nullopt;
    }
    if (std::memcmp(encoded.data(), kMagic, kMagicSize) != 0) {
        SetError(error, "not an encoded save (wrong header)");
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(encoded.data());
    Salt salt;
    std::memcpy(salt.data(), bytes + kMagicSize, kSaltSize);
    const unsigned char* nonce = bytes + kMagicSize + kSaltSize;
    const unsigned char* cipher = nonce + kNonceSize;
    const size_t cipherSize = encoded.size() - kMagicSize - kSaltSize - kNonceSize;

    // Held through decryption, because another thread's KeyFor could replace _key meanwhile.
    std::lock_guard lock(_mutex);
    if (!KeyFor(salt, error)) return std::nullopt;
    std::string plain(cipherSize - kTagSize, '\0');
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &plainSize,
                                                   nullptr, cipher, cipherSize, bytes, kMagicSize + kSaltSize,
                                                   nonce, _key.data()) != 0) {
        SetError(error, "authentication failed (tampered, truncated or another password)");
        return std::nullopt;
    }
    plain.resize(plainSize);
    return plain;
}

}  // namespace engine
