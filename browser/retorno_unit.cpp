// The Retorno unit: the main form's variables, its creator, and the unit's initialization
// and finalization as the package runs them.
#include "browser/retorno_form.h"
#include "services/forms/application.h"

namespace Cli_rec00200 {

TfrmRetornoCNAB* frmRetornoCNAB = nullptr;
bool boIdCriado = false;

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

void Initialization() {
    frmRetornoCNAB = nullptr;
    boIdCriado = false;
}

void Finalization() {
    svc::Application().FreeAtUnload(boIdCriado ? frmRetornoCNAB : nullptr);
    frmRetornoCNAB = nullptr;
    boIdCriado = false;
}

}  // namespace Cli_rec00200
