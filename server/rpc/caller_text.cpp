/*
 * Turns a caller's bytes into text fit for messages and log lines. Cut and Quoted both shorten
 * through Head, which steps back over UTF-8 continuation bytes. Quoted then walks what is left
 * with Sequence, copying well-formed characters and escaping the rest.
 */
#include "server/rpc/caller_text.h"

#include <cstdint>
#include <cstdio>

namespace retorno_server::rpc {
namespace {

// The length of the well-formed UTF-8 sequence at text[at] and its code point; 0 when the
// bytes there are not one.
std::size_t Sequence(std::string_view text, std::size_t at, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start overlong ones, so
    // none of them may lead.
    std::size_t length = lead < 0x80   ? 1
                         : lead < 0xC2 ? 0
                         : lead < 0xE0 ? 2
                         : lead < 0xF0 ? 3
                         : lead < 0xF5 ? 4
                                       : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // The mask keeps the lead's payload bits: for C3 A9 it is 0x1F, leaving 3, and the loop makes
    // (3 << 6) | 0x29 = 0xE9.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms and surrogates fail here: E0 80 80 decodes to 0, below the 0x800 that three
    // bytes must reach.
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// The first limit bytes of a longer text, back to the start of the character the limit
// falls in.
std::string_view Head(std::string_view text, std::size_t limit) {
    // The text must be longer than limit, since text[limit] is read.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

std::string Cut(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // The dots come on top of limit: 100 ASCII bytes cut at 80 give 83.
    return std::string(Head(text, limit)) + "...";
}

std::string Quoted(std::string_view text, std::size_t limit) {
    const bool cut = text.size() > limit;
    if (cut) text = Head(text, limit);
    std::string out = "\"";
    char escape[8];
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t length = Sequence(text, i, code);
        const bool control =
            code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 || code == 0x2029;
        if (length == 0 || control) {
            // A malformed byte is escaped alone and the scan resumes at the next one; a control
            // character is escaped whole, so U+2028 becomes \xe2\x80\xa8.
            const std::size_t n = length == 0 ? 1 : length;
            for (std::size_t k = 0; k < n; ++k) {
                const unsigned char b = static_cast<unsigned char>(text[i + k]);
                if (b == '\n')
                    out += "\\n";
                else if (b == '\r')
                    out += "\\r";
                else if (b == '\t')
                    out += "\\t";
                else {
                    std::snprintf(escape, sizeof escape, "\\x%02x", b);
                    out += escape;
                }
            }
            i += n;
            continue;
        }
        if (code == '"' || code == '\\') out += '\\';
        out.append(text.substr(i, length));
        i += length;
    }
    if (cut) out += "...";
    out += '"';
    return out;
}

}  // namespace retorno_server::rpc
