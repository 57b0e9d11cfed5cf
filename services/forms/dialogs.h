// The shared library's dialog routines, shown through the view of the form whose event
// is running (TForm::Current()).
#pragma once

#include <string>

#include "services/data/dataset.h"
#include "services/forms/view.h"

namespace svc {

class TForm;

// Search dialog over a table; true when the operator picked a record (the table then
// stands on it).
bool Procura(TClientDataSet& table, const std::string& title = {});

// Lets the operator pick several records of the data source's table by keyField and
// keeps their keys in list (see list_text.h); the records whose keys list already holds
// start picked. A title "Título|Mensagem" gives the dialog title before the bar and,
// after it, the message shown instead of the dialog when the table has no record.
// singleChoice: at most one record. True when the operator confirmed (list replaced);
// false when cancelled or the table was empty (list unchanged).
bool PesquisaLista(TDataSource& source, const std::string& keyField, const std::string& title,
                   bool singleChoice, std::string& list);

// Busy animation with a text over the form's window; kind is the animation (one look
// serves every kind). DeactiveShowAvi hides whichever is shown; both may be called
// when none is.
void ActiveShowAvi(TForm& form, int kind, const std::string& text);
void DeactiveShowAvi();
// Forgets the form's animation (the form goes away).
void ForgetShowAvi(TForm& form);

// Shows a message box with the buttons; gives the button pressed.
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext = 0);

// The form of the running event; throws std::logic_error outside every event.
TForm& CurrentForm();

}  // namespace svc
