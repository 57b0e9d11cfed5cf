/*
 * Builds the import form and handles its creation, activation and closing. The constructor loads
 * the message catalogue, then sets up the selection panel, the grids and the buttons, whose events
 * it forwards to the form's methods. Edits in the panel are copied into the staging texts as they
 * change. FormCreate prepares the staging tables and arms a flag that the first FormActivate uses
 * up. Net picks the connection for calls to the server.
 */
#include "import/import_form.h"

#include <stdexcept>

#include "browser/retorno_form.h"
#include "import/catalogue.h"
#include "services/db/lookup_queries.h"
#include "services/forms/mens_erro.h"

namespace Cli_rec00202 {

using svc::TAlignment;

TfrmImportaCNAB::TfrmImportaCNAB() : TfrmRotiGeral("frmImportaCNAB") {
    SetCaption("Importar Retorno CNAB");
    lblCodTela.SetCaption("REC00202");
    HelpFile = "Rechelp.hlp";
    HelpContext = 12600202;
    KeyPreview = true;
    for (auto line : MsgPadraoLines()) msgPadrao.Add(line);

    SetUpSelection();
    SetUpGrids();
    SetUpButtons();
}

void TfrmImportaCNAB::SetUpSelection() {
    // Selection panel.
    panFiltro.Arrange = svc::TArrange::Horizontal;
    lblEmpresa.FocusControl = &medCdEmpresa;
    medCdEmpresa.SetMaxLength(2);
    medCdEmpresa.EditMask = "99;0; ";
    medCdEmpresa.SetEnabled(false);
    edtNmEmpresa.SetEnabled(false);
    lblBanco.FocusControl = &medCdBanco;
    medCdBanco.SetMaxLength(3);
    medNmBanco.SetEnabled(false);
    lblTpRemessa.FocusControl = &cbbTpRemessa;
    lblTpRemessa.SetEnabled(false);
    // The order matters: readings use the item index, with 0 for Cobrança and 1 for Desconto (see
    // TipoRetornoForReading).
    cbbTpRemessa.SetItems({"Cobrança", "Desconto"});
    cbbTpRemessa.SetEnabled(false);
    lblArquivo.FocusControl = &medArquivo;
    btnArquivo.SetHint("Abrir");
    opdArquivo.Title = "Abrir";
    opdArquivo.Filters = {{"Arquivos Retorno (*.ret)", "*.ret"},
                          {"Arquivos Texto (*.txt)", "*.txt"},
                          {"Todos os Arquivos (*.*)", "*.*"}};

    svc::lookups::DefineQryBanco(qryBanco, true);
    dtsBanco.SetDataSet(&qryBanco.DataSet());
    btnBanco.DataSource = &dtsBanco;

    // The staging keeps the texts the readers and the new-record handler use.
    medCdEmpresa.OnChange = [this](svc::TCustomEdit& e) { CdEmpresa = e.Text(); };
    // CdBanco is updated before medCdBancoChange runs, so the staging already holds the new code
    // when the handler starts.
    medCdBanco.OnChange = [this](svc::TCustomEdit& e) {
        CdBanco = e.Text();
        medCdBancoChange();
    };
    medArquivo.OnChange = [this](svc::TCustomEdit& e) { Arquivo = e.Text(); };
    medCdBanco.OnExit = [this](svc::TWinControl&) { medCdBancoExit(); };
    btnBanco.OnBeforePesq = [this](svc::TBtnPesquisa&) { btnBancoBeforePesq(); };
    btnBanco.OnAfterPesq = [this](svc::TBtnPesquisa&) { btnBancoAfterPesq(); };
    btnArquivo.OnClick = [this](svc::TControl&) { btnArquivoClick(); };
    medArquivo.OnExit = [this](svc::TWinControl&) { medArquivoExit(); };
    panFiltro.OnEnter = [this](svc::TWinControl&) { panFiltroEnter(); };
    panFiltro.OnExit = [this](svc::TWinControl&) {
        // A failed check sends the focus back into the panel: the move goes there, and
        // the check's message has been shown.
        focusAfterFailure_ = nullptr;
        // Only an EAbortOperation that left a focus target is absorbed here. Without a target it
        // goes on to the caller, as does any other exception. The reset above keeps a target from
        // an earlier exit from hiding a new abort.
        try {
            panFiltroExit();
        } catch (const svc::EAbortOperation&) {
            if (!focusAfterFailure_) throw;
        }
    };
}

void TfrmImportaCNAB::SetUpGrids() {
    // The boletos and their error lines.
    dtsRetorno.SetDataSet(&cdsRetorno);
    dtsErro.SetDataSet(&cdsErro);
    dbgBoleto.DataSource = &dtsRetorno;
    // Columns in the grid's order, with the widths they start with.
    struct ColumnDef {
        const char* field;
        int width;
        // Right-aligns the cells, while titleRight does so for the title alone: VRACRESCIMO has
        // right-aligned values under a left-aligned title.
        bool amount;
        bool titleRight;
    };
    // The first row spells out ColumnDef because the list takes its element type from it; the bare
    // braces that follow could not supply one.
    for (const ColumnDef& c : {ColumnDef{"CDLINHA", 48, false, false},
                               {"IDSITUCNABR", 90, false, false},
                               {"VRNOMINAL", 100, true, true},
                               {"DTVENCIMENTO", 140, false, false},
                               {"VRACRESCIMO", 95, true, false},
                               {"VRDESCONTO", 90, true, false},
                               {"VRTXCART", 95, true, true},
                               {"DTPAGAMENTO", 140, false, false},
                               {"VRPAGO", 90, true, true},
                               {"NOSSONUMERO", 100, false, false},
                               {"NRLANBOLREC", 100, false, false},
                               {"NMRAZSOCCLIE", 240, false, false},
                               {"VRFINALBREC", 110, true, true}}) {
        svc::TColumn& column =
            dbgBoleto.AddColumn(c.field, {}, c.titleRight ? TAlignment::Right : TAlignment::Left);
        if (c.amount) column.Alignment = TAlignment::Right;
        column.Width = c.width;
    }
    dbgBoleto.Sortable = true;
    // The cell is passed by reference, so the handler can change its font colour and text
    // position; it acts on IDSITUCNABR alone and leaves other columns as they are.
    dbgBoleto.OnDrawColumnCell = [this](const svc::TDBGrid&, svc::TCellDraw& cell) {
        dbgBoletoDrawColumnCell(cell);
    };
    dbgErro.DataSource = &dtsErro;
    dbgErro.AddColumn("CDLINHA").Width = 48;
    dbgErro.AddColumn("DESCRICAO");
    for (svc::TDBGrid* grid : {&dbgBoleto, &dbgErro}) {
        grid->ReadOnly = true;
        grid->RowSelect = true;
    }
    dbgBoleto.SetColor(svc::clInfoBk);
    // The key is passed by reference so that the handler can swallow Ctrl+Delete by setting it to
    // None; dbgErro below does the same.
    dbgBoleto.OnKeyDown = [this](svc::TWinControl&, svc::TKey& key, svc::TShiftState shift) {
        dbgBoletoKeyDown(key, shift);
    };
    dbgErro.OnKeyDown = [this](svc::TWinControl&, svc::TKey& key, svc::TShiftState shift) {
        dbgErroKeyDown(key, shift);
    };
    panOcorrencias.SetAlign(svc::TAlign::Bottom);
}

void TfrmImportaCNAB::SetUpButtons() {
    // Buttons: nothing to confirm, log or search before a reading.
    sbtConfirma.SetHint("Importar CNAB");
    sbtConfirma.SetCaption("Importar CNAB");
    sbtGeraLog.SetHint("Gerar Log");
    sbtProcurar.SetHint("Procurar");
    sbtGeraLog.OnClick = [this](svc::TControl&) { sbtGeraLogClick(); };
    sbtProcurar.OnClick = [this](svc::TControl&) { sbtProcurarClick(); };
    // Disabling sbtConfirma also blocks Ctrl+Enter, since FormKeyDown checks that the button is
    // enabled before clicking it.
    for (svc::TSpeedButton* button : {&sbtConfirma, &sbtGeraLog, &sbtProcurar})
        button->SetEnabled(false);

    panProgresso.SetAlign(svc::TAlign::Bottom);
    panProgresso.Arrange = svc::TArrange::Horizontal;
}

// Clears the global reference only when it points to this object, so destroying another instance
// does not cut the readers off from the current one.
TfrmImportaCNAB::~TfrmImportaCNAB() {
    if (frmImportaCNAB == this) frmImportaCNAB = nullptr;
}

// A connection set in Conexao wins over the main form's. With neither present it throws, so
// callers such as sbtConfirmaClick get a usable reference or an exception, and need no null check.
svc::TNetConnection& TfrmImportaCNAB::Net() const {
    if (Conexao) return *Conexao;
    if (Cli_rec00200::frmRetornoCNAB) return Cli_rec00200::frmRetornoCNAB->netRetornoCNAB;
    throw std::logic_error("A importação não tem conexão com o servidor de aplicação.");
}

void TfrmImportaCNAB::FormCreate() {
    TfrmRotiGeral::FormCreate();
    boPrimeiraAtivacao = true;
    // A table is created only if it is not active yet, but is emptied in either case, so no rows
    // from earlier use remain. cdsDados is not in the list: sbtConfirmaClick creates and empties
    // it itself.
    for (svc::TClientDataSet* table :
         {&cdsErro, &cdsOcorrencia, &cdsMsg, &cdsRetorno, &cdsBolCartorio}) {
        if (!table->Active()) table->CreateDataSet();
        table->EmptyDataSet();
    }
}

// Past the base class call, the work is done once per FormCreate, so coming back to the window
// later does not pull the focus to the bank field. The flag is cleared last: if a step throws, the
// next activation tries again.
void TfrmImportaCNAB::FormActivate() {
    TfrmRotiGeral::FormActivate();
    if (!boPrimeiraAtivacao) return;
    CopyCatalogueToMsg();
    medCdBanco.SetFocus();
    boPrimeiraAtivacao = false;
}

// Resets boIdCriado on closing, while frmImportaCNAB keeps its value until the destructor runs;
// between the two, the flag is already false though the pointer is still set.
void TfrmImportaCNAB::FormClose(svc::TCloseAction& action) {
    TfrmRotiGeral::FormClose(action);
    boIdCriado = false;
}

}  // namespace Cli_rec00202
