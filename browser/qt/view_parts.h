// Pieces the forms' hand-made layouts share: the menu bar of a form, a control's widget
// at a given width, and a row of label and edits for a form layout.
#pragma once

#include <QBoxLayout>
#include <QMenuBar>
#include <QTabWidget>
#include <QWidget>

#include <initializer_list>

#include "services/forms/component.h"
#include "services/forms/form.h"

namespace svc::ui::parts {

// The form's menu bar, its actions named after the menu items.
QMenuBar* BuildMenuBar(TForm& form, QWidget* parent);
// The control's widget (as the generic builder makes it); width 0 leaves it free.
QWidget* Widget(TControl& control, QWidget* parent, int width = 0);
// A page control's tabs take the focus when clicked, before the page changes: the page
// that goes away then holds no focused widget for Qt to move on by itself (which would
// reach the form as the operator's Tab).
void FocusTabsOnClick(QTabWidget* tabs);

// The controls side by side in one row, the last one taking what is left when stretch.
QHBoxLayout* Row(QWidget* parent, std::initializer_list<QWidget*> widgets, bool stretch = true);

}  // namespace svc::ui::parts
