// Where a non-interactive start takes the password from: never the command line, which
// other users of the machine can read.
#pragma once

#include <istream>
#include <optional>
#include <string>

namespace host {

inline constexpr const char* kPasswordVariable = "RETORNO_PASSWORD";

// The password in RETORNO_PASSWORD, which is then removed from the environment so that
// nothing the host starts inherits it. Nothing when the variable is unset.
std::optional<std::string> TakePasswordFromEnvironment();

// The first line of the stream without its line end; nothing at end of input.
std::optional<std::string> ReadPasswordLine(std::istream& in);

}  // namespace host
