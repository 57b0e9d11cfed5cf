// The one JSON string writer: every JSON text the system writes by hand (packets, the
// command line's output, the server's value sets) quotes its texts here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace svc {

// Text as a JSON string with its quotes: `"` and `\` escaped, control characters as
// \b \f \n \r \t or \u00XX, every other byte as it is (the tables keep UTF-8).
void AppendJsonString(std::string& out, std::string_view text);

// The same written at out, which has room for JsonStringRoom(text.size()) bytes; returns
// the end of what was written.
char* WriteJsonString(char* out, std::string_view text);
constexpr std::size_t JsonStringRoom(std::size_t bytes) {
    return 2 + 6 * bytes;
}

}  // namespace svc
