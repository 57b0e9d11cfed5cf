// Leaving the selection panel: the checks, the receivables parameters, the bank's
// reader, the server's validation and the result on the screen.
#include <filesystem>
#include <system_error>

#include "import/busy_screen.h"
#include "import/dispatch.h"
#include "import/import_form.h"
#include "import/reader_entries.h"
#include "services/forms/check_result.h"
#include "services/forms/mens_erro.h"
#include "services/net/json_spans.h"
#include "services/util/consiste.h"
#include "services/util/morvala.h"

namespace Cli_rec00202 {

using svc::TRpcArg;
using svc::Consiste::CheckResultServ;
using svc::Consiste::EmptyString;

namespace {

// Stores what a reader left in progress, also when it failed.
void PostPending(TfrmImportaCNAB& form) {
    if (form.cdsRetorno.Editing()) form.cdsRetorno.Post();
    if (form.cdsBolCartorio.Editing()) form.cdsBolCartorio.Post();
}

}  // namespace

void TfrmImportaCNAB::panFiltroEnter() {
    EmptyStaging();
    sbtConfirma.SetEnabled(false);
    sbtGeraLog.SetEnabled(false);
    sbtProcurar.SetEnabled(false);
}

void TfrmImportaCNAB::Parametrizacao() {
    cdsGeralRec.LoadFromPacket(CheckResultServ(Net().Call("GetParametros"), true, 0));
    cdsGeralRec.First();
    for (const char* field : {"CDAJACREREC", "CDAJDESCREC"})
        if (EmptyString(cdsGeralRec.FieldByName(field).AsStringView()))
            svc::Consiste::MensErro(msgPadrao.Msg("TpAj_Inf"), true);
}

void TfrmImportaCNAB::panFiltroExit() {
    Vd_CdBanco(true);
    Vd_Arquivo(true);
    // Bradesco always reads as Cobrança; Português does when nothing was chosen.
    const int chosen = cbbTpRemessa.Text().empty() ? -1 : cbbTpRemessa.ItemIndex();
    const int tipo = TipoRetornoForReading(stCdBancCnab, chosen);
    if (tipo != chosen) cbbTpRemessa.SetItemIndex(tipo);
    Parametrizacao();
    lblStatus.SetCaption(msgPadrao.Msg("Valida_Arquivo"));
    {
        BusyScreen screen(*this, msgPadrao.Msg("Valida_Arquivo"));
        boConfirma = true;
        RunReader();
        cdsRetorno.SetFilter("NOT BOLETO IS NULL");
        cdsRetorno.SetFiltered(true);
        Validate();
        cdsRetorno.First();
    }
    sbtProcurar.SetEnabled(!cdsRetorno.IsEmpty());
    sbtConfirma.SetEnabled(boConfirma);
    sbtGeraLog.SetEnabled(boConfirma);
}

void TfrmImportaCNAB::RunReader() {
    const readers::SelectedReader reader = readers::SelectReader(stCdBancCnab);
    if (!reader.Available()) Falha(medCdBanco, "RETORNO_INV");
    if (reader.row->getEmprBancBefore) {
        cdsEmprBanc.LoadFromPacket(CheckResultServ(
            Net().Call("GetEmprBanc",
                       {TRpcArg::Text(medCdEmpresa.Text()), TRpcArg::Text(medCdBanco.Text())}),
            true, 0));
    }
    const bool cobranca = reader.row->arg == ReaderArg::Cobranca && cbbTpRemessa.ItemIndex() == 0;

    // Every reading starts empty: after a failed one the focus stays in the panel, and
    // leaving it again must not add a second copy of the file.
    EmptyStaging();
    // The readers fill the form that reads, on the whole tables as in a first reading:
    // the filters of the reading before come back once this one is validated.
    frmImportaCNAB = this;
    cdsRetorno.SetFiltered(false);
    cdsErro.SetFiltered(false);
    std::error_code ec;
    const auto size = std::filesystem::file_size(svc::Consiste::AllTrim(Arquivo), ec);
    gauStatus.SetRange(0, ec ? 0 : static_cast<std::int64_t>(size));
    gauStatus.SetProgress(0);
    gauStatusPosition = 0;
    linesSinceClock_ = 0;
    lastPump_ = std::chrono::steady_clock::now();
    ProcessMessages = [this] { ReadingProgress(); };
    struct Unhook {
        TfrmImportaCNAB& f;
        ~Unhook() { f.ProcessMessages = nullptr; }
    } unhook{*this};
    try {
        reader.entry->Run(cobranca);
    } catch (...) {
        PostPending(*this);
        throw;
    }
    PostPending(*this);
    gauStatus.SetProgress(gauStatusPosition);
    View().ProcessMessages();  // the whole file shows read while the server validates
}

void TfrmImportaCNAB::ReadingProgress() {
    gauStatus.SetProgress(gauStatusPosition);
    // The clock is asked every few lines only; a line takes about a microsecond.
    if (++linesSinceClock_ < 32) return;
    linesSinceClock_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ < kPumpInterval) return;
    lastPump_ = now;
    View().ProcessMessages();
}

void TfrmImportaCNAB::Validate() {
    if (!cdsOcorrencia.Active()) cdsOcorrencia.CreateDataSet();
    cdsOcorrencia.EmptyDataSet();
    const std::vector<TRpcArg> args{
        TRpcArg::Text(medCdBanco.Text()),        TRpcArg::Text(medCdEmpresa.Text()),
        TRpcArg::Text(svc::Morvala::FiliProc()), TRpcArg::Packet(cdsRetorno),
        TRpcArg::Packet(cdsOcorrencia),          TRpcArg::Packet(cdsMsg)};
    svc::TNetConnection& net = Net();
    // The server takes a second or more over a large return and loading its answer a tenth:
    // both run aside so the veil keeps moving. Meanwhile the connection and the tables are
    // the work's alone: the grids' tables hold their notifications and the grids, suspended,
    // do not paint.
    View().RunAside([&] {
        // The answer's packets load from its text: a large return never becomes a document.
        const svc::TServerAnswer answer = net.Call("ValidaArqCNAB", args, svc::TAnswerForm::Text);
        CheckResultServ(answer, true, 0);
        std::vector<std::string_view> packets;
        try {
            packets = svc::JsonArrayItems(answer.ValueText);
        } catch (const svc::EJsonSpan&) {
        }
        if (packets.size() < 2)
            throw svc::EServerError(svc::RpcError::MethodFailed,
                                    "Resposta inválida do servidor à validação do arquivo.");
        // The answer brings every staged line back: the read ones go first, so that a
        // large return is not held three times (read, answered, loaded).
        cdsRetorno.EmptyDataSet();
        cdsRetorno.LoadFromPacketText(packets[0]);
        cdsOcorrencia.LoadFromPacketText(packets[1]);
        AppendServerOccurrences();
    });
}

}  // namespace Cli_rec00202
