/*
 * Keeps the table from class names to control kinds and the helpers that those kinds share.
 * Registrations fill the table from static objects in the control files, and KindOf reads it by a
 * component's ClassName(). The helpers carry state one way, from control to widget, except
 * BindClick, which carries a click to the form and then applies the control's state back.
 */
#include "services/qt/control_kind.h"

#include <QAbstractButton>
#include <QApplication>

#include <string>
#include <unordered_map>

#include "services/qt/form_binder.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {

namespace {

std::unordered_map<std::string, TControlKind>& Kinds() {
    // Made on first use, because the registrations are static objects of other source files and
    // their order of initialisation is not fixed.
    static std::unordered_map<std::string, TControlKind> kinds;
    return kinds;
}

}  // namespace

TKindRegistration::TKindRegistration(std::initializer_list<const char*> classNames,
                                     const TControlKind& kind) {
    for (const char* name : classNames) Kinds()[name] = kind;
}

const TControlKind* KindOf(const TComponent& component) {
    auto it = Kinds().find(component.ClassName());
    return it == Kinds().end() ? nullptr : &it->second;
}

void SetColors(QWidget* w, TColor back, TColor font, bool editLike) {
    // Starts from the parent's palette rather than the widget's own, so a colour set by an earlier
    // call does not linger once the control drops it.
    QPalette palette = w->parentWidget() ? w->parentWidget()->palette() : QApplication::palette();
    QColor b = ToQColor(back);
    QColor f = ToQColor(font);
    if (b.isValid()) {
        palette.setColor(editLike ? QPalette::Base : QPalette::Window, b);
        palette.setColor(QPalette::Button, b);
        if (!editLike) w->setAutoFillBackground(true);
    }
    if (f.isValid()) {
        palette.setColor(QPalette::Text, f);
        palette.setColor(QPalette::WindowText, f);
        palette.setColor(QPalette::ButtonText, f);
    }
    // With neither colour valid, a palette set earlier is cleared and the widget inherits again; a
    // widget that never had one is left alone.
    if (b.isValid() || f.isValid())
        w->setPalette(palette);
    else if (w->testAttribute(Qt::WA_SetPalette))
        w->setPalette(QPalette());
}

void ApplyColors(TControl& control, QWidget* widget, bool editLike) {
    SetColors(widget, control.Color(), control.FontColor(), editLike);
}

void BindClick(TFormBinder& binder, TControl& control, QWidget* widget) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) return;
    QObject::connect(button, &QAbstractButton::clicked, &binder, [&binder, &control] {
        if (binder.Applying()) return;
        binder.Form().OperatorClick(control);
        // Qt has already toggled a checkable button by now, so the control's state is put back on
        // it whatever the form decided.
        binder.Apply(control);
    });
}

void SetButtonText(QWidget* widget, const std::string& caption) {
    if (auto* b = qobject_cast<QAbstractButton*>(widget)) b->setText(Q(caption));
}

void SetButtonChecked(QWidget* widget, const std::string& caption, bool checked) {
    if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
        b->setText(Q(caption));
        b->setChecked(checked);
    }
}

}  // namespace svc::ui
