// A push button: a QPushButton.
#include <QPushButton>

#include "services/forms/controls.h"
#include "services/qt/control_kind.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {
namespace {

// There is no bind, so a click takes the default route to the form. Apply sets the caption alone
// and leaves the button's colours to the platform style.
const TKindRegistration kButton{
    {"TButton"},
    {
        .build = [](TControl& c, QWidget* parent) -> QWidget* {
            return new QPushButton(Q(static_cast<TButton&>(c).Caption()), parent);
        },
        .apply = [](TFormBinder&, TComponent& c,
                    QWidget* w) { SetButtonText(w, static_cast<TButton&>(c).Caption()); },
    }};

}  // namespace
}  // namespace svc::ui
