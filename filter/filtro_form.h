// The return filter "Filtro de Retorno de Arquivos": holds the criteria that select the
// returns the "Retorno" form lists, checks them, asks the application server for the
// matching returns and loads them into the main form's list. It is created once and
// kept hidden between uses, so its criteria survive.
#pragma once

#include <string>

#include "filter/filtro_criteria.h"
#include "services/db/adoib_query.h"
#include "services/forms/controls.h"
#include "services/forms/date_edit.h"
#include "services/forms/frm_filtro_padrao.h"
#include "services/forms/menu.h"
#include "services/forms/number_edit.h"
#include "services/forms/pages.h"

namespace Cli_rec00201 {

class TfrmFiltroRetornoCNAB : public svc::TfrmFiltroPadrao {
  public:
    TfrmFiltroRetornoCNAB();
    ~TfrmFiltroRetornoCNAB() override;

    svc::TSpeedButton sbtLimpa{*this, "sbtLimpa", &panBotoes, "Desfazer"};
    svc::TMenuItem mnuOpcoes{*this, "mnuOpcoes", nullptr, "&Opções"};
    svc::TMenuItem mnuHotKey{*this, "mnuHotKey", &mnuOpcoes, "&Desfazer", "Ctrl+D"};

    svc::TPageControl pgcFiltro{*this, "pgcFiltro"};

    // Page "Retorno".
    svc::TTabSheet tshRetorno{*this, "tshRetorno", pgcFiltro, "Retorno"};
    svc::TGroupBox grpDtRetorno{*this, "grpDtRetorno", &tshRetorno, "Data de Retorno"};
    svc::TLabel lblDtIniVen{*this, "lblDtIniVen", &grpDtRetorno, "de"};
    svc::TDateEditPlus depDtIniVen{*this, "depDtIniVen", &grpDtRetorno};
    svc::TEdit edtNmDiaSemIni{*this, "edtNmDiaSemIni", &grpDtRetorno};
    svc::TLabel lblDtFinVen{*this, "lblDtFinVen", &grpDtRetorno, "até"};
    svc::TDateEditPlus depDtFinVen{*this, "depDtFinVen", &grpDtRetorno};
    svc::TEdit edtNmDiaSemFin{*this, "edtNmDiaSemFin", &grpDtRetorno};
    svc::TGroupBox grpOperador{*this, "grpOperador", &tshRetorno, "Operador"};
    svc::TRadioButton rbtTodosOper{*this, "rbtTodosOper", &grpOperador, "Todos"};
    svc::TRadioButton rbtListaOper{*this, "rbtListaOper", &grpOperador, "Lista"};
    svc::TSpeedButton btpOperador{*this, "btpOperador", &grpOperador, "..."};
    svc::TGroupBox grpNrRetorno{*this, "grpNrRetorno", &tshRetorno, "Número Retorno"};
    svc::TMaskEdit medNrRetorno{*this, "medNrRetorno", &grpNrRetorno};

    // Page "Boletos".
    svc::TTabSheet tshBoletos{*this, "tshBoletos", pgcFiltro, "Boletos"};
    svc::TGroupBox grpDocumento{*this, "grpDocumento", &tshBoletos, "Dados do Documento"};
    svc::TGroupBox grpCliente{*this, "grpCliente", &grpDocumento, "Cliente"};
    svc::TRadioButton rbtTCliente{*this, "rbtTCliente", &grpCliente, "Todos"};
    svc::TRadioButton rbtListClie{*this, "rbtListClie", &grpCliente, "Lista"};
    svc::TSpeedButton btpListClie{*this, "btpListClie", &grpCliente, "..."};
    svc::TGroupBox grpNumero{*this, "grpNumero", &grpDocumento, "Número"};
    svc::TLabel lblDocIni{*this, "lblDocIni", &grpNumero, "de"};
    svc::TMaskEdit medDocIni{*this, "medDocIni", &grpNumero};
    svc::TLabel lblDocFin{*this, "lblDocFin", &grpNumero, "até"};
    svc::TMaskEdit medDocFin{*this, "medDocFin", &grpNumero};
    svc::TGroupBox grpEmissao{*this, "grpEmissao", &grpDocumento, "Emissão"};
    svc::TLabel lblDtIniEmi{*this, "lblDtIniEmi", &grpEmissao, "de"};
    svc::TDateEditPlus depDtIniEmi{*this, "depDtIniEmi", &grpEmissao};
    svc::TLabel lblDtFinEmi{*this, "lblDtFinEmi", &grpEmissao, "até"};
    svc::TDateEditPlus depDtFinEmi{*this, "depDtFinEmi", &grpEmissao};
    svc::TGroupBox grpBoleto{*this, "grpBoleto", &tshBoletos, "Dados do Boleto"};
    svc::TGroupBox grpVencimento{*this, "grpVencimento", &grpBoleto, "Vencimento"};
    svc::TLabel lblVencIni{*this, "lblVencIni", &grpVencimento, "de"};
    svc::TDateEditPlus depVencIni{*this, "depVencIni", &grpVencimento};
    svc::TLabel lblVencFin{*this, "lblVencFin", &grpVencimento, "até"};
    svc::TDateEditPlus depVencFin{*this, "depVencFin", &grpVencimento};
    svc::TGroupBox grpTpBaixa{*this, "grpTpBaixa", &grpBoleto, "Tipo de Baixa"};
    svc::TRadioButton rbtTFormRec{*this, "rbtTFormRec", &grpTpBaixa, "Todos"};
    svc::TRadioButton rbtFRec{*this, "rbtFRec", &grpTpBaixa, "Lista"};
    svc::TSpeedButton btpPesqFRec{*this, "btpPesqFRec", &grpTpBaixa, "..."};
    svc::TGroupBox grpCCorr{*this, "grpCCorr", &grpBoleto, "Conta Corrente"};
    svc::TRadioButton rbtTCCorr{*this, "rbtTCCorr", &grpCCorr, "Todas"};
    svc::TRadioButton rbtListCCorr{*this, "rbtListCCorr", &grpCCorr, "Lista"};
    svc::TSpeedButton btnCCorr{*this, "btnCCorr", &grpCCorr, "..."};
    svc::TGroupBox grpValor{*this, "grpValor", &grpBoleto, "Valor"};
    svc::TLabel lblVrLiqIni{*this, "lblVrLiqIni", &grpValor, "de"};
    svc::TNumberEdit nedVrLiqIni{*this, "nedVrLiqIni", &grpValor};
    svc::TLabel lblVrLiqFin{*this, "lblVrLiqFin", &grpValor, "até"};
    svc::TNumberEdit nedVrLiqFin{*this, "nedVrLiqFin", &grpValor};

    // Lookups (read-only; the process's lookup source).
    svc::TADOIBQuery qryOperador{"qryOperador"};
    svc::TDataSource dtsOperador{"dtsOperador"};
    svc::TADOIBQuery qryCliente{"qryCliente"};
    svc::TDataSource dtsCliente{"dtsCliente"};
    svc::TADOIBQuery qryFormRec{"qryFormRec"};
    svc::TDataSource dtsFormRec{"dtsFormRec"};
    svc::TADOIBQuery qryContCorr{"qryContCorr"};
    svc::TDataSource dtsContCorr{"dtsContCorr"};

    // Criteria and controls.
    void LimpaFiltro();
    void SetCamposFiltro();
    void SetFiltroCampos();

    // Lifetime.
    void FormCreate() override;
    void FormActivate() override;
    void FormClose(svc::TCloseAction& action) override;

    // Buttons.
    void sbtConfirmaClick() override;
    void sbtLimpaClick();
    void mnuHotKeyClick();
    void btfSaveOpcClick() override;
    void btfLoadOpcClick() override;

    // Checks of the confirmation; each that fails shows its message on its page with the
    // focus on its field and abandons the confirmation.
    void Vd_DataDe(bool Obrigatorio);
    void Vd_DataAte(bool Obrigatorio);
    void Vd_DataDeAte();
    void Vd_Operador();
    void Vd_Clie();
    void Vd_docuIni(bool Obrigatorio);
    void Vd_docuFin(bool Obrigatorio);
    void Vd_DtEmiIni(bool Obrigatorio);
    void Vd_DtEmiFin(bool Obrigatorio);
    void Vd_DtDeEmi();
    void Vd_DtVencIni(bool Obrigatorio);
    void Vd_DtVencFin(bool Obrigatorio);
    void Vd_DtDeVenc();
    void Vd_FormRec();
    void Vd_CCorr();
    void Vd_VrLiquIni();

    // Control handlers.
    void rbtOperClick();
    void rbtClieClick();
    void rbtFormRecClick();
    void rbtCCorrClick();
    void depDtIniVenChange();
    void depDtFinVenChange();
    void DateEditExit(svc::TDateEditPlus& edit);
    void btpOperadorClick();
    void btpListClieClick();
    void btpPesqFRecClick();
    void btnCCorrClick();
    void medDocIniExit();
    void medDocFinExit();
    void medNrRetornoExit();
    void medNrRetornoKeyPress(char32_t& key);
    void nedVrLiqKeyPress(svc::TNumberEdit& edit, char32_t& key);

  private:
    [[noreturn]] void Falha(svc::TWinControl& control, const char* key);
    // The "de" date of a range empty while "até" is filled (and the other way round),
    // then the date itself.
    void Vd_Data(svc::TDateEditPlus& edit, const svc::TDateEditPlus& other, const char* key,
                 bool Obrigatorio);
    void Vd_DeAte(svc::TDateEditPlus& de, const svc::TDateEditPlus& ate, const char* key);
    void OpenLookup(svc::TADOIBQuery& query);
};

// The filter form once created (it lives until the module is unloaded).
extern TfrmFiltroRetornoCNAB* frmFiltroRetornoCNAB;
// The criteria of the last successful confirmation, or those LimpaFiltro set.
extern TFILTRO Filtro;
// The keys picked in the four lookups, as list texts.
extern std::string stListOperador;
extern std::string stListCliente;
extern std::string stListTpBx;
extern std::string stListCCorr;

// Creates the filter form on first use; "BOTAO_FILTRO" shows it modally,
// "ESCONDE_FILTRO" runs it unseen with the stored criteria (as if opened and confirmed
// unchanged); any other mode only creates it.
void CriaFiltroRetornoCNAB(const std::string& Modo);

// The unit's initialization (no filter form yet) and finalization (releases the filter
// form, its criteria and lists), run by the package.
void Initialization();
void Finalization();

}  // namespace Cli_rec00201
