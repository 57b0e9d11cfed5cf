// The in-memory tables the methods exchange with the client, as data packets: reading a
// packet the client sent (with the fields a method needs) and the definitions of the
// tables the methods answer, field by field as the client's tables hold them.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "server/methods/packet_slices.h"
#include "server/rpc/packet_arg.h"
#include "services/data/dataset.h"
#include "services/data/packet_fields.h"

namespace retorno_server::methods {

// Loads a packet the client sent; a packet that is not one is a BadArgument naming the
// table.
void LoadPacket(svc::TClientDataSet& table, const rpc::PacketArg& packet);

// Loads the packet a slice at a time (slices: of its text; none to load it whole, as one
// slice), calling check on the table once its fields are in and loaded(first row) after
// each slice. The refusals are those of the whole table: on one the packet is loaded and
// checked whole again, so that it names the row as the client counts them.
void LoadPacketSlices(svc::TClientDataSet& table, const rpc::PacketArg& packet,
                      const std::optional<PacketSlices>& slices,
                      const std::function<void(svc::TClientDataSet&)>& check,
                      const std::function<void(std::size_t)>& loaded);

enum class FieldKind { Text, Number, Date };
struct FieldNeed {
    std::string_view name;
    FieldKind kind;
};
// BadArgument naming the table and every field that is missing or of another kind.
void RequireFields(svc::TClientDataSet& table, std::initializer_list<FieldNeed> fields);
// The same for every field of a packet's list, each of the kind its type gives.
void RequireFields(svc::TClientDataSet& table, svc::packets::PacketFields fields);

// The occurrence table (cdsOcorrencia) the client sends with a validation or an import.
void CheckOccurrencePacket(const rpc::PacketArg& packet);

// The answers' tables, created empty and open.
void DefineCnabRec(svc::TClientDataSet& table);       // returns of a company
void DefineBoletReceber(svc::TClientDataSet& table);  // boletos of a return
void DefineErrCNABBolR(svc::TClientDataSet& table);   // occurrences of a boleto
void DefineGeralRec(svc::TClientDataSet& table);      // receivables parameters
void DefineEmprBanc(svc::TClientDataSet& table);      // company-bank settings
void DefineOcorrencia(svc::TClientDataSet& table);    // occurrences of a validation

}  // namespace retorno_server::methods
