// A progress gauge: a QProgressBar in percent.
#include <QProgressBar>

#include "services/forms/controls.h"
#include "services/qt/control_kind.h"

namespace svc::ui {
namespace {

// The fixed range of 0 to 100 lets PercentDone() be used as the bar's value directly: 40 fills two
// fifths. QProgressBar ignores a value outside its range, so 130 would leave the bar where it was.
// Nothing is bound, as the operator cannot change a gauge.
const TKindRegistration kGauge{{"TGauge"},
                               {
                                   .build = [](TControl&, QWidget* parent) -> QWidget* {
                                       auto* bar = new QProgressBar(parent);
                                       bar->setRange(0, 100);
                                       return bar;
                                   },
                                   .apply =
                                       [](TFormBinder&, TComponent& c, QWidget* w) {
                                           if (auto* bar = qobject_cast<QProgressBar*>(w))
                                               bar->setValue(static_cast<TGauge&>(c).PercentDone());
                                       },
                               }};

}  // namespace
}  // namespace svc::ui
