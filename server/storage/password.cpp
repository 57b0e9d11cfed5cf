/*
 * Turns passwords into self-describing argon2id strings that carry their own salt and cost limits,
 * and checks passwords against them.
 */
#include "server/storage/password.h"

#include <sodium.h>

#include <stdexcept>

namespace retorno_server::storage {
namespace {
// sodium_init returns 1 when the library is already initialised, so this can run before each
// operation and only a negative result counts as failure.
void StartSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}
}  // namespace

std::string HashPassword(const std::string& password) {
    StartSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("not enough memory to hash a password");
    }
    return hash;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
    StartSodium();
    // An empty hash matches no password, not even an empty one.
    if (hash.empty()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace retorno_server::storage
