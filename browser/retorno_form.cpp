/*
 * Prepares the form and connects its parts. The constructor defines the tables, binds the controls
 * to them and points their events at the handler methods; FormCreate then connects to the server
 * and looks up the starting company. From there events drive the form: a move in cdsCnabRec loads
 * the boletos when their page is showing, and that load moves cdsBoletReceber, which fetches the
 * occurrences. The small methods at the end are helpers for focus, page changes and the search
 * controls.
 */
#include "browser/retorno_form.h"

#include "browser/retorno_messages.h"
#include "browser/retorno_tables.h"
#include "services/db/lookup_queries.h"
#include "services/forms/mens_erro.h"
#include "services/util/morvala.h"

namespace Cli_rec00200 {

TfrmRetornoCNAB::TfrmRetornoCNAB() : TfrmPadrao("frmRetornoCNAB") {
    SetCaption("Retorno");
    lblCodTela.SetCaption("REC00200");
    HelpFile = "Rechelp.hlp";
    HelpContext = 12600200;
    AddRetornoMessages(msgPadrao);

    SetUpTables();
    SetUpCompanyPanel();
    SetUpListAndRecordPages();
    SetUpBoletosPage();
    SetUpToolbar();
}

void TfrmRetornoCNAB::SetUpTables() {
    svc::lookups::DefineQryEmpresa(qryEmpresa);
    dtsEmpresa.SetDataSet(&qryEmpresa.DataSet());
    svc::lookups::DefineQryBanco(qryBanco, false);
    dtsBanco.SetDataSet(&qryBanco.DataSet());

    DefineCnabRec(cdsCnabRec);
    DefineBoletReceber(cdsBoletReceber);
    DefineErrCNABBolR(cdsErrCNABBolR);
    // The fields exist only after the Define calls above, so the handlers come after them. This
    // one replaces the handler DefineCnabRec put on the same field; both end in DataCnabText, so
    // the text is the same.
    cdsCnabRec.FieldByName("DTCNABREC").OnGetText = [this](const svc::TField& f) {
        return cdsCnabRecDTCNABRECGetText(f);
    };
    cdsBoletReceber.FieldByName("IDSITUCNABR").OnGetText = [this](const svc::TField& f) {
        return cdsBoletReceberIDSITUCNABRGetText(f);
    };
    cdsCnabRec.OnCalcFields = [this](svc::TClientDataSet&) { cdsCnabRecCalcFields(); };
    cdsCnabRec.AfterScroll = [this](svc::TClientDataSet&) { cdsCnabRecAfterScroll(); };
    // A move in cdsBoletReceber both reloads cdsErrCNABBolR and decides whether sbtCancelaRetorno
    // is enabled, so code that loads boletos need do neither.
    cdsBoletReceber.AfterScroll = [this](svc::TClientDataSet&) { cdsBoletReceberAfterScroll(); };
    dtsPadrao.SetDataSet(&cdsCnabRec);
    dtsBoletReceber.SetDataSet(&cdsBoletReceber);
    dtsErrCNABBolR.SetDataSet(&cdsErrCNABBolR);
    // DATANOME is the calculated field added by DefineCnabRec and filled by CalcDataNome, so the
    // navigator names a return by its date and operator.
    SetNavigatorField("DATANOME");

    netRetornoCNAB.SilentConnectFailure = true;
    netRetornoCNAB.OnBeforeConnect = [this](svc::TNetConnection& c) {
        netRetornoCNABBeforeConnect(c);
    };
}

void TfrmRetornoCNAB::SetUpCompanyPanel() {
    // Company panel.
    panEmpresa.Arrange = svc::TArrange::Horizontal;
    lblEmpresa.FocusControl = &medCdEmpresa;
    medCdEmpresa.SetMaxLength(2);
    medCdEmpresa.EditMask = "99;0; ";
    // The name is never typed: FormCreate writes it from qryEmpresa, and the focus passes the box
    // by.
    edtNmEmpresa.SetEnabled(false);
    edtNmEmpresa.TabStop = false;
    btpEmpresa.DataSource = &dtsEmpresa;
    btpEmpresa.SetCaption("...");
    btpEmpresa.SetHint("Empresa");
    medCdEmpresa.OnChange = [this](svc::TCustomEdit&) { medCdEmpresaChange(); };
    btpEmpresa.OnBeforePesq = [this](svc::TBtnPesquisa&) { btpEmpresaBeforePesq(); };
    btpEmpresa.OnAfterPesq = [this](svc::TBtnPesquisa&) { btpEmpresaAfterPesq(); };
    panEmpresa.OnEnter = [this](svc::TWinControl&) { panEmpresaEnter(); };
    // The handler hangs on the panel and not on the code edit, because it is leaving the whole
    // company panel that loads the returns.
    panEmpresa.OnExit = [this](svc::TWinControl&) { panEmpresaExit(); };
}

void TfrmRetornoCNAB::SetUpListAndRecordPages() {
    // List page.
    tshFolhaDados.SetCaption("Retorno");
    mnuFolhaDados.SetCaption("R&etorno");
    dbgPadrao.AddColumn("NRCNABREC");
    dbgPadrao.AddColumn("DTCNABREC");
    dbgPadrao.AddColumn("NMOPERADOR");
    dbgPadrao.AddColumn("DSARQCNABREC");

    // Record page.
    medDtCnab.SetEnabled(false);
    lblDtCnab.FocusControl = &medDtCnab;
    // These five follow the current row of cdsCnabRec by themselves. medDtCnab is a plain edit
    // without a data source, so cdsCnabRecAfterScroll has to write its text on each move.
    for (auto* edit : {&dbeCdOperador, &dbeNmOperador, &dbeCdBanco, &dbeNmBanco, &dbeArquivo})
        edit->DataSource = &dtsPadrao;
    dbeCdOperador.DataField = "CDOPERADOR";
    dbeNmOperador.DataField = "NMOPERADOR";
    dbeCdBanco.DataField = "CDBANCO";
    dbeNmBanco.DataField = "NMBANCO";
    dbeArquivo.DataField = "DSARQCNABREC";
    dbeCdOperador.SetEnabled(false);
    dbeNmOperador.SetEnabled(false);
    dbeNmBanco.SetEnabled(false);
    // Read-only instead of disabled: the edit can still take the focus, which its OnExit handler
    // depends on.
    dbeArquivo.SetReadOnly(true);
    dbeCdBanco.SetMaxLength(3);
    lblOperador.FocusControl = &dbeCdOperador;
    lblBanco.FocusControl = &dbeCdBanco;
    lblArquivo.FocusControl = &dbeArquivo;
    btnBanco.DataSource = &dtsBanco;
    btnBanco.SetCaption("...");
    btnBanco.SetHint("Banco");
    dbeCdBanco.OnChange = [this](svc::TCustomEdit&) { dbeCdBancoChange(); };
    dbeCdBanco.OnExit = [this](svc::TWinControl&) { dbeCdBancoExit(); };
    btnBanco.OnBeforePesq = [this](svc::TBtnPesquisa&) { btnBancoBeforePesq(); };
    btnBanco.OnAfterPesq = [this](svc::TBtnPesquisa&) { btnBancoAfterPesq(); };
    btpArquivo.OnClick = [this](svc::TControl&) { btpArquivoClick(); };
    dbeArquivo.OnExit = [this](svc::TWinControl&) { dbeArquivoExit(); };
}

void TfrmRetornoCNAB::SetUpBoletosPage() {
    // Boletos page.
    DBGrid2.DataSource = &dtsBoletReceber;
    DBGrid2.AddColumn("DTVENBOLREC");
    DBGrid2.AddColumn("NMFANTCLIE");
    DBGrid2.AddColumn("NMTPBAIXAREC");
    DBGrid2.AddColumn("VRFINALBREC", {}, svc::TAlignment::Right).Alignment = svc::TAlignment::Right;
    DBGrid2.AddColumn("IDSITUCNABR");
    // The handler acts only on the IDSITUCNABR column and leaves the drawing of the others alone.
    DBGrid2.OnDrawColumnCell = [this](const svc::TDBGrid&, svc::TCellDraw& cell) {
        DBGrid2DrawColumnCell(cell);
    };
    dbgErrCNAB.DataSource = &dtsErrCNABBolR;
    dbgErrCNAB.AddColumn("CDERCNABBOLR");
    dbgErrCNAB.AddColumn("DSERRCNABR", "Descrição da Ocorrência");
    for (svc::TDBGrid* grid : {&DBGrid2, &dbgErrCNAB}) {
        grid->ReadOnly = true;
        // Whole rows are selected because the current boleto is what counts: it determines the
        // occurrences below and is the one sbtCancelaRetornoClick sends to the server.
        grid->RowSelect = true;
    }
}

void TfrmRetornoCNAB::SetUpToolbar() {
    // Toolbar and menus of this form.
    sbtFiltro.SetHint("Filtrar");
    sbtFiltro.Glyph = "filtro";
    sbtCancelaRetorno.SetHint("Cancelar boleto do retorno");
    sbtCancelaRetorno.Glyph = "cancela";
    sbtFiltro.OnClick = [this](svc::TControl&) { sbtFiltroClick(); };
    // Button and menu item share one handler but have separate enabled states, so both must be
    // switched together, as FormCreate does.
    mnuFiltro.OnClick = [this](svc::TMenuItem&) { sbtFiltroClick(); };
    sbtCancelaRetorno.OnClick = [this](svc::TControl&) { sbtCancelaRetornoClick(); };
    mnuBoletos.OnClick = [this](svc::TMenuItem&) { mnuBoletosClick(); };
}

TfrmRetornoCNAB::~TfrmRetornoCNAB() {
    // The tables go before the data sources' listeners would notice.
    cdsCnabRec.AfterScroll = nullptr;
    // Both move handlers capture this and touch other members; clearing them first keeps a late
    // move from running while the members are being destroyed.
    cdsBoletReceber.AfterScroll = nullptr;
    // Only the instance the global points to may clear it; destroying another one leaves the open
    // main form registered.
    if (frmRetornoCNAB == this) {
        frmRetornoCNAB = nullptr;
        boIdCriado = false;
    }
}

void TfrmRetornoCNAB::FormCreate() {
    TfrmPadrao::FormCreate();
    netRetornoCNAB.Connect();
    // Nothing to filter, cancel or show as boletos before a company's returns are loaded.
    for (svc::TSpeedButton* b : {&sbtFiltro, &sbtCancelaRetorno}) b->SetEnabled(false);
    mnuFiltro.SetEnabled(false);
    mnuBoletos.SetEnabled(false);
    // Visibility is separate from the enabled state: cdsBoletReceberAfterScroll changes only the
    // latter, so the button has to be made visible elsewhere.
    sbtCancelaRetorno.SetVisible(false);

    medCdEmpresa.SetText(svc::Morvala::EmprProc());
    // The query is closed before its parameter changes and opened again so that it runs with the
    // new company code.
    qryEmpresa.Close();
    qryEmpresa.ParamByName("P_CDEMPRESA").SetString(medCdEmpresa.Text());
    qryEmpresa.Open();
    if (qryEmpresa.IsEmpty()) {
        // The focus moves before the message because MensErro with true does not return; the name
        // below is therefore read only when a company was found.
        if (medCdEmpresa.CanFocus()) medCdEmpresa.SetFocus();
        svc::Consiste::MensErro(msgPadrao.Msg("EMPRE_NCAD"), true);
    }
    edtNmEmpresa.SetText(std::string(qryEmpresa.FieldByName("NMEMPRESA").AsStringView()));
    // The operator starts in the company panel; leaving it loads the returns.
    if (medCdEmpresa.CanFocus()) medCdEmpresa.SetFocus();
}

// The empty override replaces the base version, so nothing the base does on activation runs for
// this form.
void TfrmRetornoCNAB::FormActivate() {}

void TfrmRetornoCNAB::FormClose(svc::TCloseAction& action) {
    netRetornoCNAB.Disconnect();
    // The flag falls here, but frmRetornoCNAB keeps its value until the destructor runs, so
    // between the two the pointer can be set while the flag is false.
    boIdCriado = false;
    TfrmPadrao::FormClose(action);
}

// Every form of the screen reaches the server through this connection: connecting again
// runs the before-connect handler, which takes the new session from the login globals.
void TfrmRetornoCNAB::LoginRenewed() {
    netRetornoCNAB.Disconnect();
    netRetornoCNAB.Connect();
}

void TfrmRetornoCNAB::netRetornoCNABBeforeConnect(svc::TNetConnection& connection) {
    // Host and port are read at each connect and not kept from construction, so a change in them
    // takes effect with the next connection.
    connection.Host = svc::Morvala::WebURL();
    connection.Port = svc::Morvala::WebPort();
    connection.SetSessionToken(svc::Morvala::SessionToken());
}

// The page is not changed here; a control on another page needs ShowPage first.
void TfrmRetornoCNAB::Falha(svc::TWinControl& control, const char* key) {
    if (control.CanFocus()) control.SetFocus();
    svc::Consiste::MensErro(msgPadrao.Msg(key), true);
    throw svc::EAbortOperation(msgPadrao.Msg(key));  // MensErro with true never returns
}

void TfrmRetornoCNAB::ShowPage(svc::TTabSheet& page) {
    if (pgcPadrao.ActivePage() == &page) return;
    pgcPadrao.SetActivePage(&page);
    // Called after the switch, so the handler already finds the new page active. The early return
    // above spares a repeated run for a page that is showing.
    pgcPadraoChange();
}

// Keeps button and menu item in step. On the boletos page cdsCnabRecAfterScroll passes false when
// the return has no boletos.
void TfrmRetornoCNAB::EnableSearch(bool on) {
    sbtProcurar.SetEnabled(on);
    mnuProcurar.SetEnabled(on);
}

bool TfrmRetornoCNAB::Inserting() const {
    // Any state other than Insert answers false, so this does not tell an edited return from one
    // merely shown.
    return cdsCnabRec.State() == svc::DataSetState::Insert;
}

}  // namespace Cli_rec00200
