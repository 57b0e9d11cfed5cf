// The layout of the return filter: its two pages of groups, radios, date edits with
// their weekdays and amount edits, and the buttons. Every widget carries the name of
// the control it draws, so the toolkit binds them.
#pragma once

#include <QWidget>

#include "services/forms/form.h"

namespace Cli_rec00201 {

QWidget* BuildFiltroView(svc::TForm& form);
// Makes the filter form use this layout.
void RegisterFiltroView();

}  // namespace Cli_rec00201
