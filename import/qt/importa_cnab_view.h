// The Qt view of the import form: the selection panel with the buttons beside it, the
// boleto grid over the error grid ("Ocorrências do Arquivo") with a splitter between
// them, and the progress panel, every widget named after the control it draws.
#pragma once

#include <QWidget>

#include "services/forms/form.h"

namespace Cli_rec00202 {

// The form's content; the form must be a TfrmImportaCNAB.
QWidget* BuildImportaCNABView(svc::TForm& form);

// Makes every import form created through the application get this view.
void RegisterImportaCNABView();

}  // namespace Cli_rec00202
