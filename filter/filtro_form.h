// The return filter form "Filtro de Retorno de Arquivos": it holds the criteria that
// select which returns the main form lists. Created once and kept hidden between uses,
// so the criteria survive.
#pragma once

#include <string>

#include "filter/filtro_criteria.h"
#include "services/forms/date_edit.h"
#include "services/forms/frm_filtro_padrao.h"
#include "services/forms/pages.h"

namespace Cli_rec00201 {

class TfrmFiltroRetornoCNAB : public svc::TfrmFiltroPadrao {
  public:
    TfrmFiltroRetornoCNAB();

    svc::TPageControl pgcFiltro{*this, "pgcFiltro"};
    svc::TTabSheet tshRetorno{*this, "tshRetorno", pgcFiltro, "Retorno"};
    svc::TGroupBox grpDtRetorno{*this, "grpDtRetorno", &tshRetorno, "Data de Retorno"};
    svc::TLabel lblDtIniVen{*this, "lblDtIniVen", &grpDtRetorno, "de"};
    svc::TDateEditPlus depDtIniVen{*this, "depDtIniVen", &grpDtRetorno};
    svc::TLabel lblDtFinVen{*this, "lblDtFinVen", &grpDtRetorno, "até"};
    svc::TDateEditPlus depDtFinVen{*this, "depDtFinVen", &grpDtRetorno};
    svc::TTabSheet tshBoletos{*this, "tshBoletos", pgcFiltro, "Boletos"};

    // Criteria of a fresh filter.
    void LimpaFiltro();
    // Stored criteria -> controls, and back.
    void SetCamposFiltro();
    void SetFiltroCampos();

    void FormCreate() override;
    void FormActivate() override;
    void FormClose(svc::TCloseAction& action) override;
    void sbtConfirmaClick() override;
};

// The filter form once created (it lives until the module is unloaded), the stored
// criteria and the chosen lists.
extern TfrmFiltroRetornoCNAB* frmFiltroRetornoCNAB;
extern TFILTRO Filtro;
extern std::string stListOperador;
extern std::string stListCliente;
extern std::string stListTpBx;
extern std::string stListCCorr;

// "BOTAO_FILTRO": shows the filter modally. "ESCONDE_FILTRO": runs its activation and its
// confirmation without showing it. Any other text only creates it.
void CriaFiltroRetornoCNAB(const std::string& Modo);

}  // namespace Cli_rec00201
