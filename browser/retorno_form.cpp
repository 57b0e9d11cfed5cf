#include "browser/retorno_form.h"

#include "browser/retorno_messages.h"
#include "browser/retorno_tables.h"
#include "services/db/lookup_queries.h"
#include "services/forms/mens_erro.h"
#include "services/util/morvala.h"

namespace Cli_rec00200 {

TfrmRetornoCNAB* frmRetornoCNAB = nullptr;
bool boIdCriado = false;

using namespace svc;

TfrmRetornoCNAB::TfrmRetornoCNAB() : TfrmPadrao("frmRetornoCNAB") {
    SetCaption("Retorno");
    lblCodTela.SetCaption("REC00200");
    HelpFile = "Rechelp.hlp";
    HelpContext = 12600200;
    panEmpresa.Arrange = TArrange::Horizontal;
    medCdEmpresa.SetMaxLength(2);
    edtNmEmpresa.SetEnabled(false);
    AddRetornoMessages(msgPadrao);
    DefineCnabRec(cdsCnabRec);
    dtsPadrao.SetDataSet(&cdsCnabRec);
    tshFolhaDados.SetCaption("Retorno");
    SetNavigatorField("DATANOME");
    lookups::DefineQryEmpresa(qryEmpresa);
    dtsEmpresa.SetDataSet(&qryEmpresa.DataSet());
    btpEmpresa.DataSource = &dtsEmpresa;
    // The module keeps going without a server; the calls report it when it is needed.
    netRetornoCNAB.SilentConnectFailure = true;
    netRetornoCNAB.OnBeforeConnect = [this](TNetConnection& c) { netRetornoCNABBeforeConnect(c); };
}

TfrmRetornoCNAB::~TfrmRetornoCNAB() {
    if (frmRetornoCNAB == this) {
        frmRetornoCNAB = nullptr;
        boIdCriado = false;
    }
}

void TfrmRetornoCNAB::netRetornoCNABBeforeConnect(TNetConnection& connection) {
    connection.Host = Morvala::WebURL();
    connection.Port = Morvala::WebPort();
    connection.SetSessionToken(Morvala::SessionToken());
}

void TfrmRetornoCNAB::FormCreate() {
    TfrmPadrao::FormCreate();
    netRetornoCNAB.Connect();
    medCdEmpresa.SetText(Morvala::EmprProc());
    qryEmpresa.Close();
    qryEmpresa.ParamByName("P_CDEMPRESA").SetString(medCdEmpresa.Text());
    qryEmpresa.Open();
    if (qryEmpresa.IsEmpty()) {
        medCdEmpresa.SetFocus();
        svc::Consiste::MensErro(msgPadrao.Msg("EMPRE_NCAD"), true);
    }
    edtNmEmpresa.SetText(qryEmpresa.FieldByName("NMEMPRESA").AsString());
}

void TfrmRetornoCNAB::FormClose(TCloseAction& action) {
    netRetornoCNAB.Disconnect();
    boIdCriado = false;
    TfrmPadrao::FormClose(action);
}

}  // namespace Cli_rec00200
