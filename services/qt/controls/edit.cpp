// The one-line edits (plain, masked, date and number edits): a QLineEdit whose typing is
// the operator's text.
#include <QLineEdit>

#include "services/forms/controls.h"
#include "services/qt/control_kind.h"
#include "services/qt/controls/edit_widget.h"
#include "services/qt/form_binder.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {

void BindEdit(TFormBinder& binder, TCustomEdit& edit, QWidget* widget) {
    auto* line = qobject_cast<QLineEdit*>(widget);
    if (!line) return;
    // Qt emits textEdited for the operator's typing and not for setText, so ApplyEdit does not
    // echo into the form. The form receives the whole text after each change, not the single key.
    QObject::connect(line, &QLineEdit::textEdited, &binder, [&binder, &edit](const QString& text) {
        if (!binder.Applying()) binder.Form().OperatorText(edit, S(text));
    });
}

void ApplyEdit(TCustomEdit& edit, QWidget* widget, bool readOnly) {
    auto* line = qobject_cast<QLineEdit*>(widget);
    if (!line) return;
    QString text = Q(edit.Text());
    // Setting the text moves the cursor to the end, so an equal text is left alone; otherwise an
    // apply while the operator types mid-text would make the cursor jump.
    if (line->text() != text) line->setText(text);
    // A MaxLength of 0 or less means no limit of its own, and the edit gets QLineEdit's default of
    // 32767.
    line->setMaxLength(edit.MaxLength() > 0 ? edit.MaxLength() : 32767);
    line->setReadOnly(readOnly);
    ApplyColors(edit, widget, true);
}

namespace {

const TKindRegistration kEdit{
    {"TEdit", "TMaskEdit", "TDateEditPlus", "TNumberEdit"},
    {
        .build = [](TControl&, QWidget* parent) -> QWidget* { return new QLineEdit(parent); },
        .bind = [](TFormBinder& binder, TComponent& c,
                   QWidget* w) { BindEdit(binder, static_cast<TCustomEdit&>(c), w); },
        .apply =
            [](TFormBinder&, TComponent& c, QWidget* w) {
                auto& edit = static_cast<TCustomEdit&>(c);
                ApplyEdit(edit, w, edit.ReadOnly());
            },
    }};

}  // namespace
}  // namespace svc::ui
