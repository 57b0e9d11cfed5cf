/*
 * Gives the form's three tables their fields and supplies the functions that turn stored values
 * into display text or a colour. The Define functions each work on the table passed in and attach
 * the date formatters as callbacks, so those run later, when a field's text is wanted.
 * CalcDataNome and SituacaoCor are not attached here and have to be called by the form. No state
 * is kept between calls.
 */
#include "browser/retorno_tables.h"

#include "services/util/datetime.h"

namespace Cli_rec00200 {

using svc::FieldType;

void DefineCnabRec(svc::TClientDataSet& cds) {
    // Fields hidden here still hold data: Vd_CdBanco, for one, writes CDBANCO, NMBANCO and
    // CDBANCCNAB by name. Renaming a field means changing those strings too.
    cds.AddField("DTCNABREC", FieldType::DateTime, 0, "Data/Hora").Visible = false;
    cds.AddField("NMOPERADOR", FieldType::String, 40, "Operador");
    cds.AddField("DSARQCNABREC", FieldType::String, 250, "Arquivo");
    cds.AddField("CDEMPRESA", FieldType::String, 2).Visible = false;
    cds.AddField("NRCNABREC", FieldType::String, 10, "Número CNAB");
    cds.AddField("IDTIPCNABREC", FieldType::String, 1).Visible = false;
    cds.AddField("CDOPERADOR", FieldType::String, 12).Visible = false;
    svc::TField& banco = cds.AddField("CDBANCO", FieldType::String, 3);
    banco.EditMask = "999;0; ";
    banco.Visible = false;
    cds.AddField("NMBANCO", FieldType::String, 30).Visible = false;
    cds.AddField("CDBANCCNAB", FieldType::String, 3).Visible = false;
    svc::TField& dataNome = cds.AddField("DATANOME", FieldType::String, 60);
    // Marks the field as computed on the client; CalcDataNome supplies its value.
    dataNome.Calculated = true;
    dataNome.Visible = false;
    cds.AddField("CDPICTCONT", FieldType::String, 20).Visible = false;
    // The callback shapes only the display text; the field itself stays a date-time.
    cds.FieldByName("DTCNABREC").OnGetText = DataCnabText;
}

void DefineBoletReceber(svc::TClientDataSet& cds) {
    cds.AddField("DTVENBOLREC", FieldType::DateTime, 0, "Vencimento").OnGetText = DataHoraText;
    cds.AddField("NMFANTCLIE", FieldType::String, 50, "Cliente");
    svc::TField& valor = cds.AddField("VRFINALBREC", FieldType::Float, 0, "Valor Líquido");
    // Groups thousands and fixes two decimals, so 1234.5 is shown with its thousands separated and
    // 50 after the decimal sign.
    valor.DisplayFormat = "#,##0.00";
    valor.EditFormat = "#,##0.00";
    cds.AddField("CDCLIENTE", FieldType::String, 21);
    cds.AddField("CDFILIAL", FieldType::String, 4);
    cds.AddField("NMTPBAIXAREC", FieldType::String, 50, "Tipo de Baixa");
    cds.AddField("NRLANBOLREC", FieldType::String, 10);
    cds.AddField("NRCNABRECRET", FieldType::String, 10);
    cds.AddField("NRRETCNABREC", FieldType::String, 20);
    cds.AddField("CDFILIBAIREC", FieldType::String, 4);
    cds.AddField("NRBAIXAREC", FieldType::String, 10);
    cds.AddField("IDSITUCNABR", FieldType::String, 2, "Situação CNAB");
    cds.AddField("CDREDUCONT", FieldType::String, 3);
    cds.AddField("CDNOSNUMREC", FieldType::String, 20);
    cds.AddField("CDTPBAIXAREC", FieldType::String, 2);
}

void DefineErrCNABBolR(svc::TClientDataSet& cds) {
    cds.AddField("CDERCNABBOLR", FieldType::String, 10, "Código");
    cds.AddField("DSERRCNABR", FieldType::String, 200, "Descrição do Ocorrência");
    // The same names and widths, 4 and 10, as in the boletos table, so an occurrence can be
    // matched to its boleto. Change both tables together.
    cds.AddField("CDFILIAL", FieldType::String, 4);
    cds.AddField("NRLANBOLREC", FieldType::String, 10);
    cds.AddField("CDBANCO", FieldType::String, 3);
}

// Reads both source fields from the current record, so they must be filled before this runs. The
// separator is added even when the name is empty.
void CalcDataNome(svc::TClientDataSet& cds) {
    cds.FieldByName("DATANOME")
        .SetString(cds.FieldByName("DTCNABREC").AsString() + " - " +
                   cds.FieldByName("NMOPERADOR").AsString());
}

std::string DataCnabText(const svc::TField& field) {
    if (field.IsNull()) return {};
    return svc::SysUtils::FormatDateTime(kFormatoDataCnab, field.AsDateTime());
}

std::string DataHoraText(const svc::TField& field) {
    if (field.IsNull()) return {};
    const svc::TDateTime value = field.AsDateTime();
    // A time part of zero is taken as a date without a time, so a moment stored at exactly
    // midnight also shows only its date. One stored at 14:30 keeps its time.
    if (svc::SysUtils::TimePart(value) == 0) return svc::SysUtils::DateToStr(value);
    return svc::SysUtils::DateTimeToStr(value);
}

// The match is on the exact text: "01" is red, but "1" would get the default, as "00" and "10" do.
svc::TColor SituacaoCor(const std::string& code) {
    if (code == "90") return svc::clGreen;
    if (code == "01") return svc::clRed;
    if (code == "20") return svc::clTeal;
    return svc::clDefault;
}

}  // namespace Cli_rec00200
