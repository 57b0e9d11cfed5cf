// The "Retorno" form: the company panel, the list of the company's returns (filled by
// the filter form), a return's data, its boletos with their situations and each
// boleto's bank occurrences; it starts imports and takes a boleto out of its return.
// It owns the connection to the application server that the import and filter forms
// use.
#pragma once

#include <string>

#include "services/data/dataset.h"
#include "services/db/adoib_query.h"
#include "services/forms/controls.h"
#include "services/forms/db_controls.h"
#include "services/forms/frm_padrao.h"
#include "services/forms/lookup_button.h"
#include "services/net/net_connection.h"

namespace Cli_rec00200 {

class TfrmRetornoCNAB : public svc::TfrmPadrao {
  public:
    TfrmRetornoCNAB();
    ~TfrmRetornoCNAB() override;

    // Company panel, above the pages.
    svc::TPanel panEmpresa{*this, "panEmpresa"};
    svc::TLabel lblEmpresa{*this, "lblEmpresa", &panEmpresa, "Empresa"};
    svc::TMaskEdit medCdEmpresa{*this, "medCdEmpresa", &panEmpresa};
    svc::TBtnPesquisa btpEmpresa{*this, "btpEmpresa", &panEmpresa, "Empresa"};
    svc::TEdit edtNmEmpresa{*this, "edtNmEmpresa", &panEmpresa};

    // Lookups (read-only; the process's lookup source).
    svc::TADOIBQuery qryEmpresa{"qryEmpresa"};
    svc::TDataSource dtsEmpresa{"dtsEmpresa"};
    svc::TADOIBQuery qryBanco{"qryBanco"};
    svc::TDataSource dtsBanco{"dtsBanco"};

    // The returns (dtsPadrao), the boletos of the current return and the occurrences of
    // the current boleto.
    svc::TClientDataSet cdsCnabRec{"cdsCnabRec"};
    svc::TClientDataSet cdsBoletReceber{"cdsBoletReceber"};
    svc::TDataSource dtsBoletReceber{"dtsBoletReceber"};
    svc::TClientDataSet cdsErrCNABBolR{"cdsErrCNABBolR"};
    svc::TDataSource dtsErrCNABBolR{"dtsErrCNABBolR"};

    svc::TNetConnection netRetornoCNAB{"netRetornoCNAB"};

    // Record page.
    svc::TLabel lblDtCnab{*this, "lblDtCnab", &tshFormulario, "Data/Hora"};
    svc::TMaskEdit medDtCnab{*this, "medDtCnab", &tshFormulario};
    svc::TLabel lblOperador{*this, "lblOperador", &tshFormulario, "Operador"};
    svc::TDBEdit dbeCdOperador{*this, "dbeCdOperador", &tshFormulario};
    svc::TDBEdit dbeNmOperador{*this, "dbeNmOperador", &tshFormulario};
    svc::TLabel lblBanco{*this, "lblBanco", &tshFormulario, "Banco"};
    svc::TDBEdit dbeCdBanco{*this, "dbeCdBanco", &tshFormulario};
    svc::TBtnPesquisa btnBanco{*this, "btnBanco", &tshFormulario, "Banco"};
    svc::TDBEdit dbeNmBanco{*this, "dbeNmBanco", &tshFormulario};
    svc::TLabel lblArquivo{*this, "lblArquivo", &tshFormulario, "Arquivo"};
    svc::TDBEdit dbeArquivo{*this, "dbeArquivo", &tshFormulario};
    svc::TSpeedButton btpArquivo{*this, "btpArquivo", &tshFormulario, "..."};

    // Boletos page: the boletos above, the occurrences of the current one below.
    svc::TTabSheet tshBoletos{*this, "tshBoletos", pgcPadrao, "Boletos"};
    svc::TDBGrid DBGrid2{*this, "DBGrid2", &tshBoletos};
    svc::TDBGrid dbgErrCNAB{*this, "dbgErrCNAB", &tshBoletos};

    svc::TSpeedButton sbtFiltro{*this, "sbtFiltro", &panBotoes, "Filtrar"};
    svc::TSpeedButton sbtCancelaRetorno{*this, "sbtCancelaRetorno", &panBotoes, "Cancelar boleto"};
    svc::TMenuItem mnuFiltro{*this, "mnuFiltro", &mnuRegistro, "&Filtrar", "Ctrl+L"};
    svc::TMenuItem mnuBoletos{*this, "mnuBoletos", &mnuPaginas, "&Boletos"};

    // Lifetime.
    void FormCreate() override;
    void FormActivate() override;
    void FormClose(svc::TCloseAction& action) override;
    void LoginRenewed() override;
    void netRetornoCNABBeforeConnect(svc::TNetConnection& connection);

    // Company.
    void medCdEmpresaChange();
    void btpEmpresaBeforePesq();
    void btpEmpresaAfterPesq();
    void panEmpresaEnter();
    void panEmpresaExit();
    void Vd_CdEmpresa();

    // Pages.
    void pgcPadraoChange() override;
    void mnuFormularioClick() override;
    void mnuBoletosClick();
    void dtsPadraoStateChange() override;
    void HabilitaPaginas();

    // Returns, boletos and occurrences.
    void Atualiza_Boletos();
    void cdsCnabRecAfterScroll();
    void cdsCnabRecCalcFields();
    std::string cdsCnabRecDTCNABRECGetText(const svc::TField& field) const;
    void cdsBoletReceberAfterScroll();
    std::string cdsBoletReceberIDSITUCNABRGetText(const svc::TField& field) const;
    void DBGrid2DrawColumnCell(svc::TCellDraw& cell) const;

    // Actions.
    void sbtIncluirClick() override;
    void sbtVerificarClick() override;
    void sbtFiltroClick();
    void sbtProcurarClick() override;
    void sbtCancelaRetornoClick();
    void sbtConfirmarClick() override;

    // Editing a return.
    void dbeCdBancoChange();
    void dbeCdBancoExit();
    void Vd_CdBanco(bool Obrigatorio);
    void btnBancoBeforePesq();
    void btnBancoAfterPesq();
    void btpArquivoClick();
    void dbeArquivoExit();
    void Vd_Arquivo(bool Obrigatorio);

  private:
    // The constructor's parts.
    void SetUpTables();
    void SetUpCompanyPanel();
    void SetUpListAndRecordPages();
    void SetUpBoletosPage();
    void SetUpToolbar();
    // A failed check: shows the page of the control, puts the focus on it, shows the
    // catalogue text and abandons the running handler.
    [[noreturn]] void Falha(svc::TWinControl& control, const char* key);
    [[noreturn]] void FalhaRegistro(svc::TWinControl& control, const char* key);
    void ShowPage(svc::TTabSheet& page);
    void EnableSearch(bool on);
    bool Inserting() const;
};

// The main form while it exists, and whether it does.
extern TfrmRetornoCNAB* frmRetornoCNAB;
extern bool boIdCriado;

// Creates the main form on first use and shows it; a second call restores and brings
// forward the window already open.
void CriaRetornoCNABRec();

// The unit's initialization (no main form yet) and finalization (releases a main form
// still open), run by the package.
void Initialization();
void Finalization();

}  // namespace Cli_rec00200
