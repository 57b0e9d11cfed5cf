// The toolbar's actions: Include (an import), Verify and Filter (the filter form), Search.
#include "browser/retorno_form.h"
#include "filter/filtro_form.h"
#include "import/import_form.h"
#include "services/forms/dialogs.h"

namespace Cli_rec00200 {

void TfrmRetornoCNAB::sbtIncluirClick() {
    Cli_rec00202::CriaImportaCNAB(medCdEmpresa.Text(), edtNmEmpresa.Text(), "");
    // Whatever the import did, even when it was cancelled, the lists are read again.
    Cli_rec00201::CriaFiltroRetornoCNAB("ESCONDE_FILTRO");
    Atualiza_Boletos();
}

void TfrmRetornoCNAB::sbtVerificarClick() {
    Cli_rec00201::CriaFiltroRetornoCNAB("ESCONDE_FILTRO");
}

void TfrmRetornoCNAB::sbtFiltroClick() {
    Cli_rec00201::CriaFiltroRetornoCNAB("BOTAO_FILTRO");
}

void TfrmRetornoCNAB::sbtProcurarClick() {
    if (pgcPadrao.ActivePage() != &tshBoletos) {
        TfrmPadrao::sbtProcurarClick();
        return;
    }
    if (DBGrid2.CanFocus()) DBGrid2.SetFocus();
    svc::Procura(cdsBoletReceber, Caption());
}

}  // namespace Cli_rec00200
