// A label: its caption in a QLabel.
#include <QLabel>

#include "services/forms/controls.h"
#include "services/qt/control_kind.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {
namespace {

const TKindRegistration kLabel{{"TLabel"},
                               {
                                   .build = [](TControl& c, QWidget* parent) -> QWidget* {
                                       return new QLabel(Q(static_cast<TLabel&>(c).Caption()),
                                                         parent);
                                   },
                                   .apply =
                                       [](TFormBinder&, TComponent& c, QWidget* w) {
                                           auto& label = static_cast<TLabel&>(c);
                                           // Just the text needs a QLabel. The colours below go on
                                           // whatever widget stands for the label, so a different
                                           // widget in a hand-made layout still gets them.
                                           if (auto* l = qobject_cast<QLabel*>(w))
                                               l->setText(Q(label.Caption()));
                                           // Not edit-like: the back colour becomes the window
                                           // colour and the widget is told to fill its background,
                                           // which a label does not do by itself.
                                           ApplyColors(label, w, false);
                                       },
                               }};

}  // namespace
}  // namespace svc::ui
