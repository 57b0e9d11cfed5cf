/*
 * Places a table's fields in its record blocks, and checks, cuts and converts the text that goes
 * into them. LayOut writes each slot's offset and null bit, which the inline cell functions of the
 * header then rely on for every read and write. The text functions keep no state: AsUtf8 asks
 * IsUtf8 first and falls back on Latin1ToUtf8.
 */
#include "services/data/record_cell.h"

namespace svc::detail {

std::uint32_t LayOut(const std::vector<FieldSlot*>& slots) {
    // Summed in 64 bits before any offset is set: the sizes come from packets.
    std::uint64_t bytes = 0, count = 0;
    for (const auto* s : slots)
        if (s->type == FieldType::String || s->type == FieldType::FixedString)
            bytes += kLengthBytes + TextRoom(s->size);
        else
            ++count;
    // One presence bit and 8 bytes per number; texts have no bit, as a zero length byte marks them
    // null. A Float, a Date and a String of size 10 take 1 + 16 + 11 = 28 bytes: numbers at 1 and
    // 9, the text at 17.
    bytes += (count + 7) / 8 + 8 * count;
    if (bytes > kMaxRecordBytes)
        throw EDatabaseError("records of " + std::to_string(bytes) + " bytes, more than the " +
                             std::to_string(kMaxRecordBytes) + " a table may have");
    std::uint32_t numbers = 0;
    for (auto* s : slots)
        if (s->type != FieldType::String && s->type != FieldType::FixedString)
            s->nullBit = numbers++;
    std::uint32_t offset = (numbers + 7) / 8;
    for (auto* s : slots)
        if (s->type != FieldType::String && s->type != FieldType::FixedString) {
            s->offset = offset;
            offset += 8;
        }
    for (auto* s : slots)
        if (s->type == FieldType::String || s->type == FieldType::FixedString) {
            s->offset = offset;
            offset += kLengthBytes + TextRoom(s->size);
        }
    // No slots still gives a block of one byte, so the size is never zero.
    return offset == 0 ? 1 : offset;
}

std::string_view FirstChars(std::string_view text, std::size_t maxChars) {
    if (text.size() <= maxChars) return text;  // no more bytes, so no more characters
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation
        // Reached only on a character's first byte, so the cut never splits one: "aéb" with
        // maxChars 2 stops at byte 3, before the "b".
        if (chars++ == maxChars) return text.substr(0, i);
    }
    return text;
}

bool IsUtf8(std::string_view text) {
    std::size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        std::uint32_t cp;
        // 0xC0 and 0xC1 could only start overlong forms of ASCII, so two-byte sequences need no
        // overlong check below.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence's last byte would be at i + extra; a text ending sooner is cut short.
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // Two bytes are enough up to 0xFF: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace svc::detail
