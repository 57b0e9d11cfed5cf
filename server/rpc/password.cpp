/*
 * Hashes and checks passwords and makes random tokens and digests with libsodium. Each of these
 * calls EnsureSodium first, so callers need no start-up step.
 */
#include "server/rpc/password.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace retorno_server::rpc {

void EnsureSodium() {
    static std::once_flag once;
    static bool ok = false;
    // sodium_init returns 1 when it has already run, which counts as success. A failure is
    // remembered: later calls throw without another attempt.
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}

// The string carries its own random salt and cost limits, so one password hashed twice gives two
// different strings, and VerifyPassword needs nothing else stored.
std::string HashPassword(const std::string& password) {
    EnsureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
    EnsureSodium();
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string RandomToken() {
    EnsureSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // Two digits for each byte and the closing zero: 65 characters for 32 bytes.
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    return hex;
}

std::string Sha256Hex(const std::string& text) {
    EnsureSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

}  // namespace retorno_server::rpc
