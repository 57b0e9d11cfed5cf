#include "server/methods/packet_tables.h"

#include <nlohmann/json.hpp>

#include "server/methods/method_failure.h"

namespace retorno_server::methods {

using svc::FieldType;

namespace {

struct FieldDef {
    const char* name;
    FieldType type;
    int size;
};

void Define(svc::TClientDataSet& table, std::initializer_list<FieldDef> fields) {
    for (const FieldDef& f : fields) table.AddField(f.name, f.type, f.size);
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
            if (i == 0) check(table);
            loaded(slices->FirstRow(i));
        }
    } catch (const BadArgument&) {
        LoadPacket(table, packet);
        check(table);
        throw;
    }
}

void RequireFields(svc::TClientDataSet& table, std::initializer_list<FieldNeed> fields) {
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

void CheckOccurrencePacket(const rpc::PacketArg& packet) {
    svc::TClientDataSet table("cdsOcorrencia");
    const std::optional<std::string_view> text = packet.Text();
    LoadPacketSlices(
        table, packet, text ? PacketSlices::Of(*text) : std::nullopt,
        [](svc::TClientDataSet& t) {
            RequireFields(t, {{"CDLINHA", FieldKind::Text},
                              {"CDERRCNABR", FieldKind::Text},
                              {"DSERRCNABR", FieldKind::Text},
                              {"ORIGEM", FieldKind::Text}});
        },
        [](std::size_t) {});
}

void DefineCnabRec(svc::TClientDataSet& table) {
    Define(table, {{"DTCNABREC", FieldType::DateTime, 0},
                   {"NMOPERADOR", FieldType::String, 40},
                   {"DSARQCNABREC", FieldType::String, 250},
                   {"CDEMPRESA", FieldType::String, 2},
                   {"NRCNABREC", FieldType::String, 10},
                   {"IDTIPCNABREC", FieldType::String, 1},
                   {"CDOPERADOR", FieldType::String, 12},
                   {"CDBANCO", FieldType::String, 3},
                   {"NMBANCO", FieldType::String, 30},
                   {"CDBANCCNAB", FieldType::String, 3},
                   {"CDPICTCONT", FieldType::String, 20}});
}

void DefineBoletReceber(svc::TClientDataSet& table) {
    Define(table, {{"DTVENBOLREC", FieldType::DateTime, 0},
                   {"NMFANTCLIE", FieldType::String, 50},
                   {"VRFINALBREC", FieldType::Float, 0},
                   {"CDCLIENTE", FieldType::String, 21},
                   {"CDFILIAL", FieldType::String, 4},
                   {"NMTPBAIXAREC", FieldType::String, 50},
                   {"NRLANBOLREC", FieldType::String, 10},
                   {"NRCNABRECRET", FieldType::String, 10},
                   {"NRRETCNABREC", FieldType::String, 20},
                   {"CDFILIBAIREC", FieldType::String, 4},
                   {"NRBAIXAREC", FieldType::String, 10},
                   {"IDSITUCNABR", FieldType::String, 2},
                   {"CDREDUCONT", FieldType::String, 3},
                   {"CDNOSNUMREC", FieldType::String, 20},
                   {"CDTPBAIXAREC", FieldType::String, 2}});
}

void DefineErrCNABBolR(svc::TClientDataSet& table) {
    Define(table, {{"CDERCNABBOLR", FieldType::String, 10},
                   {"DSERRCNABR", FieldType::String, 200},
                   {"CDFILIAL", FieldType::String, 4},
                   {"NRLANBOLREC", FieldType::String, 10},
                   {"CDBANCO", FieldType::String, 3}});
}

void DefineGeralRec(svc::TClientDataSet& table) {
    Define(table, {{"CDAJACREREC", FieldType::String, 4},
                   {"CDAJDESCREC", FieldType::String, 4},
                   {"CDTPBXRBDES", FieldType::String, 2},
                   {"CDAJDESCBDES", FieldType::String, 4},
                   {"CDTPDEBIBDES", FieldType::String, 4},
                   {"CDAJTXCARTCNAB", FieldType::String, 4}});
}

void DefineEmprBanc(svc::TClientDataSet& table) {
    Define(table, {{"IDPADRCNABREC", FieldType::String, 20}});
}

void DefineOcorrencia(svc::TClientDataSet& table) {
    // CDLINHA as wide as the staging table's, so line 1000 and beyond keep their own line.
    Define(table, {{"CDLINHA", FieldType::String, 10},
                   {"CDERRCNABR", FieldType::String, 10},
                   {"DSERRCNABR", FieldType::String, 200},
                   {"ORIGEM", FieldType::String, 1}});
}

}  // namespace retorno_server::methods
