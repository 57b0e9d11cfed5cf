// Operators' passwords as argon2id hashes (libsodium crypto_pwhash_str).
#pragma once

#include <string>

namespace retorno_server::storage {

std::string HashPassword(const std::string& password);
bool VerifyPassword(const std::string& hash, const std::string& password);

}  // namespace retorno_server::storage
