// A panel: a framed container, its controls laid out inside.
#include <QFrame>

#include "services/forms/controls.h"
#include "services/qt/control_kind.h"
#include "services/qt/widget_builder.h"

namespace svc::ui {
namespace {

// With neither apply nor bind given, TFormBinder uses its defaults for a panel: after the common
// enabled, visible and hint state it calls ApplyColors, and clicks are wired through BindClick.
// Here only the widget is built.
const TKindRegistration kPanel{{"TPanel"},
                               {
                                   .build = [](TControl& c, QWidget* parent) -> QWidget* {
                                       auto* frame = new QFrame(parent);
                                       frame->setFrameShape(QFrame::StyledPanel);
                                       return BuildContainer(static_cast<TPanel&>(c), frame);
                                   },
                               }};

}  // namespace
}  // namespace svc::ui
