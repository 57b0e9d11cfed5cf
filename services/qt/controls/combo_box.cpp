// A combo box: its items and choice in a QComboBox; the operator's choice reaches the form.
#include <QComboBox>

#include "services/forms/controls.h"
#include "services/qt/control_kind.h"
#include "services/qt/form_binder.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {
namespace {

const TKindRegistration kComboBox{
    {"TComboBox"},
    {
        .build = [](TControl&, QWidget* parent) -> QWidget* { return new QComboBox(parent); },
        .bind =
            [](TFormBinder& binder, TComponent& c, QWidget* w) {
                auto* box = qobject_cast<QComboBox*>(w);
                if (!box) return;
                auto& combo = static_cast<TComboBox&>(c);
                // Qt emits activated for the operator's choice, even when the same item is chosen
                // again, and not for setCurrentIndex, so apply does not trigger it.
                QObject::connect(box, qOverload<int>(&QComboBox::activated), &binder,
                                 [&binder, &combo](int index) {
                                     if (!binder.Applying())
                                         binder.Form().OperatorSelect(combo, index);
                                 });
            },
        .apply =
            [](TFormBinder&, TComponent& c, QWidget* w) {
                auto* box = qobject_cast<QComboBox*>(w);
                if (!box) return;
                auto& combo = static_cast<TComboBox&>(c);
                QStringList items;
                for (const std::string& i : combo.Items()) items << Q(i);
                QStringList current;
                for (int i = 0; i < box->count(); ++i) current << box->itemText(i);
                // The list is rebuilt just when the texts or their order differ; otherwise each
                // apply would empty and refill the box for nothing.
                if (items != current) {
                    box->clear();
                    box->addItems(items);
                }
                // Must follow the rebuild: filling an empty box makes Qt choose item 0. With
                // ItemIndex() 2 the choice moves on to the third item, and with -1 the box shows
                // no choice.
                box->setCurrentIndex(combo.ItemIndex());
                ApplyColors(combo, w, true);
            },
    }};

}  // namespace
}  // namespace svc::ui
