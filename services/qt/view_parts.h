// Pieces of the form toolkit that the forms' hand-made layouts share: the menu bar of a
// form, a control's widget at a given width, a panel's frame, a page of a tab widget, and
// a row of label and edits for a form layout.
#pragma once

#include <QBoxLayout>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>

#include <initializer_list>

#include <QFrame>

#include "services/forms/component.h"
#include "services/forms/controls.h"
#include "services/forms/form.h"
#include "services/forms/pages.h"

namespace svc::ui::parts {

// The form's menu bar, its actions named after the menu items.
QMenuBar* BuildMenuBar(TForm& form, QWidget* parent);
// The control's widget (as the generic builder makes it); width 0 leaves it free.
QWidget* Widget(TControl& control, QWidget* parent, int width = 0);
// The panel's frame, named after it, empty: the layout puts the panel's controls in it.
QFrame* Panel(const TPanel& panel, QWidget* parent);
// The page's widget, added to the tabs under its caption.
QWidget* Page(TTabSheet& page, QTabWidget* tabs);
// A table view that shows rows: whole rows selected one at a time, nothing edited in place,
// no row numbers, the last column stretched.
QTableView* RowTable(QWidget* parent);
// A page control's tabs take the focus when clicked, before the page changes: the page
// that goes away then holds no focused widget for Qt to move on by itself (which would
// reach the form as the operator's Tab).
void FocusTabsOnClick(QTabWidget* tabs);

// The controls side by side in one row, the last one taking what is left when stretch.
QHBoxLayout* Row(QWidget* parent, std::initializer_list<QWidget*> widgets, bool stretch = true);

}  // namespace svc::ui::parts
