// A large packet's text read a few thousand rows at a time: each slice is a packet of its
// own with the same fields, so a table of the whole return is never held beside the
// request that carries it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace retorno_server::methods {

class PacketSlices {
  public:
    static constexpr std::size_t kRowsPerSlice = 4096;

    // nullopt unless the text is plainly {"fields":[…],"rows":[…]} (what the tables
    // write); anything else is for the table's own loader to read whole.
    static std::optional<PacketSlices> Of(std::string_view text);

    // At least one, so that the fields come even without rows.
    std::size_t Count() const;
    std::size_t Rows() const { return rows_.size(); }
    std::size_t FirstRow(std::size_t slice) const { return slice * kRowsPerSlice; }
    // The slice's rows as a packet text.
    std::string Text(std::size_t slice) const;

  private:
    std::string_view fields_;
    std::vector<std::string_view> rows_;
};

// Packet texts of one table's slices joined back into the text of the whole table.
class PacketJoin {
  public:
    // Room for about this much, so that a large packet is not copied as it grows.
    explicit PacketJoin(std::size_t expectedSize) { out_.reserve(expectedSize); }
    // A text the table's own writer gave, in slice order.
    void Add(std::string_view sliceText);
    // The whole packet's text; the joined texts are let go.
    std::string Take();

  private:
    std::string out_;
    bool anyRow_ = false;
};

}  // namespace retorno_server::methods
