// A large packet's text read a few thousand rows at a time: each slice is a packet of its
// own with the same fields, so a table of the whole return is never held beside the
// request that carries it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/data/dataset.h"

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

// The slices of one table, each loaded into the same table in turn, written one after
// another into the text of the whole table.
class PacketJoin {
  public:
    // Appends to out, which should have room for the whole: a large packet then is not
    // copied as it grows.
    explicit PacketJoin(std::string& out) : out_(out) {}
    void Add(const svc::TClientDataSet& slice);
    // Closes the table's text (an empty table's when no slice came).
    void Finish(const svc::TClientDataSet& table);

  private:
    std::string& out_;
    std::string slice_;       // each slice's text, its room kept from slice to slice
    std::size_t header_ = 0;  // of every slice's text: its fields, up to the rows' bracket
    bool anyRow_ = false;
};

}  // namespace retorno_server::methods
