// A check box: a QCheckBox.
#include <QCheckBox>

#include "services/forms/controls.h"
#include "services/qt/control_kind.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {
namespace {

// No bind here either: the default click route applies. The box toggles itself before the form
// hears of the click, so if the form refuses and Checked() is still false, the following apply
// unticks it. setChecked does not emit clicked, so this correction does not come back as another
// click.
const TKindRegistration kCheckBox{{"TCheckBox"},
                                  {
                                      .build = [](TControl& c, QWidget* parent) -> QWidget* {
                                          return new QCheckBox(
                                              Q(static_cast<TCheckBox&>(c).Caption()), parent);
                                      },
                                      .apply =
                                          [](TFormBinder&, TComponent& c, QWidget* w) {
                                              auto& check = static_cast<TCheckBox&>(c);
                                              SetButtonChecked(w, check.Caption(), check.Checked());
                                          },
                                  }};

}  // namespace
}  // namespace svc::ui
