// A data packet argument as a method reads it: the packet's text as it came in the
// request (a large table is never read into a document), or a document (an in-process
// caller's). Only passed down, never kept: it refers to what the caller holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/data/dataset.h"

namespace retorno_server::rpc {

class PacketArg {
  public:
    PacketArg(const nlohmann::json& packet) : document_(&packet) {}  // NOLINT: implicit
    explicit PacketArg(std::string_view text) : text_(text) {}
    explicit PacketArg(const std::string& text) : text_(text) {}

    // Replaces the table's fields and rows with the packet's; EDatabaseError when it is
    // no packet, the table left as it was.
    void LoadInto(svc::TClientDataSet& table) const {
        if (document_)
            table.LoadFromPacket(*document_);
        else
            table.LoadFromPacketText(text_);
    }

    // The packet's text, when it came as text.
    std::optional<std::string_view> Text() const {
        if (document_) return std::nullopt;
        return text_;
    }

  private:
    const nlohmann::json* document_ = nullptr;
    std::string_view text_;
};

}  // namespace retorno_server::rpc
