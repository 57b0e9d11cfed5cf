/*
 * Writes a text as a quoted JSON string, testing eight bytes at once for anything to escape. Words
 * without escapes are copied whole; the others, and a tail under eight bytes, go byte by byte
 * through WriteChar. Each writer returns the position after its last byte and checks no bounds, so
 * the caller provides the room.
 */
#include "services/util/json_text.h"

#include <cstdint>
#include <cstring>

namespace svc {

namespace {

char* WriteEscape(char* out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    char shortForm = 0;
    switch (c) {
        case '"':
            shortForm = '"';
            break;
        case '\\':
            shortForm = '\\';
            break;
        case '\b':
            shortForm = 'b';
            break;
        case '\f':
            shortForm = 'f';
            break;
        case '\n':
            shortForm = 'n';
            break;
        case '\r':
            shortForm = 'r';
            break;
        case '\t':
            shortForm = 't';
            break;
        default:
            break;
    }
    *out++ = '\\';
    if (shortForm != 0) {
        *out++ = shortForm;
        return out;
    }
    const char esc[] = {'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
    std::memcpy(out, esc, sizeof esc);
    return out + sizeof esc;
}

// True when one of the eight bytes of w is a control character, a quote or a backslash.
bool AnyEscape(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    const auto zeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
    // A byte below 0x20 gains its high bit in the subtraction (0x0a gives 0xea), while ~w drops
    // bytes that already had it, such as UTF-8 ones. A borrow can mark a wrong byte only above a
    // real hit, so the yes or no stays exact.
    const std::uint64_t control = (w - kOnes * 0x20) & ~w & kHigh;
    return (control | zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\\'))) != 0;
}

char* WriteChar(char* out, char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != '"' && c != '\\') {
        *out++ = ch;
        return out;
    }
    return WriteEscape(out, c);
}

}  // namespace

char* WriteJsonString(char* out, std::string_view text) {
    *out++ = '"';
    const char* p = text.data();
    const char* const end = p + text.size();
    // Eight bytes at a time: most words need no escape and go as they are.
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (!AnyEscape(word)) {
            std::memcpy(out, p, sizeof word);
            out += sizeof word;
            p += sizeof word;
            continue;
        }
        for (const char* stop = p + sizeof word; p < stop; ++p) out = WriteChar(out, *p);
    }
    for (; p < end; ++p) out = WriteChar(out, *p);
    *out++ = '"';
    return out;
}

void AppendJsonString(std::string& out, std::string_view text) {
    // The text must not view out itself: growing to the worst case may move the buffer.
    const std::size_t used = out.size();
    out.resize(used + JsonStringRoom(text.size()));
    char* end = WriteJsonString(out.data() + used, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace svc
