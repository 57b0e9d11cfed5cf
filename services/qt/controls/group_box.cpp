// A group box: a QGroupBox titled with its caption, its controls laid out inside.
#include <QGroupBox>

#include "services/forms/controls.h"
#include "services/qt/control_kind.h"
#include "services/qt/qt_convert.h"
#include "services/qt/widget_builder.h"

namespace svc::ui {
namespace {

const TKindRegistration kGroupBox{
    {"TGroupBox"},
    {
        .build = [](TControl& c, QWidget* parent) -> QWidget* {
            auto& group = static_cast<TGroupBox&>(c);
            return BuildContainer(group, new QGroupBox(Q(group.Caption()), parent));
        },
        .apply =
            [](TFormBinder&, TComponent& c, QWidget* w) {
                if (auto* g = qobject_cast<QGroupBox*>(w))
                    g->setTitle(Q(static_cast<TGroupBox&>(c).Caption()));
            },
    }};

}  // namespace
}  // namespace svc::ui
