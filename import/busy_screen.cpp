/*
 * Ties the veil, the table notifications and the grid painting to one object's scope, so leaving
 * that scope by an exception also restores them.
 */
#include "import/busy_screen.h"

#include "import/import_form.h"
#include "services/forms/dialogs.h"

namespace Cli_rec00202 {

BusyScreen::BusyScreen(TfrmImportaCNAB& form, const std::string& text) : form_(form) {
    svc::ActiveShowAvi(form_, 0, text);
    form_.cdsRetorno.DisableControls();
    form_.cdsErro.DisableControls();
    form_.View().SuspendPaint(&form_.dbgBoleto);
    form_.View().SuspendPaint(&form_.dbgErro);
}

BusyScreen::~BusyScreen() {
    svc::DeactiveShowAvi();
    // Both tables are enabled again before either grid resumes painting.
    form_.cdsErro.EnableControls();
    form_.cdsRetorno.EnableControls();
    form_.View().ResumePaint(&form_.dbgErro);
    form_.View().ResumePaint(&form_.dbgBoleto);
}

}  // namespace Cli_rec00202
