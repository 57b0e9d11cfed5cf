// Which pages, buttons and menu items are available, following the active page and the
// state of the list of returns.
#include "browser/retorno_form.h"
#include "services/forms/mens_erro.h"

namespace Cli_rec00200 {

// Brings the menu ticks, the cancel button and the search into line with the active page. The
// search depends on the table behind that page: the returns for the other pages, the boletos for
// the boletos page.
void TfrmRetornoCNAB::pgcPadraoChange() {
    TfrmPadrao::pgcPadraoChange();
    svc::TTabSheet* page = pgcPadrao.ActivePage();
    mnuFolhaDados.SetChecked(page == &tshFolhaDados);
    mnuFormulario.SetChecked(page == &tshFormulario);
    mnuBoletos.SetChecked(page == &tshBoletos);
    sbtCancelaRetorno.SetVisible(page == &tshBoletos);
    if (page != &tshBoletos) {
        EnableSearch(cdsCnabRec.Active() && !cdsCnabRec.IsEmpty() && !Inserting());
    } else {
        // Must come before the search test, which reads the state cdsBoletReceber has after this
        // call.
        Atualiza_Boletos();
        EnableSearch(cdsBoletReceber.Active() && !cdsBoletReceber.IsEmpty());
    }
}

void TfrmRetornoCNAB::mnuFormularioClick() {
    TfrmPadrao::mnuFormularioClick();
    pgcPadrao.SetActivePage(&tshFormulario);
    // Runs the change handler directly, so the ticks and the search follow the page just set.
    pgcPadraoChange();
}

void TfrmRetornoCNAB::mnuBoletosClick() {
    pgcPadrao.SetActivePage(&tshBoletos);
    pgcPadraoChange();
}

// With no returns the three pages are disabled. While inserting with rows present, rows is true
// and list is false, so only the form page stays open.
void TfrmRetornoCNAB::HabilitaPaginas() {
    const bool rows = cdsCnabRec.Active() && !cdsCnabRec.IsEmpty();
    const bool list = !Inserting() && rows;
    tshFolhaDados.SetEnabled(list);
    tshFormulario.SetEnabled(rows);
    tshBoletos.SetEnabled(list && rows);
    mnuFolhaDados.SetEnabled(tshFolhaDados.Enabled());
    mnuFormulario.SetEnabled(tshFormulario.Enabled());
    mnuBoletos.SetEnabled(tshBoletos.Enabled());
}

// The base class goes first, because the settings below override its choices: change and delete
// stay off in every state. The bank and file inputs open only during an insert, when the company
// panel and the filter close.
void TfrmRetornoCNAB::dtsPadraoStateChange() {
    TfrmPadrao::dtsPadraoStateChange();
    sbtAlterar.SetEnabled(false);
    mnuAlterar.SetEnabled(false);
    sbtExcluir.SetEnabled(false);
    mnuExcluir.SetEnabled(false);
    sbtIncluir.SetEnabled(true);
    mnuIncluir.SetEnabled(true);
    const bool inserting = Inserting();
    sbtFiltro.SetEnabled(!inserting);
    mnuFiltro.SetEnabled(!inserting);
    svc::Consiste::SetChildEnabled(panEmpresa, !inserting);
    // Has to follow the panel call above, which could otherwise enable this box again.
    edtNmEmpresa.SetEnabled(false);  // shows the name, never typed into
    for (svc::TControl* c : std::initializer_list<svc::TControl*>{
             &lblBanco, &dbeCdBanco, &btnBanco, &lblArquivo, &dbeArquivo, &btpArquivo})
        c->SetEnabled(inserting);
    HabilitaPaginas();
}

}  // namespace Cli_rec00200
