#include "server/methods/packet_slices.h"

#include <algorithm>

#include "services/net/json_spans.h"

namespace retorno_server::methods {

std::optional<PacketSlices> PacketSlices::Of(std::string_view text) {
    try {
        const std::vector<svc::JsonMember> members = svc::JsonObjectMembers(text);
        if (members.size() != 2 || members[0].key != "fields" || members[1].key != "rows" ||
            members[0].value.front() != '[' || members[1].value.front() != '[')
            return std::nullopt;
        PacketSlices slices;
        slices.fields_ = members[0].value;
        slices.rows_ = svc::JsonArrayItems(members[1].value);
        return slices;
    } catch (const svc::EJsonSpan&) {
        return std::nullopt;
    }
}

std::size_t PacketSlices::Count() const {
    return std::max<std::size_t>(1, (rows_.size() + kRowsPerSlice - 1) / kRowsPerSlice);
}

std::string PacketSlices::Text(std::size_t slice) const {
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

void PacketJoin::Add(std::string_view sliceText) {
    const std::vector<svc::JsonMember> members = svc::JsonObjectMembers(sliceText);
    const std::string_view rows = members.at(1).value;
    const std::string_view inner = rows.substr(1, rows.size() - 2);
    if (out_.empty()) {
        // Everything up to the rows' opening bracket, as the first slice wrote it.
        out_.assign(sliceText.data(), rows.data() + 1);
    } else if (anyRow_ && !inner.empty()) {
        out_ += ',';
    }
    out_ += inner;
    anyRow_ = anyRow_ || !inner.empty();
}

std::string PacketJoin::Take() {
    out_ += "]}";
    return std::move(out_);
}

}  // namespace retorno_server::methods
