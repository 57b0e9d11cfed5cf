#include "browser/retorno_form.h"
#include "module/units.h"
#include "services/forms/application.h"

namespace Cli_rec00200 {

void CriaRetornoCNABRec() {
    svc::TApplication& app = svc::Application();
    app.SetCursor(svc::TCursor::HourGlass);
    struct RestoreCursor {
        ~RestoreCursor() { svc::Application().SetCursor(svc::TCursor::Default); }
    } restore;
    if (!boIdCriado) {
        frmRetornoCNAB = app.CreateForm<TfrmRetornoCNAB>();
        boIdCriado = true;
    }
    // A second call restores and brings forward the window already open.
    frmRetornoCNAB->SetWindowState(svc::TWindowState::Normal);
    frmRetornoCNAB->Show();
}

}  // namespace Cli_rec00200
