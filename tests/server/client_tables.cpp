/*
 * Builds the tables a client sends to the server and turns them into packets for the tests. A
 * Define function lays out a table's columns, and a packet builder creates a local table, defines
 * it, posts its rows and serialises it. Both retorno builders go through FillRetorno, so the JSON
 * and the text form carry the same rows. The message catalogue feeds cdsMsg as well as
 * CatalogueText, so a test expects the very wording it sent.
 */
#include "tests/server/client_tables.h"

#include "browser/retorno_tables.h"

#include <map>

#include "services/util/datetime.h"

namespace servertest {

using svc::FieldType;

namespace {

// One column of a table. The size is the width of a text column and is 0 for dates and amounts.
struct Def {
    const char* name;
    FieldType type;
    int size;
};

// Fields are added in list order and the dataset is created only after the last one, so on return
// the table has its full layout and is ready for Append.
void Define(svc::TClientDataSet& table, std::initializer_list<Def> defs) {
    for (const Def& d : defs) table.AddField(d.name, d.type, d.size);
    table.CreateDataSet();
}

// Built once on the first call and kept for the whole run, so the returned reference stays valid.
// The order here is the row order of cdsMsg. The %s marks are kept as they are; nothing in this
// file fills them in.
const std::vector<std::pair<std::string, std::string>>& Catalogue() {
    static const std::vector<std::pair<std::string, std::string>> lines = {
        {"DT_INV", "Data de Liquidação Inválida"},
        {"Nao_ha_dados", "Não há dados a serem importados"},
        {"sucesso", "O arquivo CNAB foi importado com sucesso"},
        {"VRTITU_DIF_BOLET", "Valor nominal do título (%s) difere do valor do boleto (%s)."},
        {"TpBx_Inf", "Tipo de baixa a receber para boleto descontado não está parametrizado."},
        {"AjDescDup_Inf",
         "Tipo de ajuste de desconto do boleto descontado não está parametrizado."},
        {"TpDb_Inf", "Tipo de débito do boleto descontado não está parametrizado."},
        {"BOLETO_EMPTY", "Boleto não encontrado no sistema"},
        {"BOL_BAIXADO", "Boleto está ligado a uma baixa"},
        {"AJUSTE_NINF", "Tipo de ajuste não está parametrizado"},
        {"AJUSTE_CAD", "Boleto já possui ajuste cadastrado para o tipo de ajuste parametrizado"},
        {"EMPRESA_DIF", "Empresa do boleto é diferente da empresa informada"},
        {"CONTA_DIF",
         "Conta corrente de débito (%s) / (%s) / (%s) é diferente da conta corrente do boleto."},
        {"BOLETO_CC", "Boleto não possui conta corrente cadastrada."},
        {"Desp_Dupl", "Despesa com Desc. de Duplicata"},
        {"VrBoleto_Inv", "Valor do boleto no sistema difere do valor nominal do boleto no arquivo"},
        {"VrBolDifVrBx",
         "Valor nominal do boleto mais acréscimos e descontos difere do valor pago"},
        {"Msg_Baixa", "Baixa realizada via importação CNAB. Retorno nº %s"},
        {"Tp_Bx_Cad", "Boleto não possui tipo de baixa a receber cadastrado."},
        {"ERRO_CONT", "Não é possível baixar a conta com erros de contabilização."},
        {"Bol_sem_Rem", "Boleto não está ligado a uma remessa."},
        {"Bol_sem_Desc", "Boleto não foi recebido na tela Boleto Descontados"},
        {"TpAjTxCart_Inf",
         "Tipo de Ajuste para Taxa de Cartório deve ser cadastrado na tela \"Parâmetros de "
         "Contas a Receber\"."},
        {"CONTA_DUPL",
         "Existem mais de uma conta corrente do tipo \"Circulante\"  para o mesmo Banco (%s), "
         "Ag. (%s) e Conta Corr. (%s)"},
    };
    return lines;
}

svc::TDateTime Iso(const std::string& day) {
    svc::TDateTime value = 0;
    svc::SysUtils::TryIsoToDate(day, value);
    return value;
}

// Pads on the left and never cuts: Zeros(2, 10) gives "0000000002", while Zeros(12345, 4) gives
// "12345". The comparison comes before the subtraction because both sizes are unsigned and a
// negative difference would wrap to a huge count.
std::string Zeros(long value, std::size_t width) {
    std::string text = std::to_string(value);
    return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

}  // namespace

// Column order matters as much as the names: a packet row is an array of values by position, and
// the large return test overwrites element 0 expecting it to be CDLINHA. Moving or inserting
// columns shifts those positions.
void DefineRetorno(svc::TClientDataSet& t) {
    Define(t, {{"CDLINHA", FieldType::FixedString, 10},  {"DTPAGAMENTO", FieldType::DateTime, 0},
               {"DTVENCIMENTO", FieldType::DateTime, 0}, {"VRPAGO", FieldType::Float, 0},
               {"VRACRESCIMO", FieldType::Float, 0},     {"VRDESCONTO", FieldType::Float, 0},
               {"VRNOMINAL", FieldType::Float, 0},       {"CDFILIAL", FieldType::String, 4},
               {"NRLANBOLREC", FieldType::String, 10},   {"CDTPBAIXAREC", FieldType::String, 2},
               {"NOSSONUMERO", FieldType::String, 20},   {"IDSITUCNABR", FieldType::String, 2},
               {"OCORRENCIA", FieldType::String, 100},   {"TPREGISTRO", FieldType::String, 1},
               {"IDMOVIMENTO", FieldType::String, 2},    {"IDHEADERLOTE", FieldType::String, 2},
               {"PSOCORR", FieldType::String, 2},        {"BOLETO", FieldType::String, 10},
               {"SITUACAO", FieldType::String, 2},       {"CDBANCO", FieldType::String, 3},
               {"CDAGENCIA", FieldType::String, 10},     {"CDCONTA", FieldType::String, 20},
               {"DTOCORRENCIA", FieldType::Date, 0},     {"CDREDUCONT", FieldType::String, 3},
               {"VRFINALBREC", FieldType::Float, 0},     {"CDCARTEIRA", FieldType::String, 3},
               {"IDCARTEIRA", FieldType::String, 1},     {"IDCREDBANC", FieldType::String, 2},
               {"VRDBDUPLICATA", FieldType::Float, 0},   {"VRAJDESCDUPL", FieldType::Float, 0},
               {"IDNOVACART", FieldType::String, 3},     {"IDBOLETODESC", FieldType::String, 1},
               {"CDCARTCOBBOL", FieldType::String, 3},   {"IDCARTCOBREC", FieldType::String, 1},
               {"NMRAZSOCCLIE", FieldType::String, 50},  {"CDCLIENTE", FieldType::String, 21},
               {"IDPROTESTREC", FieldType::String, 1},   {"MTOCORRENCIA", FieldType::String, 2},
               {"CDEMPRESATELA", FieldType::String, 2},  {"CDBANCOTELA", FieldType::String, 3},
               {"FILIPROC", FieldType::String, 4},       {"VRTXCART", FieldType::Float, 0},
               {"CDDIAPROTBOL", FieldType::String, 1}});
}

void DefineOcorrencia(svc::TClientDataSet& t) {
    Define(t, {{"CDLINHA", FieldType::String, 10},
               {"CDERRCNABR", FieldType::String, 10},
               {"DSERRCNABR", FieldType::String, 200},
               {"ORIGEM", FieldType::String, 1}});
}

// Besides the columns, this posts one row per catalogue entry, so it needs a table that has not
// been defined yet and leaves it ready to send.
void DefineMsg(svc::TClientDataSet& t) {
    Define(t, {{"CDMESSAGE", FieldType::String, 50}, {"DSMESSAGE", FieldType::String, 200}});
    for (const auto& [key, text] : Catalogue()) {
        t.Append();
        t.FieldByName("CDMESSAGE").SetString(key);
        t.FieldByName("DSMESSAGE").SetString(text);
        t.Post();
    }
}

void DefineDados(svc::TClientDataSet& t) {
    Define(t, {{"CDEMPRESA", FieldType::String, 2},
               {"CDOPERADOR", FieldType::String, 12},
               {"DSARQCNABREC", FieldType::String, 250},
               {"CDBANCO", FieldType::String, 3},
               {"DTLANCAMENTO", FieldType::DateTime, 0},
               {"CDFILIAL", FieldType::String, 4}});
}

// CDNOSSONUM holds 10 characters here, while NOSSONUMERO in cdsRetorno holds 20. The discount is
// split over two columns, where cdsRetorno has a single VRDESCONTO.
void DefineBolCartorio(svc::TClientDataSet& t) {
    Define(t, {{"CDFILIAL", FieldType::String, 4},
               {"NRLANBOLREC", FieldType::String, 10},
               {"MTOCORRENCIA", FieldType::String, 2},
               {"IDMOVIMENTO", FieldType::String, 2},
               {"VRACRESCIMO", FieldType::Float, 0},
               {"IDSITUCNABR", FieldType::String, 2},
               {"CDNOSSONUM", FieldType::String, 10},
               {"VRDESCONTOT", FieldType::Float, 0},
               {"VRDESCONTOU", FieldType::Float, 0}});
}

// The answers' tables are the forms' own, so every answer is loaded as the forms load it.
void DefineCnabRec(svc::TClientDataSet& t) {
    Cli_rec00200::DefineCnabRec(t);
}

void DefineBoletReceber(svc::TClientDataSet& t) {
    Cli_rec00200::DefineBoletReceber(t);
}

void DefineErrCNABBolR(svc::TClientDataSet& t) {
    Cli_rec00200::DefineErrCNABBolR(t);
}

// The key is matched exactly, including case. An unknown key comes back unchanged, so a mistyped
// one shows up by name in a failed comparison instead of as an empty text. Any %s is still in the
// result, for the caller to deal with.
std::string CatalogueText(const std::string& key) {
    for (const auto& [k, text] : Catalogue())
        if (k == key) return text;
    return key;
}

std::string DemoNumber(int n) {
    return Zeros(n, 10);
}

// Counts in whole cents and divides once, so no rounding error builds up: n = 1 gives 10137 cents,
// or 101.37, and n = 270 gives 46990 cents, or 469.90. Each n has its own value, so a mixed-up
// boleto shows in the amount.
double DemoValue(int n) {
    return (10000 + 137 * n) / 100.0;
}

// Nominal and paid are equal, with no discount or surcharge, and everything else keeps the
// defaults of Line, such as situation "90" and branch "0001". With n = 0 the number is ten zeros
// and the value 100.00; the large return test starts from that and then puts in a number of its
// own.
Line Settles(int line, int n) {
    Line l;
    l.line = line;
    l.number = DemoNumber(n);
    l.nominal = l.paid = DemoValue(n);
    return l;
}

namespace {

// Expects a table without fields, since it defines the columns itself. The three helpers below
// write to the row being appended, so they may run only between Append and Post. Because they skip
// empty texts and zero amounts, a test cannot use this path to send an explicit blank or 0.
void FillRetorno(svc::TClientDataSet& t, const std::vector<Line>& lines, const std::string& company,
                 const std::string& bank) {
    DefineRetorno(t);
    auto text = [&](const char* field, const std::string& value) {
        if (!value.empty()) t.FieldByName(field).SetString(value);
    };
    auto amount = [&](const char* field, double value) {
        if (value != 0) t.FieldByName(field).SetFloat(value);
    };
    // With the defaults of Line, DTOCORRENCIA gets 2025-02-20 and DTVENCIMENTO stays null, because
    // dueDate starts empty.
    auto day = [&](const char* field, const std::string& value) {
        if (!value.empty()) t.FieldByName(field).SetDateTime(Iso(value));
    };
    for (const Line& l : lines) {
        t.Append();
        text("CDLINHA", Zeros(l.line, 10));
        text("CDEMPRESATELA", company);
        text("CDBANCOTELA", bank);
        // The same on every row, whatever branch the line has; the line's own branch goes to
        // CDFILIAL below.
        text("FILIPROC", "0001");
        // A header or trailer row carries just the four columns set above and leaves the rest
        // null.
        if (l.boleto) {
            text("BOLETO", "BOLETO");
            text("CDFILIAL", l.branch);
            text("NRLANBOLREC", l.number);
            text("NOSSONUMERO", l.ourNumber);
            text("IDSITUCNABR", l.situation);
            text("IDMOVIMENTO", l.movement);
            text("MTOCORRENCIA", l.reason);
            text("OCORRENCIA", l.occurrences);
            text("PSOCORR", l.width);
            text("CDBANCO", l.bank);
            text("CDAGENCIA", l.agency);
            text("CDCONTA", l.account);
            text("CDCARTEIRA", l.portfolio);
            text("IDCREDBANC", l.credit);
            text("IDNOVACART", l.newPortfolio);
            text("IDPROTESTREC", l.protest);
            // Null unless a test sets it. The validation answers in this same column, so a filled
            // value here stands for a row that already carries a verdict.
            text("SITUACAO", l.accepted);
            amount("VRNOMINAL", l.nominal);
            amount("VRPAGO", l.paid);
            amount("VRDESCONTO", l.discount);
            amount("VRACRESCIMO", l.surcharge);
            amount("VRTXCART", l.notaryFee);
            amount("VRAJDESCDUPL", l.discountedAdjustment);
            amount("VRDBDUPLICATA", l.discountedDebit);
            day("DTOCORRENCIA", l.occurrenceDate);
            day("DTVENCIMENTO", l.dueDate);
            // paymentDate has a default, so without this condition lines of other situations would
            // also go out with a payment date.
            if (l.situation == "90") day("DTPAGAMENTO", l.paymentDate);
        }
        t.Post();
    }
}

}  // namespace

nlohmann::json RetornoPacket(const std::vector<Line>& lines, const std::string& company,
                             const std::string& bank) {
    svc::TClientDataSet t("cdsRetorno");
    FillRetorno(t, lines, company, bank);
    return t.ToPacket();
}

std::string RetornoPacketText(const std::vector<Line>& lines, const std::string& company,
                              const std::string& bank) {
    svc::TClientDataSet t("cdsRetorno");
    FillRetorno(t, lines, company, bank);
    return t.ToPacketText();
}

// The columns must travel even with no rows, as the packet describes its own fields.
nlohmann::json EmptyOcorrencia() {
    svc::TClientDataSet t("cdsOcorrencia");
    DefineOcorrencia(t);
    return t.ToPacket();
}

nlohmann::json MsgPacket() {
    svc::TClientDataSet t("cdsMsg");
    DefineMsg(t);
    return t.ToPacket();
}

// Always one row. Operator "DEMO" and branch "0001" are fixed, whichever company, bank or file is
// passed.
nlohmann::json DadosPacket(const std::string& company, const std::string& bank,
                           const std::string& file) {
    svc::TClientDataSet t("cdsDados");
    DefineDados(t);
    t.Append();
    t.FieldByName("CDEMPRESA").SetString(company);
    t.FieldByName("CDOPERADOR").SetString("DEMO");
    t.FieldByName("DSARQCNABREC").SetString(file);
    t.FieldByName("CDBANCO").SetString(bank);
    // The whole part of the value counts days and the fraction is the time of day, so adding 0.5
    // gives noon on 2025-03-10.
    t.FieldByName("DTLANCAMENTO").SetDateTime(Iso("2025-03-10") + 0.5);
    t.FieldByName("CDFILIAL").SetString("0001");
    t.Post();
    return t.ToPacket();
}

// Unlike FillRetorno, this hands every member to its setter, empty texts and zero amounts
// included. The default argument, an empty list, gives a packet with the columns and no rows.
nlohmann::json CartorioPacket(const std::vector<Notary>& records) {
    svc::TClientDataSet t("cdsBolCartorio");
    DefineBolCartorio(t);
    for (const Notary& r : records) {
        t.Append();
        t.FieldByName("CDFILIAL").SetString(r.branch);
        t.FieldByName("NRLANBOLREC").SetString(r.number);
        t.FieldByName("MTOCORRENCIA").SetString(r.reason);
        t.FieldByName("IDMOVIMENTO").SetString(r.movement);
        t.FieldByName("IDSITUCNABR").SetString(r.situation);
        t.FieldByName("CDNOSSONUM").SetString(r.ourNumber);
        t.FieldByName("VRACRESCIMO").SetFloat(r.surcharge);
        t.FieldByName("VRDESCONTOT").SetFloat(r.discountT);
        t.FieldByName("VRDESCONTOU").SetFloat(r.discountU);
        t.Post();
    }
    return t.ToPacket();
}

}  // namespace servertest
