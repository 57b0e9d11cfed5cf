/*
 * Gives the form's three datasets their fields and display rules, and turns field values into the
 * texts and colours the screen shows. Each Define function adds the packet's fields first and then
 * adjusts them by name; SetUpTables calls them before any data is loaded. The remaining functions
 * depend only on what they are passed, so handlers can call them freely.
 */
#include "browser/retorno_tables.h"

#include "services/data/packet_fields.h"
#include "services/util/datetime.h"

namespace Cli_rec00200 {

using svc::FieldType;

namespace {

// What the screen shows of a packet's fields: titles, and the fields it keeps hidden.
void Show(svc::TClientDataSet& cds,
          std::initializer_list<std::pair<const char*, const char*>> titles,
          std::initializer_list<const char*> hidden = {}) {
    // The names are looked up among the fields already there, so AddPacketFields must run before
    // Show.
    for (const auto& [name, title] : titles) cds.FieldByName(name).DisplayLabel = title;
    for (const char* name : hidden) cds.FieldByName(name).Visible = false;
}

}  // namespace

void DefineCnabRec(svc::TClientDataSet& cds) {
    svc::packets::AddPacketFields(cds, svc::packets::kCnabRec);
    Show(cds,
         {{"DTCNABREC", "Data/Hora"},
          {"NMOPERADOR", "Operador"},
          {"DSARQCNABREC", "Arquivo"},
          {"NRCNABREC", "Número CNAB"}},
         {"DTCNABREC", "CDEMPRESA", "IDTIPCNABREC", "CDOPERADOR", "CDBANCO", "NMBANCO",
          "CDBANCCNAB", "CDPICTCONT"});
    cds.FieldByName("CDBANCO").EditMask = "999;0; ";
    // This field does not come with the packet: as a calculated one it is filled on the client
    // through OnCalcFields. Its 60 characters must hold the date, the separator and the operator's
    // name.
    svc::TField& dataNome = cds.AddField("DATANOME", FieldType::String, 60);
    dataNome.Calculated = true;
    dataNome.Visible = false;
    cds.FieldByName("DTCNABREC").OnGetText = DataCnabText;
}

void DefineBoletReceber(svc::TClientDataSet& cds) {
    svc::packets::AddPacketFields(cds, svc::packets::kBoletReceber);
    Show(cds, {{"DTVENBOLREC", "Vencimento"},
               {"NMFANTCLIE", "Cliente"},
               {"VRFINALBREC", "Valor Líquido"},
               {"NMTPBAIXAREC", "Tipo de Baixa"},
               {"IDSITUCNABR", "Situação CNAB"}});
    cds.FieldByName("DTVENBOLREC").OnGetText = DataHoraText;
    svc::TField& valor = cds.FieldByName("VRFINALBREC");
    // Grouped thousands and two decimals: 1234.5 appears as 1,234.50, with the separators of the
    // locale, and zero as 0.00.
    valor.DisplayFormat = "#,##0.00";
    valor.EditFormat = "#,##0.00";
}

void DefineErrCNABBolR(svc::TClientDataSet& cds) {
    svc::packets::AddPacketFields(cds, svc::packets::kErrCNABBolR);
    Show(cds, {{"CDERCNABBOLR", "Código"}, {"DSERRCNABR", "Descrição do Ocorrência"}});
}

void CalcDataNome(svc::TClientDataSet& cds) {
    cds.FieldByName("DATANOME")
        .SetString(cds.FieldByName("DTCNABREC").AsString() + " - " +
                   cds.FieldByName("NMOPERADOR").AsString());
}

std::string DataCnabText(const svc::TField& field) {
    // The form also uses this for medDtCnab, which thus goes blank instead of showing a made-up
    // date.
    if (field.IsNull()) return {};
    return svc::SysUtils::FormatDateTime(kFormatoDataCnab, field.AsDateTime());
}

std::string DataHoraText(const svc::TField& field) {
    if (field.IsNull()) return {};
    const svc::TDateTime value = field.AsDateTime();
    // A time of exactly midnight cannot be told from a date without a time, so both show the date
    // alone; noon shows date and time.
    if (svc::SysUtils::TimePart(value) == 0) return svc::SysUtils::DateToStr(value);
    return svc::SysUtils::DateTimeToStr(value);
}

// Codes are compared as exact text, so "1" is not "01". clDefault means no colour of its own:
// DBGrid2DrawColumnCell then leaves the cell's font colour untouched.
svc::TColor SituacaoCor(const std::string& code) {
    if (code == "90") return svc::clGreen;
    if (code == "01") return svc::clRed;
    if (code == "20") return svc::clTeal;
    return svc::clDefault;
}

}  // namespace Cli_rec00200
