// The import form "Importar Retorno CNAB" and the unit's reference to its single
// instance, through which the bank readers reach the staging tables. The operator
// chooses the bank and the return file for the company the main form passed in;
// leaving the selection panel reads the file with the bank's reader, has the server
// validate the staged lines and shows the result; confirming imports the return.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "import/staging.h"
#include "services/db/adoib_query.h"
#include "services/forms/controls.h"
#include "services/forms/db_controls.h"
#include "services/forms/frm_roti_geral.h"
#include "services/forms/lookup_button.h"
#include "services/forms/view.h"
#include "services/net/net_connection.h"

namespace Cli_rec00202 {

class TfrmImportaCNAB : public svc::TfrmRotiGeral, public ImportStaging {
  public:
    TfrmImportaCNAB();
    ~TfrmImportaCNAB() override;

    // The form's catalogue is the one its dialogs show (ShowMsg); the staging keeps the
    // same lines for the readers' lookups.
    using svc::TfrmRotiGeral::msgPadrao;

    // Selection panel, in tab order.
    svc::TPanel panFiltro{*this, "panFiltro"};
    svc::TLabel lblEmpresa{*this, "lblEmpresa", &panFiltro, "Empresa"};
    svc::TMaskEdit medCdEmpresa{*this, "medCdEmpresa", &panFiltro};
    svc::TEdit edtNmEmpresa{*this, "edtNmEmpresa", &panFiltro};
    svc::TLabel lblBanco{*this, "lblBanco", &panFiltro, "Banco"};
    svc::TMaskEdit medCdBanco{*this, "medCdBanco", &panFiltro};
    svc::TBtnPesquisa btnBanco{*this, "btnBanco", &panFiltro, "Banco"};
    svc::TMaskEdit medNmBanco{*this, "medNmBanco", &panFiltro};
    svc::TLabel lblTpRemessa{*this, "lblTpRemessa", &panFiltro, "Tipo de Retorno"};
    svc::TComboBox cbbTpRemessa{*this, "cbbTpRemessa", &panFiltro};
    svc::TLabel lblArquivo{*this, "lblArquivo", &panFiltro, "Arquivo"};
    svc::TMaskEdit medArquivo{*this, "medArquivo", &panFiltro};
    svc::TSpeedButton btnArquivo{*this, "btnArquivo", &panFiltro, "..."};

    // The staged boletos above, the error lines of the selected one below.
    svc::TDataSource dtsRetorno{"dtsRetorno"};
    svc::TDataSource dtsErro{"dtsErro"};
    svc::TPanel panBoletos{*this, "panBoletos"};
    svc::TSpeedButton sbtProcurar{*this, "sbtProcurar", &panBoletos, "Procurar"};
    svc::TDBGrid dbgBoleto{*this, "dbgBoleto", &panBoletos};
    svc::TPanel panOcorrencias{*this, "panOcorrencias", nullptr, "Ocorrências do Arquivo"};
    svc::TDBGrid dbgErro{*this, "dbgErro", &panOcorrencias};

    svc::TSpeedButton sbtGeraLog{*this, "sbtGeraLog", &panBotoes, "Gerar Log"};

    // Progress of a reading.
    svc::TPanel panProgresso{*this, "panProgresso"};
    svc::TLabel lblStatus{*this, "lblStatus", &panProgresso};
    svc::TGauge gauStatus{*this, "gauStatus", &panProgresso};
    svc::TLabel lblProgresso{*this, "lblProgresso", &panProgresso};

    // Bank lookup (read-only; the process's lookup source).
    svc::TADOIBQuery qryBanco{"qryBanco"};
    svc::TDataSource dtsBanco{"dtsBanco"};
    // The file dialog of btnArquivo.
    svc::TOpenDialogSpec opdArquivo;

    // The connection to the application server: the main form's netRetornoCNAB, unless
    // one is set here (a command line without the main form).
    svc::TNetConnection* Conexao = nullptr;
    svc::TNetConnection& Net() const;

    bool boPrimeiraAtivacao = false;
    // The log files the last "Gerar Log" wrote; empty until then.
    LogFiles lastLogFiles;

    // Lifetime.
    void FormCreate() override;
    void FormActivate() override;
    void FormClose(svc::TCloseAction& action) override;

    // Bank.
    void medCdBancoChange();
    void medCdBancoExit();
    void Vd_CdBanco(bool Obrigatorio);
    void btnBancoBeforePesq();
    void btnBancoAfterPesq();

    // File.
    void btnArquivoClick();
    void medArquivoExit();
    void Vd_Arquivo(bool Obrigatorio);

    // Reading and validation.
    void panFiltroEnter();
    void panFiltroExit();
    void Parametrizacao();

    // After reading.
    void sbtConfirmaClick() override;
    void sbtGeraLogClick();
    void sbtProcurarClick();
    void dbgBoletoDrawColumnCell(svc::TCellDraw& cell) const;

    // Keys.
    void FormKeyDown(svc::TKey& key, svc::TShiftState shift) override;
    void FormKeyPress(char32_t& key) override;
    void dbgBoletoKeyDown(svc::TKey& key, svc::TShiftState shift);
    void dbgErroKeyDown(svc::TKey& key, svc::TShiftState shift);

    // The reader's progress after every line: the gauge follows every line; the view's
    // events are pumped at most every kPumpInterval, so the window stays responsive
    // without slowing a large file down.
    static constexpr std::chrono::milliseconds kPumpInterval{40};
    void ReadingProgress();

  private:
    // The constructor's parts: the selection panel, the grids, the buttons.
    void SetUpSelection();
    void SetUpGrids();
    void SetUpButtons();
    // A failed check: the focus goes to the control, the catalogue text is shown and the
    // running handler is abandoned.
    [[noreturn]] void Falha(svc::TWinControl& control, const char* key);
    // The CNAB codes of the bank qryBanco stands on.
    void TakeBankCodes();
    void RunReader();
    void Validate();

    // The control a failed check of the panel's exit sends the focus to.
    svc::TWinControl* focusAfterFailure_ = nullptr;
    std::chrono::steady_clock::time_point lastPump_{};
    unsigned linesSinceClock_ = 0;
};

// The import form while it exists; empty otherwise.
extern TfrmImportaCNAB* frmImportaCNAB;
// Whether the import form exists.
extern bool boIdCriado;
// The third argument of the last CriaImportaCNAB call.
extern std::string stNrInsJurEmpr;

// Opens the import form modally for the company; returns once it has closed.
void CriaImportaCNAB(const std::string& CdEmpresa, const std::string& NmEmpresa,
                     const std::string& NrInsJurEmpr);

// The unit's initialization and finalization, run by the package.
void Initialization();
void Finalization();

}  // namespace Cli_rec00202
