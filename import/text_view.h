// Cutting and testing the texts of a fixed-width line without copying them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace Cli_rec00202 {

// Positions 1-based and inclusive, as the layout tables give them; a range past the
// end of the line gives a shorter or empty text.
inline std::string_view Cut(std::string_view line, int first, int last) {
    if (first < 1 || last < first || static_cast<std::size_t>(first) > line.size()) return {};
    const std::size_t start = static_cast<std::size_t>(first - 1);
    const std::size_t count =
        std::min(static_cast<std::size_t>(last - first + 1), line.size() - start);
    return line.substr(start, count);
}

// Blank: empty or blanks only, blanks being the space and the control characters: the
// shared library's EmptyString, without a call for every field of every line.
inline bool IsBlankChar(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
inline bool IsBlank(std::string_view text) {
    for (char c : text)
        if (!IsBlankChar(c)) return false;
    return true;
}
// Without blanks at both ends (the shared library's AllTrim).
inline std::string_view Trimmed(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlankChar(text[b])) ++b;
    while (e > b && IsBlankChar(text[e - 1])) --e;
    return text.substr(b, e - b);
}

}  // namespace Cli_rec00202
