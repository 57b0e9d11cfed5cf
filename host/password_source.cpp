/*
 * Fetches the password for a login without a dialog, from the environment or a stream.
 */
#include "host/password_source.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>

namespace host {

std::optional<std::string> TakePasswordFromEnvironment() {
    char* value = std::getenv(kPasswordVariable);
    if (!value) return std::nullopt;
    // Copied first, because getenv points into the environment block that is blanked next.
    std::string password(value);
    // Blank the environment's copy too: unsetenv only drops the pointer.
    sodium_memzero(value, std::strlen(value));
    unsetenv(kPasswordVariable);
    return password;
}

std::optional<std::string> ReadPasswordLine(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // Input with Windows line ends, "abc\r\n", gives "abc".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace host
