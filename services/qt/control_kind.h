// The Qt side of each control type, in one table keyed by the control's ClassName(): how
// the generic builder makes its widget, how the operator's changes on the widget reach
// the form, and how the control's state reaches the widget. Each type has a file of its
// own under services/qt/controls/ that registers its kind; a new control type is a new
// file there. A class without a kind of its own is drawn as its nearest platform class
// (its ClassName()), else as a plain container or widget.
#pragma once

#include <QWidget>

#include <initializer_list>
#include <string>

#include "services/forms/colors.h"
#include "services/forms/component.h"

namespace svc::ui {

class TFormBinder;

struct TControlKind {
    // The widget (and what it holds) for a form without a hand-made layout; nullptr: the
    // builder's plain container or widget.
    QWidget* (*build)(TControl& control, QWidget* parent) = nullptr;
    // Connects the widget's operator signals to the form; nullptr: a click on a button
    // widget is the control's click.
    void (*bind)(TFormBinder& binder, TComponent& component, QWidget* widget) = nullptr;
    // Puts the control's state on the widget, after the binder has set enabled, visible
    // and hint; nullptr: the control's colours only.
    void (*apply)(TFormBinder& binder, TComponent& component, QWidget* widget) = nullptr;
    // Takes the room its container leaves (grids, page controls).
    bool fills = false;
    // Its apply sets everything itself, with or without a widget (menu items, pages).
    bool ownState = false;
    // Drawn by its parent's widget, never on its own (the pages of a tab widget).
    bool inParent = false;
};

// The kind of a component's class; nullptr for a class without one.
const TControlKind* KindOf(const TComponent& component);

// A control type's file registers its kind under the class names it draws.
struct TKindRegistration {
    TKindRegistration(std::initializer_list<const char*> classNames, const TControlKind& kind);
};

// What several kinds share.
// The widget's palette with the control's colours (an edit-like widget takes the back
// colour as its base).
void SetColors(QWidget* widget, TColor back, TColor font, bool editLike);
void ApplyColors(TControl& control, QWidget* widget, bool editLike);
// A click on a button widget is the control's click; a refused click leaves a radio or
// check box as it was.
void BindClick(TFormBinder& binder, TControl& control, QWidget* widget);
// A button widget's text, and its check mark.
void SetButtonText(QWidget* widget, const std::string& caption);
void SetButtonChecked(QWidget* widget, const std::string& caption, bool checked);

}  // namespace svc::ui
