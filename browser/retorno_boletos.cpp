// The returns as the list shows them, the boletos of the current return with their
// situations, the occurrences of the current boleto, and taking a boleto out of its
// return.
#include "browser/retorno_form.h"
#include "browser/retorno_tables.h"
#include "services/forms/check_result.h"
#include "services/forms/dialogs.h"

namespace Cli_rec00200 {

namespace {

std::string Text(const svc::TClientDataSet& cds, const char* field) {
    return std::string(cds.FieldByName(field).AsStringView());
}

void LoadOrEmpty(svc::TClientDataSet& cds) {
    if (cds.Active())
        cds.EmptyDataSet();
    else
        cds.CreateDataSet();
}

}  // namespace

void TfrmRetornoCNAB::cdsCnabRecCalcFields() {
    CalcDataNome(cdsCnabRec);
}

std::string TfrmRetornoCNAB::cdsCnabRecDTCNABRECGetText(const svc::TField& field) const {
    return DataCnabText(field);
}

void TfrmRetornoCNAB::cdsCnabRecAfterScroll() {
    medDtCnab.SetText(DataCnabText(cdsCnabRec.FieldByName("DTCNABREC")));
    if (pgcPadrao.ActivePage() == &tshBoletos) {
        Atualiza_Boletos();
        EnableSearch(cdsBoletReceber.Active() && !cdsBoletReceber.IsEmpty());
    }
}

void TfrmRetornoCNAB::Atualiza_Boletos() {
    const std::string numero = cdsCnabRec.Active() ? Text(cdsCnabRec, "NRCNABREC") : "";
    nlohmann::json answer = svc::Consiste::CheckResultServ(
        netRetornoCNAB.Call("GetBoletos",
                            {svc::TRpcArg::Text(medCdEmpresa.Text()), svc::TRpcArg::Text(numero)}),
        true, 0);
    // Loading moves to the first boleto, which runs the boleto move once.
    cdsBoletReceber.LoadFromPacket(answer);
}

void TfrmRetornoCNAB::cdsBoletReceberAfterScroll() {
    const bool boleto = cdsBoletReceber.Active() && !cdsBoletReceber.IsEmpty();
    // A boleto settled by its return stays in it; with no boleto there is none to cancel.
    // It leaves only the return it is in now: one a later return took is listed here too.
    const bool inThisReturn =
        boleto && cdsCnabRec.Active() && !cdsCnabRec.IsEmpty() &&
        Text(cdsBoletReceber, "NRCNABRECRET") == Text(cdsCnabRec, "NRCNABREC");
    sbtCancelaRetorno.SetEnabled(inThisReturn && Text(cdsBoletReceber, "IDSITUCNABR") != "90");
    if (!boleto) {
        LoadOrEmpty(cdsErrCNABBolR);
        return;
    }
    nlohmann::json answer = svc::Consiste::CheckResultServ(
        netRetornoCNAB.Call("GetErrCNAB",
                            {svc::TRpcArg::Text(Text(cdsBoletReceber, "CDFILIAL")),
                             svc::TRpcArg::Text(Text(cdsBoletReceber, "NRLANBOLREC"))}),
        true, 0);
    cdsErrCNABBolR.LoadFromPacket(answer);
}

std::string TfrmRetornoCNAB::cdsBoletReceberIDSITUCNABRGetText(const svc::TField& field) const {
    if (field.IsNull()) return {};
    return msgPadrao.Msg(field.AsStringView());
}

void TfrmRetornoCNAB::DBGrid2DrawColumnCell(svc::TCellDraw& cell) const {
    if (cell.Column.FieldName != "IDSITUCNABR" || !cell.Field) return;
    const svc::TColor colour = SituacaoCor(std::string(cell.Field->AsStringView()));
    if (colour != svc::clDefault) cell.FontColor = colour;
    cell.TextLeft = 3;
    cell.TextTop = 3;
}

void TfrmRetornoCNAB::sbtCancelaRetornoClick() {
    if (msgPadrao.ShowMsg("CancRetBol", svc::TMsgDlgType::Confirmation, svc::mbOK | svc::mbCancel,
                          HelpContext) != svc::TModalResult::OK)
        return;
    const std::string boleto = Text(cdsBoletReceber, "NRLANBOLREC");
    const std::string filial = Text(cdsBoletReceber, "CDFILIAL");
    svc::ActiveShowAvi(*this, 0, msgPadrao.Msg("Cancel_Ret"));
    try {
        svc::Consiste::CheckResultServ(
            netRetornoCNAB.Call("SetCancBolRetorno",
                                {svc::TRpcArg::Text(boleto), svc::TRpcArg::Text(filial)}),
            true, 0);
        msgPadrao.ShowMsg("Bol_Canc", svc::TMsgDlgType::Confirmation, svc::mbOK, HelpContext);
        Atualiza_Boletos();
    } catch (...) {
        svc::DeactiveShowAvi();
        throw;
    }
    svc::DeactiveShowAvi();
}

}  // namespace Cli_rec00200
