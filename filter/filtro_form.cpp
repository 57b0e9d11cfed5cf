/*
 * Builds the filter form and moves its criteria between the stored Filtro and the controls. The
 * constructor defines the lookups, wires the events and sets the first choices; FormCreate then
 * fills Filtro, and each activation copies it to the controls through SetCamposFiltro.
 * SetFiltroCampos goes the other way, after a confirmation has loaded its answer. A date or amount
 * changed without confirming is therefore replaced at the next activation.
 */
#include "filter/filtro_form.h"

#include "filter/filtro_messages.h"
#include "services/db/lookup_queries.h"
#include "services/util/consiste.h"
#include "services/util/morvala.h"

namespace Cli_rec00201 {

namespace {

// kZeroDate stands for no date, so it gives an empty text instead of a weekday name.
void SetWeekday(svc::TEdit& edit, svc::TDateTime date) {
    edit.SetText(date == svc::kZeroDate
                     ? std::string()
                     : svc::Consiste::LeftChars(svc::Consiste::NomeSemana(date), 3));
}

}  // namespace

// The name given to the base is also the key under which RegisterFiltroView registers the content
// builder, so the two must change together.
TfrmFiltroRetornoCNAB::TfrmFiltroRetornoCNAB() : TfrmFiltroPadrao("frmFiltroRetornoCNAB") {
    SetCaption("Filtro de Retorno de Arquivos");
    lblCodTela.SetCaption("REC00201");
    HelpFile = "Rechelp.hlp";
    HelpContext = 12600201;
    KeyPreview = true;
    // The checks and the lookup buttons fetch their texts from msgPadrao by key, so it has to be
    // filled before any of them can run.
    AddFiltroMessages(msgPadrao);

    // The queries are only defined here; the "..." buttons open them when a list is first needed.
    svc::lookups::DefineQryOperador(qryOperador);
    dtsOperador.SetDataSet(&qryOperador.DataSet());
    svc::lookups::DefineQryCliente(qryCliente);
    dtsCliente.SetDataSet(&qryCliente.DataSet());
    svc::lookups::DefineQryFormRec(qryFormRec);
    dtsFormRec.SetDataSet(&qryFormRec.DataSet());
    svc::lookups::DefineQryContCorr(qryContCorr);
    dtsContCorr.SetDataSet(&qryContCorr.DataSet());

    sbtLimpa.SetHint("Desfazer");
    sbtLimpa.OnClick = [this](svc::TControl&) { sbtLimpaClick(); };
    mnuHotKey.OnClick = [this](svc::TMenuItem&) { mnuHotKeyClick(); };

    // Ranges and choices lay out side by side in their groups.
    for (svc::TWinControl* group : std::initializer_list<svc::TWinControl*>{
             &grpDtRetorno, &grpOperador, &grpNrRetorno, &grpCliente, &grpNumero, &grpEmissao,
             &grpVencimento, &grpTpBaixa, &grpCCorr, &grpValor})
        group->Arrange = svc::TArrange::Horizontal;

    // The weekday edits only display a value derived from the date beside them, so they take no
    // input and are skipped by Tab.
    for (svc::TEdit* day : {&edtNmDiaSemIni, &edtNmDiaSemFin}) {
        day->SetEnabled(false);
        day->TabStop = false;
    }
    lblDtIniVen.FocusControl = &depDtIniVen;
    lblDtFinVen.FocusControl = &depDtFinVen;
    // These lengths equal the widths that Ajusta is given on exit and at confirmation, 10 for the
    // return number and 7 for the documents. Change them together.
    medNrRetorno.SetMaxLength(10);
    medDocIni.SetMaxLength(7);
    medDocFin.SetMaxLength(7);
    for (svc::TNumberEdit* amount : {&nedVrLiqIni, &nedVrLiqFin}) {
        amount->Decimals = 2;
        amount->Thousands = true;
    }

    // Both buttons of a pair share one handler, which reads the state of "Lista" and so does not
    // need to know which one was clicked.
    rbtTodosOper.OnClick = [this](svc::TControl&) { rbtOperClick(); };
    rbtListaOper.OnClick = [this](svc::TControl&) { rbtOperClick(); };
    rbtTCliente.OnClick = [this](svc::TControl&) { rbtClieClick(); };
    rbtListClie.OnClick = [this](svc::TControl&) { rbtClieClick(); };
    rbtTFormRec.OnClick = [this](svc::TControl&) { rbtFormRecClick(); };
    rbtFRec.OnClick = [this](svc::TControl&) { rbtFormRecClick(); };
    rbtTCCorr.OnClick = [this](svc::TControl&) { rbtCCorrClick(); };
    rbtListCCorr.OnClick = [this](svc::TControl&) { rbtCCorrClick(); };
    btpOperador.OnClick = [this](svc::TControl&) { btpOperadorClick(); };
    btpListClie.OnClick = [this](svc::TControl&) { btpListClieClick(); };
    btpPesqFRec.OnClick = [this](svc::TControl&) { btpPesqFRecClick(); };
    btnCCorr.OnClick = [this](svc::TControl&) { btnCCorrClick(); };

    depDtIniVen.OnChange = [this](svc::TCustomEdit&) { depDtIniVenChange(); };
    depDtFinVen.OnChange = [this](svc::TCustomEdit&) { depDtFinVenChange(); };
    // The pointer is captured by value because the loop variable is gone when the event fires; the
    // edit it points to is a member and lives as long as the form.
    for (svc::TDateEditPlus* date :
         {&depDtIniVen, &depDtFinVen, &depDtIniEmi, &depDtFinEmi, &depVencIni, &depVencFin})
        date->OnExit = [this, date](svc::TWinControl&) { DateEditExit(*date); };
    medDocIni.OnExit = [this](svc::TWinControl&) { medDocIniExit(); };
    medDocFin.OnExit = [this](svc::TWinControl&) { medDocFinExit(); };
    medNrRetorno.OnExit = [this](svc::TWinControl&) { medNrRetornoExit(); };
    medNrRetorno.OnKeyPress = [this](svc::TWinControl&, char32_t& key) {
        medNrRetornoKeyPress(key);
    };
    for (svc::TNumberEdit* amount : {&nedVrLiqIni, &nedVrLiqFin})
        amount->OnKeyPress = [this, amount](svc::TWinControl&, char32_t& key) {
            nedVrLiqKeyPress(*amount, key);
        };

    // Set after the wiring, so a click event raised by the change finds its handler.
    rbtTodosOper.SetChecked(true);
    rbtTCliente.SetChecked(true);
    rbtTFormRec.SetChecked(true);
    rbtTCCorr.SetChecked(true);
}

// Clears the global pointer so that CriaFiltroRetornoCNAB builds a new form instead of using a
// destroyed one. The comparison keeps another instance from clearing it.
TfrmFiltroRetornoCNAB::~TfrmFiltroRetornoCNAB() {
    if (frmFiltroRetornoCNAB == this) frmFiltroRetornoCNAB = nullptr;
}

// LimpaFiltro prepares the stored criteria, not the date, choice and amount controls; those are
// filled by FormActivate.
void TfrmFiltroRetornoCNAB::FormCreate() {
    TfrmFiltroPadrao::FormCreate();
    LimpaFiltro();
    pgcFiltro.SetActivePage(&tshRetorno);
}

void TfrmFiltroRetornoCNAB::FormActivate() {
    SetCamposFiltro();
}

// Hide is set after the base call so that it is the action that remains. The form and its return
// number survive until the next use.
void TfrmFiltroRetornoCNAB::FormClose(svc::TCloseAction& action) {
    TfrmFiltroPadrao::FormClose(action);
    action = svc::TCloseAction::Hide;
}

// Changes only Filtro and the return number's edit. To show the result, SetCamposFiltro must
// follow, as in sbtLimpaClick.
void TfrmFiltroRetornoCNAB::LimpaFiltro() {
    Filtro = FiltroLimpo(svc::Morvala::DataProc(svc::Morvala::FiliProc()));
    medNrRetorno.SetText({});
}

// Overwrites the controls with the stored criteria. The return number is not touched, as Filtro
// does not hold it.
void TfrmFiltroRetornoCNAB::SetCamposFiltro() {
    depDtIniVen.SetDate(Filtro.DtRetIni);
    depDtFinVen.SetDate(Filtro.DtRetFin);
    SetWeekday(edtNmDiaSemIni, Filtro.DtRetIni);
    SetWeekday(edtNmDiaSemFin, Filtro.DtRetFin);

    auto choice = [](const TOPERADOR& stored, svc::TRadioButton& todos, svc::TRadioButton& lista) {
        if (stored.Todos)
            todos.SetChecked(true);
        else
            lista.SetChecked(true);
    };
    choice(Filtro.Oper, rbtTodosOper, rbtListaOper);
    choice(Filtro.Clie, rbtTCliente, rbtListClie);
    choice(Filtro.TpBaixa, rbtTFormRec, rbtFRec);
    choice(Filtro.CCorr, rbtTCCorr, rbtListCCorr);
    // Picks made without confirming are dropped here: with list A confirmed and list B picked
    // later, the next activation brings A back.
    stListOperador = Filtro.Oper.Lista;
    stListTpBx = Filtro.TpBaixa.Lista;
    stListCCorr = Filtro.CCorr.Lista;
    // The customers picked stay in their list; the stored copy is not put back.
    Filtro.Clie.Lista.clear();

    medDocIni.SetText(Filtro.Documento.NrIni);
    medDocFin.SetText(Filtro.Documento.NrFin);
    depDtIniEmi.SetDate(Filtro.DtEmiIni);
    depDtFinEmi.SetDate(Filtro.DtEmiFin);
    depVencIni.SetDate(Filtro.DtVencIni);
    depVencFin.SetDate(Filtro.DtVencFin);
    nedVrLiqIni.SetNumber(Filtro.VrLiqIni);
    nedVrLiqFin.SetNumber(Filtro.VrLiqFin);
}

// Reads the controls as they stand, so it belongs after the checks, which have completed the
// document numbers and replaced empty amounts with 0.
void TfrmFiltroRetornoCNAB::SetFiltroCampos() {
    Filtro.DtRetIni = depDtIniVen.GetDate();
    Filtro.DtRetFin = depDtFinVen.GetDate();
    Filtro.Oper = {rbtTodosOper.Checked(), stListOperador};
    Filtro.Clie = {rbtTCliente.Checked(), stListCliente};
    Filtro.Documento = {medDocIni.Text(), medDocFin.Text()};
    Filtro.DtEmiIni = depDtIniEmi.GetDate();
    Filtro.DtEmiFin = depDtFinEmi.GetDate();
    Filtro.DtVencIni = depVencIni.GetDate();
    Filtro.DtVencFin = depVencFin.GetDate();
    Filtro.TpBaixa = {rbtTFormRec.Checked(), stListTpBx};
    Filtro.CCorr = {rbtTCCorr.Checked(), stListCCorr};
    Filtro.VrLiqIni = nedVrLiqIni.GetNumber();
    Filtro.VrLiqFin = nedVrLiqFin.GetNumber();
}

}  // namespace Cli_rec00201
