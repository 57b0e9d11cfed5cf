// A data-bound edit: an edit that follows its table's current record, read-only unless
// the table is being edited.
#include <QLineEdit>

#include "services/forms/db_controls.h"
#include "services/qt/control_kind.h"
#include "services/qt/controls/edit_widget.h"
#include "services/qt/form_binder.h"

namespace svc::ui {
namespace {

const TKindRegistration kDBEdit{
    {"TDBEdit"},
    {
        .build = [](TControl&, QWidget* parent) -> QWidget* { return new QLineEdit(parent); },
        .bind =
            [](TFormBinder& binder, TComponent& c, QWidget* w) {
                auto& edit = static_cast<TDBEdit&>(c);
                BindEdit(binder, edit, w);
                binder.Follow(edit, edit.DataSource ? edit.DataSource->DataSet() : nullptr);
            },
        .apply =
            [](TFormBinder&, TComponent& c, QWidget* w) {
                auto& edit = static_cast<TDBEdit&>(c);
                ApplyEdit(edit, w, edit.ReadOnly() || !edit.CanModify());
            },
    }};

}  // namespace
}  // namespace svc::ui
