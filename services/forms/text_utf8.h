// Character-wise helpers for UTF-8 texts: edits count characters, not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace svc {

// Characters in text (a stray byte counts as one).
std::size_t Utf8Length(std::string_view text);
// The first n characters.
std::string Utf8Left(std::string_view text, std::size_t n);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace svc
