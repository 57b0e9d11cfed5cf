// The "Retorno" form: the company the screen works for, the list of its returns, and the
// connection to the application server that the import and filter forms use too.
#pragma once

#include <string>

#include "services/data/dataset.h"
#include "services/db/adoib_query.h"
#include "services/forms/controls.h"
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

    svc::TADOIBQuery qryEmpresa{"qryEmpresa"};
    svc::TDataSource dtsEmpresa{"dtsEmpresa"};

    // The returns of the company (dtsPadrao), filled by the filter form.
    svc::TClientDataSet cdsCnabRec{"cdsCnabRec"};

    svc::TNetConnection netRetornoCNAB{"netRetornoCNAB"};

    void FormCreate() override;
    void FormClose(svc::TCloseAction& action) override;
    void netRetornoCNABBeforeConnect(svc::TNetConnection& connection);
};

// The main form while it exists, and whether it does.
extern TfrmRetornoCNAB* frmRetornoCNAB;
extern bool boIdCriado;

}  // namespace Cli_rec00200
