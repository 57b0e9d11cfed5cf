// Pieces the forms' hand-made layouts share: the menu bar of a form, a control's widget
// at a given width, and a row of label and edits for a form layout.
#pragma once

#include <QBoxLayout>
#include <QMenuBar>
#include <QWidget>

#include <initializer_list>

#include "services/forms/component.h"
#include "services/forms/form.h"

namespace svc::ui::parts {

// The form's menu bar, its actions named after the menu items.
QMenuBar* BuildMenuBar(TForm& form, QWidget* parent);
// The control's widget (as the generic builder makes it); width 0 leaves it free.
QWidget* Widget(TControl& control, QWidget* parent, int width = 0);
// The controls side by side in one row, the last one taking what is left when stretch.
QHBoxLayout* Row(QWidget* parent, std::initializer_list<QWidget*> widgets, bool stretch = true);

}  // namespace svc::ui::parts
