// The import unit: the form's creation and modal showing, and the unit's variables as
// the package initializes and finalizes them.
#include "import/import_form.h"
#include "services/forms/application.h"

namespace Cli_rec00202 {

TfrmImportaCNAB* frmImportaCNAB = nullptr;
bool boIdCriado = false;
std::string stNrInsJurEmpr;

void CriaImportaCNAB(const std::string& CdEmpresa, const std::string& NmEmpresa,
                     const std::string& NrInsJurEmpr) {
    if (!boIdCriado) {
        frmImportaCNAB = svc::Application().CreateForm<TfrmImportaCNAB>();
        boIdCriado = true;
    }
    frmImportaCNAB->medCdEmpresa.SetText(CdEmpresa);
    frmImportaCNAB->edtNmEmpresa.SetText(NmEmpresa);
    stNrInsJurEmpr = NrInsJurEmpr;
    frmImportaCNAB->panProgresso.SetVisible(false);
    frmImportaCNAB->SetWindowState(svc::TWindowState::Normal);
    frmImportaCNAB->ShowModal();
}

ImportStaging* ImportFormStaging() {
    return frmImportaCNAB;
}

void Initialization() {
    frmImportaCNAB = nullptr;
    boIdCriado = false;
}

// The form is modal: it has closed before the package can go, and took the chosen
// bank's CNAB code with it.
void Finalization() {
    frmImportaCNAB = nullptr;
    boIdCriado = false;
    stNrInsJurEmpr.clear();
}

}  // namespace Cli_rec00202
