// Confirming the filter: the checks in their order, the query of the returns that meet
// the criteria, and the list of the "Retorno" form loaded with the answer.
#include <stdexcept>

#include "browser/retorno_form.h"
#include "filter/filtro_form.h"
#include "services/forms/check_result.h"
#include "services/forms/mens_erro.h"
#include "services/util/consiste.h"

namespace Cli_rec00201 {

using svc::Consiste::Ajusta;
using svc::Consiste::EmptyString;

// Ends the confirmation for the Vd_ check that calls it. The page holding the control is brought
// forward before the focus is tried, so the user sees the field the message is about. It always
// throws, so the checks after it, the server call and the storing of the criteria do not run.
void TfrmFiltroRetornoCNAB::Falha(svc::TWinControl& control, const char* key) {
    for (svc::TTabSheet* page : {&tshRetorno, &tshBoletos})
        if (control.IsInside(*page)) pgcFiltro.SetActivePage(page);
    if (control.CanFocus()) control.SetFocus();
    svc::Consiste::MensErro(msgPadrao.Msg(key), true);
    throw svc::EAbortOperation(msgPadrao.Msg(key));
}

// Checks one end of a date range; other is the opposite end and is read only to see whether it is
// filled. Both ends empty pass and mean no limit. With Obrigatorio, an empty "de" beside a filled
// "até" fails on "de", and the swapped call catches the reverse.
void TfrmFiltroRetornoCNAB::Vd_Data(svc::TDateEditPlus& edit, const svc::TDateEditPlus& other,
                                    const char* key, bool Obrigatorio) {
    if (Obrigatorio && edit.IsEmpty() && !other.IsEmpty()) Falha(edit, key);
    // Text that is no date is left to the edit's own CheckValidDate, so key is not used here; page
    // and focus are set first, as in Falha.
    if (!edit.IsEmpty() && !edit.IsValidDate()) {
        for (svc::TTabSheet* page : {&tshRetorno, &tshBoletos})
            if (edit.IsInside(*page)) pgcFiltro.SetActivePage(page);
        if (edit.CanFocus()) edit.SetFocus();
        edit.CheckValidDate();
    }
}

// Compares the two ends, so it belongs after Vd_Data has passed both. Equal dates are a valid
// one-day range: 10 to 10 passes, 10 to 9 fails with the focus on "de".
void TfrmFiltroRetornoCNAB::Vd_DeAte(svc::TDateEditPlus& de, const svc::TDateEditPlus& ate,
                                     const char* key) {
    if (de.IsEmpty() || ate.IsEmpty()) return;
    if (ate.GetDate() < de.GetDate()) Falha(de, key);
}

void TfrmFiltroRetornoCNAB::Vd_DataDe(bool Obrigatorio) {
    Vd_Data(depDtIniVen, depDtFinVen, "DataInicial_Deve", Obrigatorio);
}
void TfrmFiltroRetornoCNAB::Vd_DataAte(bool Obrigatorio) {
    Vd_Data(depDtFinVen, depDtIniVen, "DataFinal_Deve", Obrigatorio);
}
void TfrmFiltroRetornoCNAB::Vd_DataDeAte() {
    Vd_DeAte(depDtIniVen, depDtFinVen, "DtIni<DtFin");
}

void TfrmFiltroRetornoCNAB::Vd_Operador() {
    if (rbtListaOper.Checked() && stListOperador.empty()) Falha(rbtListaOper, "Operador_Deve");
}

void TfrmFiltroRetornoCNAB::Vd_Clie() {
    if (rbtListClie.Checked() && stListCliente.empty()) Falha(rbtListClie, "Clie_inf");
}

// Checks the initial number and also the order of the pair, so both texts are brought to 7
// characters here, before Vd_docuFin has its turn.
void TfrmFiltroRetornoCNAB::Vd_docuIni(bool Obrigatorio) {
    if (Obrigatorio && EmptyString(medDocIni.Text()) && !EmptyString(medDocFin.Text()))
        Falha(medDocIni, "NumeroIni_inf");
    if (EmptyString(medDocIni.Text())) return;
    medDocIni.SetText(Ajusta(medDocIni.Text(), 7));
    medDocFin.SetText(Ajusta(medDocFin.Text(), 7));
    // This compares text, not numbers: unpadded, "9" sorts after "10", while "0000009" sorts
    // before "0000010". Both sides need the same width for the order to hold.
    if (!EmptyString(medDocFin.Text()) && medDocIni.Text() > medDocFin.Text())
        Falha(medDocIni, "NumeroIni_menor");
}

// Counterpart of Vd_docuIni for the final number. The two numbers are not compared here, since
// Vd_docuIni does that.
void TfrmFiltroRetornoCNAB::Vd_docuFin(bool Obrigatorio) {
    if (!EmptyString(medDocFin.Text())) medDocFin.SetText(Ajusta(medDocFin.Text(), 7));
    if (Obrigatorio && EmptyString(medDocFin.Text()) && !EmptyString(medDocIni.Text()))
        Falha(medDocFin, "NumeroFin_inf");
}

void TfrmFiltroRetornoCNAB::Vd_DtEmiIni(bool Obrigatorio) {
    Vd_Data(depDtIniEmi, depDtFinEmi, "DtEmisIni_inf", Obrigatorio);
}
void TfrmFiltroRetornoCNAB::Vd_DtEmiFin(bool Obrigatorio) {
    Vd_Data(depDtFinEmi, depDtIniEmi, "DtEmisFin_inf", Obrigatorio);
}
void TfrmFiltroRetornoCNAB::Vd_DtDeEmi() {
    Vd_DeAte(depDtIniEmi, depDtFinEmi, "DtEmisIni_menor");
}

void TfrmFiltroRetornoCNAB::Vd_DtVencIni(bool Obrigatorio) {
    Vd_Data(depVencIni, depVencFin, "DtVencIni_inf", Obrigatorio);
}
void TfrmFiltroRetornoCNAB::Vd_DtVencFin(bool Obrigatorio) {
    Vd_Data(depVencFin, depVencIni, "DtVencFin_inf", Obrigatorio);
}
void TfrmFiltroRetornoCNAB::Vd_DtDeVenc() {
    Vd_DeAte(depVencIni, depVencFin, "DtVencIni_menor");
}

void TfrmFiltroRetornoCNAB::Vd_FormRec() {
    if (rbtFRec.Checked() && stListTpBx.empty()) Falha(rbtFRec, "FormRec_inf");
}

void TfrmFiltroRetornoCNAB::Vd_CCorr() {
    if (rbtListCCorr.Checked() && stListCCorr.empty()) Falha(rbtListCCorr, "CCorr_inf");
}

// An empty amount becomes 0 before the comparison. A final amount of 100 alone gives 0 to 100 and
// passes; an initial amount of 100 alone gives 100 to 0 and fails.
void TfrmFiltroRetornoCNAB::Vd_VrLiquIni() {
    for (svc::TNumberEdit* amount : {&nedVrLiqIni, &nedVrLiqFin})
        if (amount->IsEmpty()) amount->SetText("0");
    if (nedVrLiqFin.GetNumber() < nedVrLiqIni.GetNumber()) Falha(nedVrLiqIni, "VrLiqu_menor");
}

// Runs the checks, asks the server, loads the list and only then stores the criteria and closes.
// An exception on the way leaves Filtro as it was and the form open. CriaFiltroRetornoCNAB also
// calls it directly for the unseen run.
void TfrmFiltroRetornoCNAB::sbtConfirmaClick() {
    Cli_rec00200::TfrmRetornoCNAB* main = Cli_rec00200::frmRetornoCNAB;
    if (!main) throw std::logic_error("O filtro de retornos precisa da tela Retorno aberta.");

    // Within each date range the single dates come before their comparison. The first failure
    // throws, so this order also decides which message appears when several fields are wrong.
    Vd_DataDe(true);
    Vd_DataAte(true);
    Vd_DataDeAte();
    Vd_Operador();
    medNrRetorno.SetText(Ajusta(medNrRetorno.Text(), 10));
    Vd_Clie();
    Vd_docuIni(true);
    Vd_docuFin(true);
    Vd_DtEmiIni(true);
    Vd_DtEmiFin(true);
    Vd_DtDeEmi();
    Vd_DtVencIni(true);
    Vd_DtVencFin(true);
    Vd_DtDeVenc();
    Vd_FormRec();
    Vd_CCorr();
    Vd_VrLiquIni();

    // A group left at "Todos" sends no list, whatever was picked before.
    if (rbtTodosOper.Checked()) stListOperador.clear();
    if (rbtTCliente.Checked()) stListCliente.clear();
    if (rbtTFormRec.Checked()) stListTpBx.clear();
    if (rbtTCCorr.Checked()) stListCCorr.clear();

    using svc::TRpcArg;
    // The arguments carry no names, so their position alone tells the ranges and lists apart. The
    // call finishes before the old list is closed, so an exception here leaves the main form's
    // list in place.
    nlohmann::json answer = svc::Consiste::CheckResultServ(
        main->netRetornoCNAB.Call(
            "GetCNABRec",
            {TRpcArg::Text(main->medCdEmpresa.Text()), TRpcArg::Date(depDtIniVen.GetDate()),
             TRpcArg::Date(depDtFinVen.GetDate()), TRpcArg::TextRef(stListOperador),
             TRpcArg::TextRef(stListCliente), TRpcArg::Text(medDocIni.Text()),
             TRpcArg::Text(medDocFin.Text()), TRpcArg::Date(depDtIniEmi.GetDate()),
             TRpcArg::Date(depDtFinEmi.GetDate()), TRpcArg::Date(depVencIni.GetDate()),
             TRpcArg::Date(depVencFin.GetDate()), TRpcArg::TextRef(stListTpBx),
             TRpcArg::TextRef(stListCCorr), TRpcArg::Float(nedVrLiqIni.GetNumber()),
             TRpcArg::Float(nedVrLiqFin.GetNumber()), TRpcArg::Text(medNrRetorno.Text())}),
        true, 0);
    // Closed first, so the form sees the list go and come back as when it is reopened.
    main->cdsCnabRec.Close();
    main->cdsCnabRec.LoadFromPacket(answer);

    SetFiltroCampos();
    Close();
}

}  // namespace Cli_rec00201
