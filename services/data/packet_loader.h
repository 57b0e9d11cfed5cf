// Builds a table's new fields and rows from a data packet, event by event, without
// touching the table until Commit: the JSON document, JSON text and MessagePack readers
// all feed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "services/data/dataset.h"
#include "services/data/record_arena.h"
#include "services/data/record_cell.h"

namespace svc {

class PacketLoader {
  public:
    // Most fields a packet may define: over twenty times the staging table's 43.
    static constexpr std::size_t kMaxFields = 1024;

    explicit PacketLoader(TClientDataSet& ds);

    [[noreturn]] void Fail(const std::string& what) const;

    // Field definitions, in packet order; `type` and `size` as the packet gives them
    // (size only matters for texts).
    void AddField(std::string_view name, std::string_view type, std::optional<long long> size);
    void EndFields();
    bool FieldsDone() const { return fieldsDone_; }
    std::size_t Width() const { return incoming_.size(); }

    void BeginRow(std::size_t expectedWidth = SIZE_MAX);
    [[noreturn]] void NotARow() const;
    void Null();
    void Text(std::string_view text);
    void Number(double value);
    [[noreturn]] void WrongKind(std::string_view kind);
    void EndRow();
    bool InRow() const { return block_ != nullptr; }

    // Replaces the table's fields and rows; nothing before this changes the table.
    void Commit();

  private:
    struct Incoming {
        std::string name;
        detail::FieldSlot slot;
    };
    std::string Where() const;

    TClientDataSet& ds_;
    std::vector<Incoming> incoming_;
    std::unordered_set<std::string> names_;  // folded, for the duplicate check
    bool fieldsDone_ = false;
    std::uint32_t recordSize_ = 1;
    RecordArena arena_;
    std::vector<std::uint8_t*> rows_;
    detail::TextHeap texts_;  // texts longer than their cells
    std::uint8_t* block_ = nullptr;
    std::size_t column_ = 0;
    std::string scratch_;
};

}  // namespace svc
