// A speed button (and the lookup button, one of them): a flat QToolButton that never
// takes the focus.
#include <QToolButton>

#include "services/forms/controls.h"
#include "services/qt/control_kind.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {
namespace {

const TKindRegistration kSpeedButton{
    {"TSpeedButton", "TBtnPesquisa"},
    {
        .build = [](TControl& c, QWidget* parent) -> QWidget* {
            auto* b = new QToolButton(parent);
            b->setText(Q(static_cast<TSpeedButton&>(c).Caption()));
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoRaise(true);
            return b;
        },
        .apply = [](TFormBinder&, TComponent& c,
                    QWidget* w) { SetButtonText(w, static_cast<TSpeedButton&>(c).Caption()); },
    }};

}  // namespace
}  // namespace svc::ui
