// A radio button: a QRadioButton that leaves the group's choice to the form.
#include <QRadioButton>

#include "services/forms/controls.h"
#include "services/qt/control_kind.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {
namespace {

const TKindRegistration kRadioButton{
    {"TRadioButton"},
    {
        .build = [](TControl& c, QWidget* parent) -> QWidget* {
            auto* r = new QRadioButton(Q(static_cast<TRadioButton&>(c).Caption()), parent);
            r->setAutoExclusive(false);  // the form keeps the group's choice
            return r;
        },
        .apply =
            [](TFormBinder&, TComponent& c, QWidget* w) {
                auto& radio = static_cast<TRadioButton&>(c);
                SetButtonChecked(w, radio.Caption(), radio.Checked());
            },
    }};

}  // namespace
}  // namespace svc::ui
