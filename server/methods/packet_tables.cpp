/*
 * Loads packets into tables, checks that they carry the fields a method needs, and sets up empty
 * tables from the shared field lists. A packet that cannot be loaded or lacks a field ends in a
 * BadArgument that names the table. Both forms of RequireFields come down to RequireNeeds, and
 * LoadPacketSlices runs the caller's check before handing over any rows.
 */
#include "server/methods/packet_tables.h"

#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/methods/method_failure.h"
#include "services/data/packet_fields.h"

namespace retorno_server::methods {

using svc::FieldType;

namespace {

// The fields must be added first, because CreateDataSet builds the table from them.
void Define(svc::TClientDataSet& table, svc::packets::PacketFields fields) {
    svc::packets::AddPacketFields(table, fields);
    table.CreateDataSet();
}

bool Fits(const svc::TField& field, FieldKind kind) {
    switch (kind) {
        case FieldKind::Text:
            return field.IsText();
        case FieldKind::Number:
            return field.DataType() == FieldType::Float;
        case FieldKind::Date:
            return field.IsDate();
    }
    return false;
}

}  // namespace

void LoadPacket(svc::TClientDataSet& table, const rpc::PacketArg& packet) {
    try {
        packet.LoadInto(table);
    } catch (const std::exception& e) {
        throw BadArgument("O pacote " + table.Name() + " não é válido: " + e.what());
    }
}

// The table is loaded anew for each slice, so loaded must take what it needs before it returns.
// Its argument is the packet's row number of the table's first row: 0, then 4096, then 8192.
// Without slices it is called once, with 0 and the whole table.
void LoadPacketSlices(svc::TClientDataSet& table, const rpc::PacketArg& packet,
                      const std::optional<PacketSlices>& slices,
                      const std::function<void(svc::TClientDataSet&)>& check,
                      const std::function<void(std::size_t)>& loaded) {
    if (!slices) {
        LoadPacket(table, packet);
        check(table);
        loaded(0);
        return;
    }
    try {
        for (std::size_t i = 0; i < slices->Count(); ++i) {
            LoadPacket(table, rpc::PacketArg(slices->Text(i)));
            // Every slice repeats the same fields, so checking the first one is enough.
            if (i == 0) check(table);
            loaded(slices->FirstRow(i));
        }
    } catch (const BadArgument&) {
        // Loads the packet whole so that a recurring failure is reported for the whole packet and
        // not for a slice. If the whole loads and passes the check, as it can when loaded itself
        // threw, the first error goes on. By then loaded may have run for earlier slices, and it
        // is not called again.
        LoadPacket(table, packet);
        check(table);
        throw;
    }
}

namespace {

void RequireNeeds(svc::TClientDataSet& table, std::span<const FieldNeed> fields) {
    // Collects every missing or mistyped field before throwing, so one message lists them all;
    // extra fields in the packet are ignored.
    std::string missing;
    for (const FieldNeed& need : fields) {
        const svc::TField* field = table.FindField(need.name);
        if (field && Fits(*field, need.kind)) continue;
        if (!missing.empty()) missing += ", ";
        missing += need.name;
    }
    if (!missing.empty())
        throw BadArgument("O pacote " + table.Name() +
                          " não traz estes campos (ou os traz com outro tipo): " + missing + ".");
}

}  // namespace

void RequireFields(svc::TClientDataSet& table, std::initializer_list<FieldNeed> fields) {
    RequireNeeds(table, {fields.begin(), fields.end()});
}

void RequireFields(svc::TClientDataSet& table, svc::packets::PacketFields fields) {
    std::vector<FieldNeed> needs;
    // Float asks for a number and DateTime for a date; any other type in the list is required as
    // text.
    for (const svc::packets::PacketField& f : fields)
        needs.push_back({f.name, f.type == FieldType::Float      ? FieldKind::Number
                                 : f.type == FieldType::DateTime ? FieldKind::Date
                                                                 : FieldKind::Text});
    RequireNeeds(table, needs);
}

// The table is thrown away: the point is that every row loads and the fields are right. A packet
// that has no text, or whose text cannot be sliced, is loaded whole.
void CheckOccurrencePacket(const rpc::PacketArg& packet) {
    svc::TClientDataSet table("cdsOcorrencia");
    const std::optional<std::string_view> text = packet.Text();
    LoadPacketSlices(
        table, packet, text ? PacketSlices::Of(*text) : std::nullopt,
        [](svc::TClientDataSet& t) { RequireFields(t, svc::packets::kOcorrencia); },
        [](std::size_t) {});
}

void DefineCnabRec(svc::TClientDataSet& table) {
    Define(table, svc::packets::kCnabRec);
}

void DefineBoletReceber(svc::TClientDataSet& table) {
    Define(table, svc::packets::kBoletReceber);
}

void DefineErrCNABBolR(svc::TClientDataSet& table) {
    Define(table, svc::packets::kErrCNABBolR);
}

void DefineGeralRec(svc::TClientDataSet& table) {
    Define(table, svc::packets::kGeralRec);
}

void DefineEmprBanc(svc::TClientDataSet& table) {
    Define(table, svc::packets::kEmprBanc);
}

void DefineOcorrencia(svc::TClientDataSet& table) {
    Define(table, svc::packets::kOcorrencia);
}

}  // namespace retorno_server::methods
