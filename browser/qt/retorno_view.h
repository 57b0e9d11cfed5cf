// The layout of the "Retorno" window: menus and toolbar, the company panel, the pages of
// the list, of a return's data and of its boletos (the boletos over the occurrences of
// the current one, behind a splitter), and the status line. Every widget carries the
// name of the control it draws, so the toolkit binds them.
#pragma once

#include <QWidget>

#include "services/forms/form.h"

namespace Cli_rec00200 {

QWidget* BuildRetornoView(svc::TForm& form);
// Makes the "Retorno" form use this layout.
void RegisterRetornoView();

}  // namespace Cli_rec00200
