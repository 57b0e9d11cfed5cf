// Texts that come from callers (method names, operator codes, arguments) on their way
// into answers and the log: cut to a sane length, and quoted so that no caller can
// write what looks like a field or a line of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace retorno_server::rpc {

// How much of a caller's text an error message repeats.
inline constexpr std::size_t kEchoedChars = 80;
// The longest error message an answer carries, whatever a method put into it.
inline constexpr std::size_t kMessageBytes = 2000;

// At most limit bytes of text, cut at a character boundary, "..." marking a cut.
std::string Cut(std::string_view text, std::size_t limit);
// A caller's text as a message repeats it: cut to kEchoedChars bytes.
inline std::string Echo(std::string_view text) {
    return Cut(text, kEchoedChars);
}
// Text in double quotes for a log line: quotes and backslashes escaped, control
// characters, line separators and bytes that are not UTF-8 written as escapes.
std::string Quoted(std::string_view text, std::size_t limit);

}  // namespace retorno_server::rpc
