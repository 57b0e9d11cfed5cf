// A menu item: a QAction of the form's menu bar (named after the item); triggering it is
// the operator's choice of the item.
#include <QAction>

#include "services/forms/menu.h"
#include "services/qt/control_kind.h"
#include "services/qt/form_binder.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {
namespace {

const TKindRegistration kMenuItem{
    {"TMenuItem"},
    {
        .bind =
            [](TFormBinder& binder, TComponent& c, QWidget*) {
                auto& item = static_cast<TMenuItem&>(c);
                // A menu item has an action instead of a widget, which is why the widget argument
                // is unused; without an action there is nothing to connect.
                QAction* action = binder.ActionOf(item);
                if (!action) return;
                QObject::connect(action, &QAction::triggered, &binder, [&binder, &item] {
                    if (!binder.Applying()) binder.Form().OperatorMenu(item);
                    // A checkable action flips its own mark when triggered, so the item's state is
                    // applied again after the form has acted.
                    binder.Apply(item);
                });
            },
        .apply =
            [](TFormBinder& binder, TComponent& c, QWidget*) {
                auto& item = static_cast<TMenuItem&>(c);
                QAction* action = binder.ActionOf(item);
                if (!action) return;
                QString text = MenuText(item.Caption());
                // Qt menus show what follows a tab in the shortcut column. This is text alone and
                // does not make the key work.
                if (!item.ShortCutText().empty()) text += "\t" + Q(item.ShortCutText());
                action->setText(text);
                action->setEnabled(item.Enabled());
                action->setVisible(item.Visible());
                // Comes before setChecked, which Qt ignores on an action that is not checkable. An
                // unchecked item is not checkable at all.
                action->setCheckable(item.Checked());
                action->setChecked(item.Checked());
            },
        .ownState = true,
    }};

}  // namespace
}  // namespace svc::ui
