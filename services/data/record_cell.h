// Reading and writing one field of a record block (internal to the table).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "services/data/dataset.h"
#include "services/data/text_heap.h"

namespace svc::detail {

// A text field keeps `size` characters, and in UTF-8 a character takes up to 4 bytes. A
// cell is one length byte and room for `size` bytes, at least 4 and at most
// kInlineTextRoom; a longer text goes to the table's heap at its length and the cell holds
// its handle. So a field costs a record what its text holds, not what the field declares.

inline constexpr std::uint32_t kInlineTextRoom = 24;
inline constexpr std::uint8_t kStoredMark = 0xFF;  // length byte of a text in the heap
static_assert(kInlineTextRoom < kStoredMark);

// Bytes of a text cell's room: enough for a handle, which is enough for any one character.
inline std::uint32_t TextRoom(int size) {
    return std::clamp(static_cast<std::uint32_t>(size), std::uint32_t{sizeof(std::uint32_t)},
                      kInlineTextRoom);
}
inline constexpr int kLengthBytes = 1;

inline std::uint32_t TextLength(const FieldSlot& s, const std::uint8_t* block) {
    return block[s.offset];
}

inline bool CellIsNull(const FieldSlot& s, const std::uint8_t* block) {
    if (s.type == FieldType::String || s.type == FieldType::FixedString)
        return TextLength(s, block) == 0;
    return (block[s.nullBit >> 3] & (1u << (s.nullBit & 7))) == 0;
}

// heap: the one the cell was written with (the table's, or its calculated fields').
inline std::string_view CellText(const FieldSlot& s, const std::uint8_t* block,
                                 const TextHeap& heap) {
    const auto len = TextLength(s, block);
    const std::uint8_t* text = block + s.offset + kLengthBytes;
    if (len == kStoredMark) {
        std::uint32_t handle;
        std::memcpy(&handle, text, sizeof handle);
        return heap.Text(handle);
    }
    return {reinterpret_cast<const char*>(text), len};
}

inline double CellNumber(const FieldSlot& s, const std::uint8_t* block) {
    double v;
    std::memcpy(&v, block + s.offset, sizeof v);
    return v;
}

// text must already be cut to s.size characters; heap: the table's, for a text longer
// than the cell.
inline void CellSetText(const FieldSlot& s, std::uint8_t* block, std::string_view text,
                        TextHeap& heap) {
    std::uint8_t* p = block + s.offset;
    if (text.size() > TextRoom(s.size)) {
        const std::uint32_t handle = heap.Keep(text);
        std::memcpy(p + kLengthBytes, &handle, sizeof handle);
        p[0] = kStoredMark;
    } else {
        std::memmove(p + kLengthBytes, text.data(), text.size());  // it may be the cell's own
        p[0] = static_cast<std::uint8_t>(text.size());
    }
}

inline void CellSetNumber(const FieldSlot& s, std::uint8_t* block, double v) {
    std::memcpy(block + s.offset, &v, sizeof v);
    block[s.nullBit >> 3] |= static_cast<std::uint8_t>(1u << (s.nullBit & 7));
}

inline void CellClear(const FieldSlot& s, std::uint8_t* block) {
    if (s.type == FieldType::String || s.type == FieldType::FixedString) {
        block[s.offset] = 0;
    } else {
        block[s.nullBit >> 3] &= static_cast<std::uint8_t>(~(1u << (s.nullBit & 7)));
    }
}

// Widest record block: over thirty times the staging table's, the widest of the module.
inline constexpr std::uint64_t kMaxRecordBytes = 16u << 10;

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
