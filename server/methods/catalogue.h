// The client's message catalogue as it comes with a validation or a confirmation
// (table cdsMsg: CDMESSAGE, DSMESSAGE), so the server words its findings with the
// client's own texts.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/rpc/packet_arg.h"

namespace retorno_server::methods {

// The server's own keys, whose texts the client's catalogue may give; otherwise these.
inline constexpr const char* kUnknownOccurrenceKey = "OCOR_NCAD";
inline constexpr const char* kAlreadyImportedKey = "RET_IMPORTADO";
inline constexpr const char* kNegativeAmountKey = "VRNEG_INV";

class Catalogue {
  public:
    Catalogue() = default;
    // BadArgument when the packet is not a catalogue. The server's own keys get their
    // texts unless the packet gives them.
    static Catalogue FromPacket(const rpc::PacketArg& packet);
    void Add(std::string key, std::string text);

    // A key the catalogue lacks gives the key itself, so the finding stays visible.
    std::string Text(std::string_view key) const;
    // The text with each "%s" replaced by the next argument ("" once they run out).
    std::string Format(std::string_view key, const std::vector<std::string>& args) const;

  private:
    std::unordered_map<std::string, std::string> texts_;
};

}  // namespace retorno_server::methods
