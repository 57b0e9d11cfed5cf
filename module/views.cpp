#include "module/views.h"

#include "services/qt/qt_views.h"

namespace Module {

void RegisterViews() {
    // svc::ui::RegisterContentBuilder("frmRetornoCNAB", ...) goes here once the form has
    // a layout of its own.
}

}  // namespace Module
