// After a reading: the confirmation that imports the return, the log files, the search,
// the situation colours of the boleto grid and the keys of the form and its grids.
#include "import/busy_screen.h"
#include "import/import_form.h"
#include "import/situation.h"
#include "services/forms/check_result.h"
#include "services/forms/dialogs.h"
#include "services/util/datetime.h"
#include "services/util/morvala.h"

namespace Cli_rec00202 {

using svc::TRpcArg;
using svc::Consiste::CheckResultServ;

void TfrmImportaCNAB::sbtConfirmaClick() {
    TfrmRotiGeral::sbtConfirmaClick();
    Parametrizacao();

    if (!cdsDados.Active()) cdsDados.CreateDataSet();
    cdsDados.EmptyDataSet();
    cdsDados.Append();
    cdsDados.FieldByName("CDEMPRESA").SetString(medCdEmpresa.Text());
    cdsDados.FieldByName("CDOPERADOR").SetString(svc::Morvala::Operador());
    cdsDados.FieldByName("DSARQCNABREC").SetString(medArquivo.Text());
    cdsDados.FieldByName("CDBANCO").SetString(medCdBanco.Text());
    cdsDados.FieldByName("DTLANCAMENTO")
        .SetDateTime(
            svc::SysUtils::ComposeDateTime(svc::Morvala::DataProc(svc::Morvala::FiliProc()),
                                           svc::SysUtils::TimePart(svc::SysUtils::Now())));
    cdsDados.FieldByName("CDFILIAL").SetString(svc::Morvala::FiliProc());
    cdsDados.Post();

    sbtConfirma.SetEnabled(false);
    // However the import ends, the button comes back.
    struct Restore {
        TfrmImportaCNAB& f;
        ~Restore() { f.sbtConfirma.SetEnabled(true); }
    } restore{*this};
    const std::vector<TRpcArg> args{
        TRpcArg::Text(medCdEmpresa.Text()), TRpcArg::Text(svc::Morvala::FiliProc()),
        TRpcArg::Packet(cdsRetorno),        TRpcArg::Packet(cdsOcorrencia),
        TRpcArg::Packet(cdsDados),          TRpcArg::Packet(cdsMsg),
        TRpcArg::Packet(cdsBolCartorio)};
    svc::TNetConnection& net = Net();
    {
        // The server takes a second or more over a large return: the call, which writes
        // the tables into the request, runs aside so the veil keeps moving. Meanwhile the
        // connection and the tables are the call's alone, as in a validation.
        BusyScreen screen(*this, msgPadrao.Msg("Import_CNAB"));
        View().RunAside([&] { CheckResultServ(net.Call("ImportaCNAB", args), true, 0); });
    }
    cdsRetorno.SetFilter("NOT BOLETO IS NULL AND SITUACAO = 'S'");
    cdsRetorno.SetFiltered(true);
    msgPadrao.ShowMsg(cdsRetorno.IsEmpty() ? "Nao_ha_dados" : "sucesso",
                      svc::TMsgDlgType::Confirmation, svc::mbOK);
    sbtCancel.Click();
}

void TfrmImportaCNAB::sbtGeraLogClick() {
    // One stamp serves both the question and the writing, so the files get the names the operator
    // agreed to.
    const std::string stamp = LogStamp(svc::SysUtils::Now());
    const LogFiles names = LogFileNames(stamp);
    const std::string question =
        svc::FormatMsg(msgPadrao.Msg("Gera_Log"), {names.retorno, names.ocorrencia});
    if (View().MessageDlg(question, svc::TMsgDlgType::Confirmation, svc::mbYes | svc::mbNo, 0) !=
        svc::TModalResult::Yes)
        return;
    lastLogFiles = WriteLogFiles(stamp);
}

void TfrmImportaCNAB::sbtProcurarClick() {
    svc::Procura(cdsRetorno, Caption());
    if (dbgBoleto.CanFocus()) dbgBoleto.SetFocus();
}

void TfrmImportaCNAB::dbgBoletoDrawColumnCell(svc::TCellDraw& cell) const {
    if (cell.Column.FieldName != "IDSITUCNABR" || !cell.Field) return;
    // A situation without a colour keeps the cell's font colour but still gets the text offset.
    if (auto color = SituationFontColor(cell.Field->AsStringView())) cell.FontColor = *color;
    cell.TextLeft = 3;
    cell.TextTop = 3;
}

void TfrmImportaCNAB::FormKeyDown(svc::TKey& key, svc::TShiftState shift) {
    TfrmRotiGeral::FormKeyDown(key, shift);
    // The modifiers must be Ctrl alone; with Shift added, the shortcut does not fire.
    if (key == svc::vk::Return && shift == svc::ssCtrl && sbtConfirma.Enabled()) {
        key = svc::vk::None;
        sbtConfirma.Click();
    }
}

void TfrmImportaCNAB::FormKeyPress(char32_t& key) {
    TfrmRotiGeral::FormKeyPress(key);
    if (key != U'\x1b') return;
    // Staged lines that cannot be confirmed stay on the screen for the operator to read.
    if (sbtConfirma.Enabled() || cdsRetorno.IsEmpty()) {
        key = 0;
        sbtCancel.Click();
    }
}

void TfrmImportaCNAB::dbgBoletoKeyDown(svc::TKey& key, svc::TShiftState shift) {
    // Ctrl+Delete is the usual grid shortcut for deleting a row; swallowing it keeps the staged
    // boletos complete.
    if (key == svc::vk::Delete && shift == svc::ssCtrl) key = svc::vk::None;
}

void TfrmImportaCNAB::dbgErroKeyDown(svc::TKey& key, svc::TShiftState shift) {
    if (key == svc::vk::Delete && shift == svc::ssCtrl) key = svc::vk::None;
}

}  // namespace Cli_rec00202
