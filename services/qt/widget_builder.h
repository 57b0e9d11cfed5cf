// Builds widgets for a form's controls when the form has no hand-made layout: one
// widget per control, named after it, laid out as the containers arrange their controls
// (top to bottom, or left to right), a tab widget for a page control, a table view for a
// grid, and a menu bar for the form's menu. The binder then finds the widgets by name.
// Each control type's widget comes from its kind (control_kind.h).
#pragma once

#include <QWidget>

#include "services/forms/form.h"

namespace svc::ui {

// The form's content (without a window around it); the menu bar is part of it.
QWidget* BuildWidgets(TForm& form, QWidget* parent = nullptr);
// One control and what it holds, as its kind builds it (control_kind.h).
QWidget* BuildControl(TControl& control, QWidget* parent);
// The container's controls laid out in the widget; returns the widget.
QWidget* BuildContainer(TWinControl& container, QWidget* widget);

}  // namespace svc::ui
