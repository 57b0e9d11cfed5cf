#include "filter/filtro_form.h"

#include "filter/filtro_messages.h"
#include "services/util/morvala.h"

namespace Cli_rec00201 {

using namespace svc;

TfrmFiltroRetornoCNAB::TfrmFiltroRetornoCNAB() : TfrmFiltroPadrao("frmFiltroRetornoCNAB") {
    SetCaption("Filtro de Retorno de Arquivos");
    lblCodTela.SetCaption("REC00201");
    HelpFile = "Rechelp.hlp";
    HelpContext = 12600201;
    grpDtRetorno.Arrange = TArrange::Horizontal;
    AddFiltroMessages(msgPadrao);
}

void TfrmFiltroRetornoCNAB::LimpaFiltro() {
    Filtro = FiltroLimpo(Morvala::DataProc(Morvala::FiliProc()));
}

void TfrmFiltroRetornoCNAB::SetCamposFiltro() {
    depDtIniVen.SetDate(Filtro.DtRetIni);
    depDtFinVen.SetDate(Filtro.DtRetFin);
}

void TfrmFiltroRetornoCNAB::SetFiltroCampos() {
    Filtro.DtRetIni = depDtIniVen.GetDate();
    Filtro.DtRetFin = depDtFinVen.GetDate();
}

void TfrmFiltroRetornoCNAB::FormCreate() {
    TfrmFiltroPadrao::FormCreate();
    LimpaFiltro();
    pgcFiltro.SetActivePage(&tshRetorno);
}

void TfrmFiltroRetornoCNAB::FormActivate() {
    SetCamposFiltro();
}

void TfrmFiltroRetornoCNAB::FormClose(TCloseAction& action) {
    action = TCloseAction::Hide;
}

void TfrmFiltroRetornoCNAB::sbtConfirmaClick() {
    SetFiltroCampos();
    Close();
}

}  // namespace Cli_rec00201
