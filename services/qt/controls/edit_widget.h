// What the edit kinds share: the typing that reaches the form, and the edit's state on
// its QLineEdit.
#pragma once

#include <QWidget>

#include "services/forms/controls.h"

namespace svc::ui {

class TFormBinder;

void BindEdit(TFormBinder& binder, TCustomEdit& edit, QWidget* widget);
void ApplyEdit(TCustomEdit& edit, QWidget* widget, bool readOnly);

}  // namespace svc::ui
