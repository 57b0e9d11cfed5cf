/*
 * Sets up the main screen and keeps its toolbar, menus and pages in step with the table behind
 * dtsPadrao. Buttons and menu items share the same virtual handlers; these change the data set or
 * the page, and a state change of dtsPadrao leads to dtsPadraoStateChange, which enables what fits
 * the new state. The record handlers test the table again themselves, so a call from code with no
 * table does nothing.
 */
#include "services/forms/frm_padrao.h"

#include "services/forms/dialogs.h"

namespace svc {

TfrmPadrao::TfrmPadrao(std::string name) : TForm(std::move(name)) {
    FormStyle = TFormStyle::MDIChild;
    panBotoes.Arrange = TArrange::Horizontal;
    panTitulo.Arrange = TArrange::Horizontal;
    panStatus.Arrange = TArrange::Horizontal;
    struct Button {
        TSpeedButton& button;
        const char* hint;
    } buttons[] = {{sbtIncluir, "Incluir"},     {sbtAlterar, "Alterar"},
                   {sbtExcluir, "Excluir"},     {sbtProcurar, "Procurar"},
                   {sbtVerificar, "Verificar"}, {sbtConfirmar, "Confirmar"},
                   {sbtCancelar, "Cancelar"},   {sbtImprimir, "Imprimir"},
                   {sbtAjuda, "Ajuda"},         {sbtFechar, "Fechar"}};
    for (auto& b : buttons) {
        b.button.SetHint(b.hint);
        b.button.SetCaption(b.hint);
    }
    // dtsPadraoStateChange leaves this button alone, so a derived form that prints can switch it
    // on once and it stays on.
    sbtImprimir.SetEnabled(false);
    dbeNavegador.SetReadOnly(true);
    dbeNavegador.TabStop = false;
    dbeNavegador.DataSource = &dtsPadrao;
    dbgPadrao.DataSource = &dtsPadrao;
    dbgPadrao.Sortable = true;
    panStatus.SetVisible(false);

    sbtIncluir.OnClick = [this](TControl&) { sbtIncluirClick(); };
    sbtAlterar.OnClick = [this](TControl&) { sbtAlterarClick(); };
    sbtExcluir.OnClick = [this](TControl&) { sbtExcluirClick(); };
    sbtProcurar.OnClick = [this](TControl&) { sbtProcurarClick(); };
    sbtVerificar.OnClick = [this](TControl&) { sbtVerificarClick(); };
    sbtConfirmar.OnClick = [this](TControl&) { sbtConfirmarClick(); };
    sbtCancelar.OnClick = [this](TControl&) { sbtCancelarClick(); };
    sbtImprimir.OnClick = [this](TControl&) { sbtImprimirClick(); };
    sbtAjuda.OnClick = [this](TControl&) { ShowHelp(); };
    sbtFechar.OnClick = [this](TControl&) { Close(); };
    mnuIncluir.OnClick = [this](TMenuItem&) { sbtIncluirClick(); };
    mnuAlterar.OnClick = [this](TMenuItem&) { sbtAlterarClick(); };
    mnuExcluir.OnClick = [this](TMenuItem&) { sbtExcluirClick(); };
    mnuProcurar.OnClick = [this](TMenuItem&) { sbtProcurarClick(); };
    mnuConfirmar.OnClick = [this](TMenuItem&) { sbtConfirmarClick(); };
    mnuCancelar.OnClick = [this](TMenuItem&) { sbtCancelarClick(); };
    mnuFechar.OnClick = [this](TMenuItem&) { Close(); };
    mnuFolhaDados.OnClick = [this](TMenuItem&) { mnuFolhaDadosClick(); };
    mnuFormulario.OnClick = [this](TMenuItem&) { mnuFormularioClick(); };
    mnuAjuda.OnClick = [this](TMenuItem&) { ShowHelp(); };
    pgcPadrao.OnChange = [this](TPageControl&) { pgcPadraoChange(); };
    dtsPadrao.OnStateChange = [this](TDataSource&) { dtsPadraoStateChange(); };
}

TfrmPadrao::~TfrmPadrao() {
    // The controls are declared after dtsPadrao and so are destroyed before it; a state change in
    // between would otherwise reach buttons that are gone.
    dtsPadrao.OnStateChange = nullptr;
}

void TfrmPadrao::SetNavigatorField(std::string field) {
    dbeNavegador.DataField = std::move(field);
    // Tests DataField because field has been moved from.
    dbeNavegador.SetVisible(!dbeNavegador.DataField.empty());
}

void TfrmPadrao::FormCreate() {
    pgcPadrao.SetActivePage(&tshFolhaDados);
    // Called directly so the buttons are right from the start, without waiting for a state change.
    dtsPadraoStateChange();
    // The qualified name calls this class's version even when a derived form overrides it, unlike
    // the virtual call above.
    TfrmPadrao::pgcPadraoChange();
}

void TfrmPadrao::FormClose(TCloseAction& action) {
    action = TCloseAction::Free;
}

void TfrmPadrao::pgcPadraoChange() {
    mnuFolhaDados.SetChecked(pgcPadrao.ActivePage() == &tshFolhaDados);
    mnuFormulario.SetChecked(pgcPadrao.ActivePage() == &tshFormulario);
}

// An open table with rows and no edit enables Incluir, Alterar, Excluir and Procurar; an open
// empty one enables just Incluir; during an edit just Confirmar and Cancelar are on; with no table
// all six are off.
void TfrmPadrao::dtsPadraoStateChange() {
    TClientDataSet* ds = Table();
    bool editing = ds && ds->Editing();
    bool rows = ds && ds->Active() && !ds->IsEmpty();
    auto both = [](TSpeedButton& b, TMenuItem& m, bool on) {
        b.SetEnabled(on);
        m.SetEnabled(on);
    };
    both(sbtIncluir, mnuIncluir, !editing && ds && ds->Active());
    both(sbtAlterar, mnuAlterar, !editing && rows);
    both(sbtExcluir, mnuExcluir, !editing && rows);
    both(sbtProcurar, mnuProcurar, !editing && rows);
    both(sbtConfirmar, mnuConfirmar, editing);
    both(sbtCancelar, mnuCancelar, editing);
}

void TfrmPadrao::mnuFolhaDadosClick() {
    pgcPadrao.SetActivePage(&tshFolhaDados);
    pgcPadraoChange();
}

void TfrmPadrao::mnuFormularioClick() {
    pgcPadrao.SetActivePage(&tshFormulario);
}

void TfrmPadrao::sbtIncluirClick() {
    TClientDataSet* ds = Table();
    if (!ds || !ds->Active()) return;
    // Append runs before the page switch, so when it throws the page that was showing stays.
    ds->Append();
    pgcPadrao.SetActivePage(&tshFormulario);
    pgcPadraoChange();
}

void TfrmPadrao::sbtAlterarClick() {
    TClientDataSet* ds = Table();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    ds->Edit();
    pgcPadrao.SetActivePage(&tshFormulario);
    pgcPadraoChange();
}

void TfrmPadrao::sbtExcluirClick() {
    TClientDataSet* ds = Table();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    // An answer other than Yes keeps the record; so does a form with no view set, whose silent
    // view answers Cancel.
    if (View().MessageDlg("Confirma a exclusão do registro?", TMsgDlgType::Confirmation,
                          mbYes | mbNo, HelpContext) != TModalResult::Yes)
        return;
    ds->Delete();
}

void TfrmPadrao::sbtProcurarClick() {
    TClientDataSet* ds = Table();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    // SetFocus throws EInvalidOperation on a control that cannot take the focus, so the page and
    // CanFocus are tested first.
    if (pgcPadrao.ActivePage() == &tshFolhaDados && dbgPadrao.CanFocus()) dbgPadrao.SetFocus();
    View().Procura(*ds, Caption());
}

void TfrmPadrao::sbtConfirmarClick() {
    TClientDataSet* ds = Table();
    // If Post throws, the exception passes through to the dispatcher of the click, which reports
    // it.
    if (ds && ds->Editing()) ds->Post();
}

void TfrmPadrao::sbtCancelarClick() {
    TClientDataSet* ds = Table();
    if (ds && ds->Editing()) ds->Cancel();
}

}  // namespace svc
