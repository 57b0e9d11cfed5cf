/*
 * Holds the in-memory tables a return file passes through. The constructor loads the message
 * catalogue and creates the tables, keeping field pointers indexed by enum so that a reading needs
 * no lookup by name. While a file is read, reason codes gather in the current cdsRetorno record,
 * which Existe_Registro posts or drops, and errors go to cdsErro. After validation the server's
 * occurrences join that same error table, and each scroll of the boletos filters it to the current
 * line.
 */
#include "import/staging.h"

#include <algorithm>
#include <charconv>

#include "import/catalogue.h"
#include "import/text_view.h"
#include "services/data/packet_fields.h"
#include "services/util/consiste.h"
#include "services/util/morvala.h"

namespace Cli_rec00202 {

using svc::FieldType;
using svc::TClientDataSet;
using svc::TField;

namespace {

constexpr const char* kAmountFormat = "#,##0.00";

// One column of cdsRetorno. The id picks the slot of retorno_ that keeps the field's pointer, so
// the rows need not follow the enum's order. Size is 0 for dates and amounts, and columns without
// a label are hidden.
struct FieldDef {
    Ret id;
    const char* name;
    FieldType type;
    int size;
    const char* label;
    bool amount;  // "#,##0.00"
    bool visible;
};

constexpr FieldType S = FieldType::String;
constexpr FieldType F = FieldType::Float;
constexpr FieldType DT = FieldType::DateTime;

constexpr FieldDef kRetorno[] = {
    {Ret::CDLINHA, "CDLINHA", FieldType::FixedString, kLineNumberWidth, "Linha", false, true},
    {Ret::DTPAGAMENTO, "DTPAGAMENTO", DT, 0, "Dt. Pagamento", false, true},
    {Ret::DTVENCIMENTO, "DTVENCIMENTO", DT, 0, "Dt. Vencimento", false, true},
    {Ret::VRPAGO, "VRPAGO", F, 0, "Valor Pago", true, true},
    {Ret::VRACRESCIMO, "VRACRESCIMO", F, 0, "Vr. Acréscimo", true, false},
    {Ret::VRDESCONTO, "VRDESCONTO", F, 0, "Vr. Desconto", true, false},
    {Ret::VRNOMINAL, "VRNOMINAL", F, 0, "Valor Nominal", true, true},
    {Ret::CDFILIAL, "CDFILIAL", S, 4, "", false, false},
    {Ret::NRLANBOLREC, "NRLANBOLREC", S, 10, "Nº Documento", false, false},
    {Ret::CDTPBAIXAREC, "CDTPBAIXAREC", S, 2, "", false, false},
    {Ret::NOSSONUMERO, "NOSSONUMERO", S, 20, "Nosso Número", false, true},
    {Ret::IDSITUCNABR, "IDSITUCNABR", S, 2, "Situação", false, false},
    {Ret::OCORRENCIA, "OCORRENCIA", S, 100, "", false, false},
    {Ret::TPREGISTRO, "TPREGISTRO", S, 1, "", false, false},
    {Ret::IDMOVIMENTO, "IDMOVIMENTO", S, 2, "", false, false},
    {Ret::IDHEADERLOTE, "IDHEADERLOTE", S, 2, "", false, false},
    {Ret::PSOCORR, "PSOCORR", S, 2, "", false, false},
    {Ret::BOLETO, "BOLETO", S, 10, "", false, false},
    {Ret::SITUACAO, "SITUACAO", S, 2, "", false, false},
    {Ret::CDBANCO, "CDBANCO", S, 3, "Banco", false, false},
    {Ret::CDAGENCIA, "CDAGENCIA", S, 10, "Agência", false, false},
    {Ret::CDCONTA, "CDCONTA", S, 20, "Conta Corrente", false, false},
    {Ret::DTOCORRENCIA, "DTOCORRENCIA", FieldType::Date, 0, "", false, false},
    {Ret::CDREDUCONT, "CDREDUCONT", S, 3, "", false, false},
    {Ret::VRFINALBREC, "VRFINALBREC", F, 0, "Valor do Boleto", true, true},
    {Ret::CDCARTEIRA, "CDCARTEIRA", S, 3, "", false, false},
    {Ret::IDCARTEIRA, "IDCARTEIRA", S, 1, "", false, false},
    {Ret::IDCREDBANC, "IDCREDBANC", S, 2, "", false, false},
    {Ret::VRDBDUPLICATA, "VRDBDUPLICATA", F, 0, "", false, false},
    {Ret::VRAJDESCDUPL, "VRAJDESCDUPL", F, 0, "", false, false},
    {Ret::IDNOVACART, "IDNOVACART", S, 3, "", false, false},
    {Ret::IDBOLETODESC, "IDBOLETODESC", S, 1, "", false, false},
    {Ret::CDCARTCOBBOL, "CDCARTCOBBOL", S, 3, "", false, false},
    {Ret::IDCARTCOBREC, "IDCARTCOBREC", S, 1, "", false, false},
    {Ret::NMRAZSOCCLIE, "NMRAZSOCCLIE", S, 50, "Razão Social", false, false},
    {Ret::CDCLIENTE, "CDCLIENTE", S, 21, "", false, false},
    {Ret::IDPROTESTREC, "IDPROTESTREC", S, 1, "", false, false},
    {Ret::MTOCORRENCIA, "MTOCORRENCIA", S, 2, "", false, false},
    {Ret::CDEMPRESATELA, "CDEMPRESATELA", S, 2, "", false, false},
    {Ret::CDBANCOTELA, "CDBANCOTELA", S, 3, "", false, false},
    {Ret::FILIPROC, "FILIPROC", S, 4, "", false, false},
    {Ret::VRTXCART, "VRTXCART", F, 0, "Taxa Cartório", true, true},
    {Ret::CDDIAPROTBOL, "CDDIAPROTBOL", S, 1, "", false, false},
};
// A Ret id added without its row stops the build here. Only the number is compared, so the ids
// must also be distinct for every slot to be filled.
static_assert(std::size(kRetorno) == static_cast<size_t>(Ret::Count));

// Leaner than FieldDef: these columns get no label, display format or visibility of their own.
struct CartDef {
    Cart id;
    const char* name;
    FieldType type;
    int size;
};

constexpr CartDef kCartorio[] = {
    {Cart::CDFILIAL, "CDFILIAL", S, 4},         {Cart::NRLANBOLREC, "NRLANBOLREC", S, 10},
    {Cart::MTOCORRENCIA, "MTOCORRENCIA", S, 2}, {Cart::IDMOVIMENTO, "IDMOVIMENTO", S, 2},
    {Cart::VRACRESCIMO, "VRACRESCIMO", F, 0},   {Cart::IDSITUCNABR, "IDSITUCNABR", S, 2},
    {Cart::CDNOSSONUM, "CDNOSSONUM", S, 10},    {Cart::VRDESCONTOT, "VRDESCONTOT", F, 0},
    {Cart::VRDESCONTOU, "VRDESCONTOU", F, 0},
};
static_assert(std::size(kCartorio) == static_cast<size_t>(Cart::Count));
// The reason codes keep their line's whole number, as the staging table does.
static_assert(svc::packets::kOcorrencia[0].size == kLineNumberWidth);

}  // namespace

ImportStaging::ImportStaging() {
    for (auto line : MsgPadraoLines()) msgPadrao.Add(std::string(line));
    CreateTables();
}

ImportStaging::~ImportStaging() = default;

// The handlers capture this and the field pointers are kept, so the object must stay where it was
// built and the tables must not move their fields as more are added. Fields come first; the tables
// are created once all of them are defined.
void ImportStaging::CreateTables() {
    for (const auto& d : kRetorno) {
        TField& f = cdsRetorno.AddField(d.name, d.type, d.size, d.label);
        if (d.amount) f.DisplayFormat = kAmountFormat;
        f.Visible = d.visible;
        retorno_[static_cast<int>(d.id)] = &f;
    }
    Field(Ret::CDLINHA).OnGetText = [this](const TField& f) { return cdsRetornoCDLINHAGetText(f); };
    Field(Ret::IDSITUCNABR).OnGetText = [this](const TField& f) {
        return cdsRetornoIDSITUCNABRGetText(f);
    };
    cdsRetorno.OnNewRecord = [this](TClientDataSet& ds) { cdsRetornoNewRecord(ds); };
    cdsRetorno.AfterScroll = [this](TClientDataSet& ds) { cdsRetornoAfterScroll(ds); };

    for (const auto& d : kCartorio)
        cartorio_[static_cast<int>(d.id)] = &cdsBolCartorio.AddField(d.name, d.type, d.size);

    erroLinha_ = &cdsErro.AddField("CDLINHA", FieldType::String, kLineNumberWidth, "Linha");
    // Same display rule as in the boleto table, so a line's number reads alike in both grids.
    erroLinha_->OnGetText = [this](const TField& f) { return cdsRetornoCDLINHAGetText(f); };
    erroDescricao_ = &cdsErro.AddField("DESCRICAO", FieldType::String, 200, "Observação");
    erroGeral_ = &cdsErro.AddField("CDGERAL", FieldType::String, 1);
    erroGeral_->Visible = false;

    svc::packets::AddPacketFields(cdsOcorrencia, svc::packets::kOcorrencia);

    svc::packets::AddPacketFields(cdsMsg, svc::packets::kMsg);

    svc::packets::AddPacketFields(cdsDados, svc::packets::kDados);
    cdsDados.FieldByName("DSARQCNABREC").DisplayLabel = "Arquivo";
    cdsDados.FieldByName("CDBANCO").EditMask = "999;0; ";

    svc::packets::AddPacketFields(cdsGeralRec, svc::packets::kGeralRec);
    svc::packets::AddPacketFields(cdsEmprBanc, svc::packets::kEmprBanc);

    // cdsErro is created before cdsRetorno, whose AfterScroll handler sets a filter on it.
    for (TClientDataSet* ds : {&cdsErro, &cdsOcorrencia, &cdsMsg, &cdsRetorno, &cdsBolCartorio,
                               &cdsDados, &cdsGeralRec, &cdsEmprBanc})
        ds->CreateDataSet();
}

std::string ImportStaging::Msg(std::string_view key) const {
    return msgPadrao.Msg(key);
}

// A blank message adds no row. The number is stored as text, and cdsRetornoAfterScroll compares it
// with the boleto's CDLINHA, so both must be written in the same form. Geral "S" makes the error
// show with every boleto.
void ImportStaging::Grava_Erro(int Linha, std::string_view Mensagem, std::string_view Geral) {
    if (IsBlank(Mensagem)) return;
    char buf[kLineNumberRoom];
    cdsErro.Append();
    erroLinha_->SetString(LineNumberText(Linha, buf));
    erroDescricao_->SetString(Mensagem);
    erroGeral_->SetString(Geral);
    cdsErro.Post();
}

// Adds one reason code to the record being edited; it neither opens nor posts that record. Each
// code is followed by a bar, so "02" and then "17" leave "02|17|". PSOCORR takes the width from
// the latest call.
void ImportStaging::Grava_Ocorrencia(int /*Linha*/, std::string_view Codigo, int Largura) {
    if (IsBlank(Codigo)) return;
    const std::string_view trimmed = Trimmed(Codigo);
    // This code is skipped whatever blanks surround it, and leaves both OCORRENCIA and PSOCORR
    // untouched.
    if (trimmed == "0300") return;
    // Itaú's codes keep their blanks; every other bank's are trimmed.
    const std::string_view entry = stCdBancCnab == "341" ? Codigo : trimmed;

    TField& ocorrencia = Field(Ret::OCORRENCIA);
    const std::string_view current = ocorrencia.AsStringView();
    // The current value is a view, so the new text is put together in this buffer before the field
    // is overwritten. As a member, the buffer can reuse its storage from call to call.
    scratch_.clear();
    if (!IsBlank(current)) scratch_.append(current);
    scratch_.append(entry);
    scratch_.push_back('|');
    // The field holds 100 characters: two-digit codes take three each with their bar, so 33 fit
    // whole (99) and a 34th keeps only its first digit.
    ocorrencia.SetString(scratch_);  // cut at the field's size

    // A 32-bit int needs at most 11 characters with its sign, so the conversion always fits and ec
    // needs no test.
    char width[12];
    auto [end, ec] = std::to_chars(width, width + sizeof width, Largura);
    Field(Ret::PSOCORR).SetString(std::string_view(width, static_cast<size_t>(end - width)));
}

// Ends the record being edited either way: the first field found not null posts it and gives true,
// and if all are null it is cancelled. Every column of the table counts.
bool ImportStaging::Existe_Registro() {
    for (TField* field : retorno_) {
        if (!field->IsNull()) {
            cdsRetorno.Post();
            return true;
        }
    }
    cdsRetorno.Cancel();
    return false;
}

// Stamps each new record with the company, the bank and the branch, which travel to the server
// with the line. The values are read at that moment, so CdEmpresa and CdBanco must be set before a
// reading starts.
void ImportStaging::cdsRetornoNewRecord(TClientDataSet& /*DataSet*/) {
    Field(Ret::CDEMPRESATELA).SetString(CdEmpresa);
    Field(Ret::CDBANCOTELA).SetString(CdBanco);
    Field(Ret::FILIPROC).SetString(svc::Morvala::FiliProc());
}

// Leaves visible the errors of the current boleto's line and the general ones (CDGERAL 'S'). The
// filter is off while its expression is replaced.
void ImportStaging::cdsRetornoAfterScroll(TClientDataSet& /*DataSet*/) {
    cdsErro.SetFiltered(false);
    std::string filter = "CDGERAL = 'S'OR CDLINHA = '";
    // Uses the stored number, not the shortened one the grid shows: cdsErro keeps the full width
    // and the comparison is on text.
    filter += Field(Ret::CDLINHA).AsStringView();
    filter += "'";
    cdsErro.SetFilter(std::move(filter));
    cdsErro.SetFiltered(true);
}

std::string ImportStaging::cdsRetornoCDLINHAGetText(const TField& Sender) const {
    // Four digits at least, and every digit of a line beyond 9999.
    const std::string text = Sender.AsString();
    // Without a digit other than zero the search gives npos, which min turns into the length, so
    // the floor of 4 applies. "00000012" has 6 zeros and 2 digits left and shows "0012";
    // "00012345" has 3 zeros and 5 left and shows "12345".
    const std::size_t zeros = std::min(text.find_first_not_of('0'), text.size());
    return svc::Consiste::Right(text, std::max<int>(4, static_cast<int>(text.size() - zeros)));
}

// The situation code is itself the message key, so each code needs its catalogue entry. The field
// still stores the code.
std::string ImportStaging::cdsRetornoIDSITUCNABRGetText(const TField& Sender) const {
    return Msg(Sender.AsString());
}

// Fills the table Validate sends along with the lines. Emptying it first keeps a second call from
// doubling the messages.
void ImportStaging::CopyCatalogueToMsg() {
    cdsMsg.EmptyDataSet();
    TField& key = cdsMsg.FieldByName("CDMESSAGE");
    TField& text = cdsMsg.FieldByName("DSMESSAGE");
    for (int i = 0; i < msgPadrao.GetMsgCount(); ++i) {
        const std::string& line = msgPadrao.Lines()[i];
        const size_t bar = line.find('|');
        cdsMsg.Append();
        // Only the first bar separates: "A|b|c" gives key "A" and text "b|c". A line without a bar
        // becomes a key with an empty text.
        key.SetString(std::string_view(line).substr(0, bar));
        text.SetString(bar == std::string::npos ? std::string_view()
                                                : std::string_view(line).substr(bar + 1));
        cdsMsg.Post();
    }
}

// Clears only what a reading fills. Validate empties cdsOcorrencia itself, and the messages and
// parameters stay loaded.
void ImportStaging::EmptyStaging() {
    cdsRetorno.EmptyDataSet();
    cdsErro.EmptyDataSet();
    cdsBolCartorio.EmptyDataSet();
}

void ImportStaging::AppendServerOccurrences() {
    // Lifts the filter of the last boleto shown while rows for other lines are added; the next
    // scroll of cdsRetorno sets it again.
    cdsErro.SetFiltered(false);
    TField& linha = cdsOcorrencia.FieldByName("CDLINHA");
    TField& descricao = cdsOcorrencia.FieldByName("DSERRCNABR");
    for (cdsOcorrencia.First(); !cdsOcorrencia.Eof(); cdsOcorrencia.Next()) {
        cdsErro.Append();
        // Brought to the width the staged line numbers have, or the filter's text comparison would
        // not match the occurrence to its boleto.
        erroLinha_->SetString(svc::Consiste::Ajusta(linha.AsStringView(), kLineNumberWidth));
        erroDescricao_->SetString(descricao.AsStringView());
        // Not general: the occurrence shows only with the boleto of its own line.
        erroGeral_->SetString("N");
        cdsErro.Post();
    }
}

}  // namespace Cli_rec00202
