// Operators' passwords: argon2id hashes (libsodium), never the password itself.
#pragma once

#include <string>

namespace retorno_server::rpc {

// Initialises libsodium once; throws std::runtime_error when it cannot.
void EnsureSodium();
// A crypto_pwhash_str hash with libsodium's interactive limits.
std::string HashPassword(const std::string& password);
bool VerifyPassword(const std::string& hash, const std::string& password);
// 32 random bytes as 64 lowercase hex digits.
std::string RandomToken();
// The SHA-256 of a text as 64 lowercase hex digits: how the database keys what it must not
// hold in the clear.
std::string Sha256Hex(const std::string& text);

}  // namespace retorno_server::rpc
