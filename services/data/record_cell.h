// Reading and writing one field of a record block (internal to the table).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "services/data/dataset.h"

namespace svc::detail {

inline int LengthBytes(int size) {
    return size <= 255 ? 1 : 2;
}

inline std::uint32_t TextLength(const FieldSlot& s, const std::uint8_t* block) {
    const std::uint8_t* p = block + s.offset;
    return s.size <= 255 ? p[0] : static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}

inline bool CellIsNull(const FieldSlot& s, const std::uint8_t* block) {
    if (s.type == FieldType::String || s.type == FieldType::FixedString)
        return TextLength(s, block) == 0;
    return (block[s.nullBit >> 3] & (1u << (s.nullBit & 7))) == 0;
}

inline std::string_view CellText(const FieldSlot& s, const std::uint8_t* block) {
    auto len = TextLength(s, block);
    return {reinterpret_cast<const char*>(block + s.offset + LengthBytes(s.size)), len};
}

inline double CellNumber(const FieldSlot& s, const std::uint8_t* block) {
    double v;
    std::memcpy(&v, block + s.offset, sizeof v);
    return v;
}

// text must already fit s.size.
inline void CellSetText(const FieldSlot& s, std::uint8_t* block, std::string_view text) {
    std::uint8_t* p = block + s.offset;
    auto len = static_cast<std::uint32_t>(text.size());
    if (s.size <= 255) {
        p[0] = static_cast<std::uint8_t>(len);
        std::memcpy(p + 1, text.data(), len);
    } else {
        p[0] = static_cast<std::uint8_t>(len & 0xff);
        p[1] = static_cast<std::uint8_t>(len >> 8);
        std::memcpy(p + 2, text.data(), len);
    }
}

inline void CellSetNumber(const FieldSlot& s, std::uint8_t* block, double v) {
    std::memcpy(block + s.offset, &v, sizeof v);
    block[s.nullBit >> 3] |= static_cast<std::uint8_t>(1u << (s.nullBit & 7));
}

inline void CellClear(const FieldSlot& s, std::uint8_t* block) {
    if (s.type == FieldType::String || s.type == FieldType::FixedString) {
        block[s.offset] = 0;
        if (s.size > 255) block[s.offset + 1] = 0;
    } else {
        block[s.nullBit >> 3] &= static_cast<std::uint8_t>(~(1u << (s.nullBit & 7)));
    }
}

// Places the slots in a block: presence bitmap, numbers, then texts. Returns the block
// size (at least 1).
std::uint32_t LayOut(const std::vector<FieldSlot*>& slots);

// The longest prefix of at most maxBytes that does not split a UTF-8 character.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

// True when text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// Reads every byte as a Latin-1 character (for texts that are not UTF-8).
std::string Latin1ToUtf8(std::string_view text);

// The text itself when it is UTF-8, else its Latin-1 reading placed in scratch: what a
// text field stores is always UTF-8, so every packet made of it can be sent.
inline std::string_view AsUtf8(std::string_view text, std::string& scratch) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            if (IsUtf8(text)) return text;
            scratch = Latin1ToUtf8(text);
            return scratch;
        }
    return text;
}

}  // namespace svc::detail
