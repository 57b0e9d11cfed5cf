/*
 * Cuts a packet's JSON text into ranges of rows, and joins the texts of loaded tables back into
 * one. PacketSlices keeps views into the text given to Of, which must outlive it, and Text copies
 * a range of them into a new packet. PacketJoin needs its Add calls in row order, then one Finish.
 */
#include "server/methods/packet_slices.h"

#include <algorithm>

#include "services/net/json_spans.h"

namespace retorno_server::methods {

std::optional<PacketSlices> PacketSlices::Of(std::string_view text) {
    try {
        PacketSlices slices;
        int members = 0;
        bool plain = true;
        svc::JsonObjectEach(text, [&](const std::string& key, std::size_t& at) {
            const bool array = text[at] == '[';
            ++members;
            if (members == 1 && key == "fields" && array) {
                slices.fields_ = svc::JsonValueAt(text, at);
            } else if (members == 2 && key == "rows" && array) {
                slices.rows_ = svc::JsonArrayItemsAt(text, at);  // one scan of the rows
            } else {
                plain = false;
                // Read only to move past the value, so that the walk can go on.
                svc::JsonValueAt(text, at);
            }
        });
        if (!plain || members != 2) return std::nullopt;
        return slices;
    } catch (const svc::EJsonSpan&) {
        return std::nullopt;
    }
}

std::size_t PacketSlices::Count() const {
    // Rounds up: 4097 rows give (4097 + 4095) / 4096 = 2 slices.
    return std::max<std::size_t>(1, (rows_.size() + kRowsPerSlice - 1) / kRowsPerSlice);
}

std::string PacketSlices::Text(std::size_t slice) const {
    // A slice past the end becomes an empty range, so its packet has the fields and no rows.
    const std::size_t first = std::min(FirstRow(slice), rows_.size());
    const std::size_t end = std::min(first + kRowsPerSlice, rows_.size());
    std::size_t size = fields_.size() + 32;
    for (std::size_t r = first; r < end; ++r) size += rows_[r].size() + 1;
    std::string text;
    text.reserve(size);
    text += "{\"fields\":";
    text += fields_;
    text += ",\"rows\":[";
    for (std::size_t r = first; r < end; ++r) {
        if (r != first) text += ',';
        text += rows_[r];
    }
    text += "]}";
    return text;
}

void PacketJoin::Add(const svc::TClientDataSet& slice) {
    slice_.clear();
    slice.AppendPacketText(slice_);
    if (header_ == 0) {
        // The same table writes the same fields before every slice's rows.
        const std::vector<svc::JsonMember> members = svc::JsonObjectMembers(slice_);
        // The offset just after the rows' opening bracket; zero still means that nothing was
        // written.
        header_ = static_cast<std::size_t>(members.at(1).value.data() - slice_.data()) + 1;
        out_.append(slice_, 0, header_);
    }
    // For {"fields":[],"rows":[]} the header is 21 of 23 characters, which leaves 23 - 21 - 2 = 0
    // for the rows.
    const std::string_view rows =
        std::string_view(slice_).substr(header_, slice_.size() - header_ - 2);  // less "]}"
    if (rows.empty()) return;
    if (anyRow_) out_ += ',';
    out_ += rows;
    anyRow_ = true;
}

void PacketJoin::Finish(const svc::TClientDataSet& table) {
    if (header_ == 0) {
        table.AppendPacketText(out_);
        return;
    }
    out_ += "]}";
}

}  // namespace retorno_server::methods
