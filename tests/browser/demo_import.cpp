#include "tests/browser/demo_import.h"

#include "services/data/dataset.h"
#include "services/util/consiste.h"
#include "services/util/datetime.h"

namespace browsertest {

namespace {

using svc::FieldType;

void DefineStaging(svc::TClientDataSet& t) {
    const char* texts[][2] = {{"CDLINHA", "10"},      {"CDFILIAL", "4"},      {"NRLANBOLREC", "10"},
                              {"CDTPBAIXAREC", "2"},  {"NOSSONUMERO", "20"},  {"IDSITUCNABR", "2"},
                              {"OCORRENCIA", "100"},  {"TPREGISTRO", "1"},    {"IDMOVIMENTO", "2"},
                              {"IDHEADERLOTE", "1"},  {"PSOCORR", "2"},       {"BOLETO", "6"},
                              {"SITUACAO", "1"},      {"CDBANCO", "3"},       {"CDAGENCIA", "10"},
                              {"CDCONTA", "20"},      {"CDREDUCONT", "3"},    {"CDCARTEIRA", "3"},
                              {"IDCARTEIRA", "1"},    {"IDCREDBANC", "2"},    {"IDNOVACART", "3"},
                              {"IDBOLETODESC", "1"},  {"CDCARTCOBBOL", "3"},  {"IDCARTCOBREC", "1"},
                              {"NMRAZSOCCLIE", "50"}, {"CDCLIENTE", "21"},    {"IDPROTESTREC", "1"},
                              {"MTOCORRENCIA", "2"},  {"CDEMPRESATELA", "2"}, {"CDBANCOTELA", "3"},
                              {"FILIPROC", "4"},      {"CDDIAPROTBOL", "1"}};
    for (auto& [name, size] : texts) t.AddField(name, FieldType::String, std::stoi(size));
    for (const char* name : {"DTPAGAMENTO", "DTVENCIMENTO", "DTOCORRENCIA"})
        t.AddField(name, FieldType::Date);
    for (const char* name : {"VRPAGO", "VRACRESCIMO", "VRDESCONTO", "VRNOMINAL", "VRFINALBREC",
                             "VRDBDUPLICATA", "VRAJDESCDUPL", "VRTXCART"})
        t.AddField(name, FieldType::Float);
    t.CreateDataSet();
}

double DemoValue(int n) {
    return (10000 + 137 * n) / 100.0;
}

svc::TDateTime DemoDue(int n) {
    return svc::SysUtils::EncodeDate(2025, 2, 1 + (n - 1) % 28);
}

}  // namespace

std::vector<DemoLine> DemoReturn() {
    return {{13, "90", "06", "0604|"},
            {43, "20", "02", ""},
            {73, "01", "03", "0308|0307|"},
            {103, "00", "09", ""}};
}

int ImportDemoReturn(svc::TNetConnection& net, const std::vector<DemoLine>& lines,
                     const std::string& file) {
    using svc::Consiste::Ajusta;
    svc::TClientDataSet staging("cdsRetorno");
    DefineStaging(staging);
    int line = 1;
    for (const DemoLine& l : lines) {
        ++line;
        auto set = [&](const char* field, const std::string& value) {
            staging.FieldByName(field).SetString(value);
        };
        staging.Append();
        set("CDLINHA", Ajusta(std::to_string(line), 10));
        set("TPREGISTRO", "1");
        set("BOLETO", "BOLETO");
        set("NOSSONUMERO", Ajusta(std::to_string(l.boleto), 8));
        set("CDBANCO", "341");
        set("CDAGENCIA", "13410");
        set("CDCONTA", "0003410001");
        set("IDSITUCNABR", l.situation);
        set("IDMOVIMENTO", l.movement);
        set("OCORRENCIA", l.occurrences);
        set("PSOCORR", "4");
        set("CDEMPRESATELA", "01");
        set("CDBANCOTELA", "341");
        set("FILIPROC", "0001");
        staging.FieldByName("VRNOMINAL").SetFloat(DemoValue(l.boleto));
        staging.FieldByName("DTVENCIMENTO").SetDateTime(DemoDue(l.boleto));
        staging.FieldByName("DTOCORRENCIA").SetDateTime(svc::SysUtils::EncodeDate(2025, 3, 13));
        if (l.situation == "90") {
            staging.FieldByName("VRPAGO").SetFloat(DemoValue(l.boleto));
            staging.FieldByName("DTPAGAMENTO").SetDateTime(svc::SysUtils::EncodeDate(2025, 3, 13));
        }
        staging.Post();
    }

    svc::TClientDataSet occurrences("cdsOcorrencia");
    occurrences.AddField("CDLINHA", FieldType::String, 10);
    occurrences.AddField("CDERRCNABR", FieldType::String, 10);
    occurrences.AddField("DSERRCNABR", FieldType::String, 200);
    occurrences.AddField("ORIGEM", FieldType::String, 1);
    occurrences.CreateDataSet();
    svc::TClientDataSet messages("cdsMsg");
    messages.AddField("CDMESSAGE", FieldType::String, 20);
    messages.AddField("DSMESSAGE", FieldType::String, 250);
    messages.CreateDataSet();

    using svc::TRpcArg;
    nlohmann::json validated = ::Consiste::CheckResultServ(
        net.Call("ValidaArqCNAB", {TRpcArg::Text("341"), TRpcArg::Text("01"), TRpcArg::Text("0001"),
                                   TRpcArg::Packet(staging), TRpcArg::Packet(occurrences),
                                   TRpcArg::Packet(messages)}),
        true, 0);
    staging.LoadFromPacket(validated.at(0));
    occurrences.LoadFromPacket(validated.at(1));
    int accepted = 0;
    for (staging.First(); !staging.Eof(); staging.Next())
        accepted += staging.FieldByName("SITUACAO").AsString() == "S";

    svc::TClientDataSet header("cdsDados");
    header.AddField("CDEMPRESA", FieldType::String, 2);
    header.AddField("CDOPERADOR", FieldType::String, 12);
    header.AddField("DSARQCNABREC", FieldType::String, 250);
    header.AddField("CDBANCO", FieldType::String, 3);
    header.AddField("DTLANCAMENTO", FieldType::Date);
    header.AddField("CDFILIAL", FieldType::String, 4);
    header.CreateDataSet();
    header.Append();
    header.FieldByName("CDEMPRESA").SetString("01");
    header.FieldByName("CDOPERADOR").SetString("DEMO");
    header.FieldByName("DSARQCNABREC").SetString(file);
    header.FieldByName("CDBANCO").SetString("341");
    header.FieldByName("DTLANCAMENTO").SetDateTime(svc::SysUtils::EncodeDate(2025, 3, 14));
    header.FieldByName("CDFILIAL").SetString("0001");
    header.Post();

    svc::TClientDataSet notary("cdsBolCartorio");
    for (const char* name :
         {"CDFILIAL", "NRLANBOLREC", "MTOCORRENCIA", "IDMOVIMENTO", "IDSITUCNABR", "CDNOSSONUM"})
        notary.AddField(name, FieldType::String, 10);
    for (const char* name : {"VRACRESCIMO", "VRDESCONTOT", "VRDESCONTOU"})
        notary.AddField(name, FieldType::Float);
    notary.CreateDataSet();

    ::Consiste::CheckResultServ(
        net.Call("ImportaCNAB",
                 {TRpcArg::Text("01"), TRpcArg::Text("0001"), TRpcArg::Packet(staging),
                  TRpcArg::Packet(occurrences), TRpcArg::Packet(header), TRpcArg::Packet(messages),
                  TRpcArg::Packet(notary)}),
        true, 0);
    return accepted;
}

}  // namespace browsertest
