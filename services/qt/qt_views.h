// Puts the Qt views in place: forms created through the application get a Qt view
// (built by the content builder registered for the form's name, or by the generic
// builder), closed forms are released from the event loop, and the screen cursor
// follows the application's. Safe to call more than once.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "services/forms/form.h"
#include "services/forms/view.h"

class QMdiArea;

namespace svc::ui {

void InstallQtViews();
// Takes them away again (the library that installed them is being unloaded): work still
// posted is dropped, and the application's hooks forget this library.
void UninstallQtViews();

// A hand-made content for the forms of that name; the widgets must carry the names of
// the controls they draw.
using TContentBuilder = std::function<QWidget*(TForm&)>;
void RegisterContentBuilder(const std::string& formName, TContentBuilder builder);

// The view a form gets.
std::unique_ptr<TFormView> MakeQtView(TForm& form);

// The host's MDI area for MDI children. When none was set, the central widget of the
// first main window that has an MDI area there, else any MDI area of a top-level window.
void SetMdiArea(QMdiArea* area);
QMdiArea* MdiArea();

}  // namespace svc::ui
