// Reading and writing one field of a record block (internal to the table).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "services/data/dataset.h"

namespace svc::detail {

// A text field keeps `size` characters, and in UTF-8 a character takes up to 4 bytes. A
// cell has room for `size` bytes up to kMaxTextRoom, which every text of ASCII fits in the
// module's fields; a longer text goes to the table's store and the cell points to it. The
// store lives as long as the table's blocks.
using TextStore = std::deque<std::string>;

// Room of the widest cell: more than any text field of the module has, so that a packet
// declaring huge sizes costs per record what its texts hold, not what it declares.
inline constexpr std::uint32_t kMaxTextRoom = 256;

// Bytes of a text cell: at least enough for a pointer, or for every character of the
// smallest sizes.
inline std::uint32_t TextRoom(int size) {
    const auto n = static_cast<std::uint32_t>(size);
    return n >= 8 ? std::min(n, kMaxTextRoom) : std::min(4 * n, 8u);
}

// Bytes of a text cell's length. Its highest value marks a text in the store.
inline int LengthBytes(int size) {
    const std::uint32_t room = TextRoom(size);
    return room < 0xFF ? 1 : room < 0xFFFF ? 2 : 3;
}
inline std::uint32_t StoredMark(int size) {
    return (1u << (8 * LengthBytes(size))) - 1;
}

inline std::uint32_t TextLength(const FieldSlot& s, const std::uint8_t* block) {
    const std::uint8_t* p = block + s.offset;
    std::uint32_t len = p[0];
    for (int i = 1; i < LengthBytes(s.size); ++i)
        len |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return len;
}

inline bool CellIsNull(const FieldSlot& s, const std::uint8_t* block) {
    if (s.type == FieldType::String || s.type == FieldType::FixedString)
        return TextLength(s, block) == 0;
    return (block[s.nullBit >> 3] & (1u << (s.nullBit & 7))) == 0;
}

inline std::string_view CellText(const FieldSlot& s, const std::uint8_t* block) {
    const auto len = TextLength(s, block);
    const std::uint8_t* text = block + s.offset + LengthBytes(s.size);
    if (len == StoredMark(s.size)) {
        const std::string* stored;
        std::memcpy(&stored, text, sizeof stored);
        return *stored;
    }
    return {reinterpret_cast<const char*>(text), len};
}

inline double CellNumber(const FieldSlot& s, const std::uint8_t* block) {
    double v;
    std::memcpy(&v, block + s.offset, sizeof v);
    return v;
}

// text must already be cut to s.size characters; store: the table's, for a text longer
// than the cell.
inline void CellSetText(const FieldSlot& s, std::uint8_t* block, std::string_view text,
                        TextStore& store) {
    std::uint8_t* p = block + s.offset;
    const int n = LengthBytes(s.size);
    auto len = static_cast<std::uint32_t>(text.size());
    if (len > TextRoom(s.size)) {
        const std::string* stored = &store.emplace_back(text);
        len = StoredMark(s.size);
        std::memcpy(p + n, &stored, sizeof stored);
    } else {
        std::memmove(p + n, text.data(), len);  // the text may be the cell's own
    }
    for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(len >> (8 * i));
}

inline void CellSetNumber(const FieldSlot& s, std::uint8_t* block, double v) {
    std::memcpy(block + s.offset, &v, sizeof v);
    block[s.nullBit >> 3] |= static_cast<std::uint8_t>(1u << (s.nullBit & 7));
}

inline void CellClear(const FieldSlot& s, std::uint8_t* block) {
    if (s.type == FieldType::String || s.type == FieldType::FixedString) {
        std::memset(block + s.offset, 0, static_cast<std::size_t>(LengthBytes(s.size)));
    } else {
        block[s.nullBit >> 3] &= static_cast<std::uint8_t>(~(1u << (s.nullBit & 7)));
    }
}

// Widest record block: over a hundred times the staging table's, the widest of the module.
inline constexpr std::uint64_t kMaxRecordBytes = 64u << 10;

// Places the slots in a block: presence bitmap, numbers, then texts. Returns the block
// size (at least 1); EDatabaseError for a block wider than kMaxRecordBytes.
std::uint32_t LayOut(const std::vector<FieldSlot*>& slots);

// The first maxChars characters of a UTF-8 text (all of it when it has no more).
std::string_view FirstChars(std::string_view text, std::size_t maxChars);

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
